// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/handoff/WiFiPlatform.h"

#include <memory>
#include <mutex>

namespace carrowen {

class DemoPortal;
class DemoRouter;

// A laptop that lives in memory: on the hotel's Wi-Fi (or on the demo router's own), with
// a password store that knows the hotel's password, joining networks at once, and an
// internet check that answers what the simulated hotel does. Safe to call from any thread.
class DemoPlatform final : public WiFiPlatform {
public:
    // The password the simulated laptop has saved for every network.
    static constexpr std::string_view savedPassword = "primavera";

    // On the router's Wi-Fi when `onRouter`, else on "Hotel Roma".
    DemoPlatform(std::shared_ptr<DemoRouter> router, bool knowsPassword, bool onRouter,
                 std::shared_ptr<DemoPortal> portal);

    std::optional<CurrentNetwork> currentNetwork() override;
    std::optional<std::string> knownPassword(const std::string& ssid) override;
    // Joins at once and never fails; the router answers from then on.
    void join(const std::string& ssid, const std::optional<std::string>& password) override;
    WiFiPresence presence(const std::string& ssid) override;
    InternetCheck checkInternet() override;

    const std::shared_ptr<DemoRouter>& router() const { return router_; }
    bool knowsPassword() const;

private:
    const std::shared_ptr<DemoRouter> router_;
    const std::shared_ptr<DemoPortal> portal_;

    mutable std::mutex mutex_;
    bool knowsPassword_;
    CurrentNetwork network_;
};

} // namespace carrowen
