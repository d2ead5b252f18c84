// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/handoff/WiFiPresence.h"
#include "core/internet/InternetCheck.h"
#include "core/records/CurrentNetwork.h"

#include <optional>
#include <string>

namespace carrowen {

// Everything the core needs from the host's Wi-Fi, secret store and network stack. The
// engine and the model run against this interface only, so a fake one drives them anywhere.
// Every operation may block and may be called from any thread; implementations must be
// safe to call from several threads. Within one handoff the calls come one at a time.
class WiFiPlatform {
public:
    virtual ~WiFiPlatform() = default;

    // The network joined now, nothing when on none. Throws a CarrowenError (for example
    // locationDenied) when the host cannot read it.
    virtual std::optional<CurrentNetwork> currentNetwork() = 0;
    // The password the host stores for that network; nothing when none or unreadable.
    // May wait on a system prompt for as long as it stays open. Never throws.
    virtual std::optional<std::string> knownPassword(const std::string& ssid) = 0;
    // Returns once joined. Throws joinFailed, joinDeclined, joinRouterManually or
    // routerWiFiNotFound.
    virtual void join(const std::string& ssid, const std::optional<std::string>& password) = 0;

    // The Wi-Fi interface's hardware address in any common notation; nothing when unknown.
    // Never throws. By default: nothing.
    virtual std::optional<std::string> currentMACAddress();
    // Whether the internet is reachable now or held at a sign-in page. Never throws.
    // By default: the internet probe with a 4-second limit.
    virtual InternetCheck checkInternet();
    // Where this computer is relative to `ssid` (compared exactly). Never throws.
    // By default derived from currentNetwork(): a failure gives unknown, no network
    // offWiFi, the same name on, any other name elsewhere.
    virtual WiFiPresence presence(const std::string& ssid);
};

} // namespace carrowen
