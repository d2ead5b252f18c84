// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/codec/JSONValue.h"
#include "core/codec/URL.h"
#include "core/concurrency/CancellableMutex.h"
#include "core/drivers/DriverBoundary.h"
#include "core/drivers/RouterDriver.h"
#include "core/transport/HTTPResponse.h"
#include "core/transport/HTTPTransport.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace carrowen {

// The driver for ASUS travel routers in public Wi-Fi (WISP) mode: form login with a token
// carried in a cookie header the client sets itself, hook queries for router variables, and
// settings changes through applyapp.cgi. Joining a network restarts the router. One call at
// a time per client.
class AsusClient : public RouterDriver {
public:
    using Sleep = DriverBoundary::Sleep;

    struct AccessPoint {
        std::string band;
        std::string ssid;
        std::string auth;
        std::string encryption;
        std::int64_t signal = 0;
        bool operator==(const AccessPoint&) const = default;
    };

    static constexpr std::string_view userAgent = "asusrouter-Android-DUTUtil-1.0.0.245";

    AsusClient(const std::string& host, std::string username, std::string password,
               std::shared_ptr<HTTPTransport> transport, Sleep sleep);
    ~AsusClient() override;
    AsusClient(const AsusClient&) = delete;
    AsusClient& operator=(const AsusClient&) = delete;

    std::string displayHost() const override { return displayHost_; }
    bool isReachable(double timeout) override;
    using RouterDriver::isReachable;
    void login() override;
    RepeaterStatus repeaterStatus() override;
    std::vector<ScannedNetwork> scan() override;
    std::vector<SavedNetwork> savedNetworks() override { return {}; }
    void removeSaved(const std::string&) override {}
    void connect(const std::string& ssid, const std::optional<std::string>& key,
                 bool manual) override;
    using RouterDriver::connect;

    bool managesSavedNetworks() const override { return false; }
    double handoffTimeout() const override { return 240; }
    bool restartsToApply() const override { return true; }

    const URL& base() const { return base_; }
    bool isSignedIn() const;

    // The body encoding: everything but ASCII letters, digits and "_.-~/" percent-encoded.
    static std::string quote(const std::string& text);
    // The WISP mode and crypto for an access point's authentication and encryption texts.
    static std::pair<std::string, std::string> security(const std::string& auth,
                                                        const std::string& encryption);
    // The radio unit number for a band ("2.4G", "5G", "6G" or a number).
    static std::string unit(const std::string& band);

private:
    // Runs one public operation under the client's mutex and translates what escapes it.
    template <typename Body> auto serialized(Body&& body) {
        return DriverBoundary::serialized(mutex_, displayHost_, std::forward<Body>(body));
    }

    HTTPResponse post(const std::string& path, const std::string& payload, double timeout);
    void loginLocked();
    JSONValue authorized(const std::string& path, const std::string& payload, double timeout);
    JSONValue hook(const std::vector<std::string>& expressions, double timeout = 8);
    JSONValue apply(const JSONValue::Object& fields, double timeout);
    std::vector<ScannedNetwork> scanLocked();

    URL base_;
    std::string displayHost_;
    std::string username_;
    std::string password_;
    std::shared_ptr<HTTPTransport> transport_;
    Sleep sleep_;

    mutable CancellableMutex mutex_;
    std::optional<std::string> token_;
    std::map<std::string, AccessPoint> lastScan_;
};

} // namespace carrowen
