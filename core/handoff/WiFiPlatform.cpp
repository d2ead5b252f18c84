// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/handoff/WiFiPlatform.h"

#include "core/internet/InternetProbe.h"

namespace carrowen {

std::optional<std::string> WiFiPlatform::currentMACAddress() {
    return std::nullopt;
}

InternetCheck WiFiPlatform::checkInternet() {
    return InternetProbe::check(4);
}

WiFiPresence WiFiPlatform::presence(const std::string& ssid) {
    std::optional<CurrentNetwork> current;
    try {
        current = currentNetwork();
    } catch (...) {
        // Not knowing where we are is an answer of its own, never a failure of the caller.
        return WiFiPresence::unknown;
    }
    if (!current) {
        return WiFiPresence::offWiFi;
    }
    return current->ssid == ssid ? WiFiPresence::on : WiFiPresence::elsewhere;
}

} // namespace carrowen
