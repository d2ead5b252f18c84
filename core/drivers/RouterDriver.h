// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/drivers/VPNStatus.h"
#include "core/records/CarrowenError.h"
#include "core/records/RepeaterStatus.h"
#include "core/records/SavedNetwork.h"
#include "core/records/ScannedNetwork.h"

#include <optional>
#include <string>
#include <vector>

namespace carrowen {

// What every router family offers the handoff engine and the model. Implementations
// serialise their own calls (one at a time per driver) and may be called from any thread.
// Failures are CarrowenError values; cancellation of the running operation becomes
// CarrowenError::cancelled.
class RouterDriver {
public:
    virtual ~RouterDriver() = default;

    // The host to show in messages such as routerUnreachable.
    virtual std::string displayHost() const = 0;
    // True when the admin interface answers within the limit; never throws.
    virtual bool isReachable(double timeout) = 0;
    bool isReachable() { return isReachable(2.5); }

    virtual void login() = 0;
    virtual RepeaterStatus repeaterStatus() = 0;
    virtual std::vector<ScannedNetwork> scan() = 0;
    virtual std::vector<SavedNetwork> savedNetworks() = 0;
    // The router accepted the order to join; it does not wait for the link. `manual` is
    // true when the network was not among the scan results.
    virtual void connect(const std::string& ssid, const std::optional<std::string>& key,
                         bool manual) = 0;
    virtual void removeSaved(const std::string& ssid) = 0;

    virtual bool managesSavedNetworks() const { return true; }
    // Seconds a handoff may wait for this family; 0 leaves the engine's own limit.
    virtual double handoffTimeout() const { return 0; }
    // The router restarts its network (and its Wi-Fi) to apply a new upstream.
    virtual bool restartsToApply() const { return false; }

    // As connect, presenting clonedMAC upstream where the family can.
    virtual void connect(const std::string& ssid, const std::optional<std::string>& key,
                         bool manual, const std::optional<std::string>& clonedMAC) {
        (void)clonedMAC;
        connect(ssid, key, manual);
    }
    virtual bool supportsMACClone() const { return false; }

    // Nothing when the family has no VPN control.
    virtual std::optional<VPNStatus> vpnStatus() { return std::nullopt; }
    virtual VPNStatus setVPN(bool on) {
        (void)on;
        throw CarrowenError::vpnUnavailable();
    }
};

} // namespace carrowen
