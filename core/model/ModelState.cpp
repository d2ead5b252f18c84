// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/model/ModelState.h"

#include "core/internet/InternetProbe.h"
#include "core/records/AppLanguage.h"
#include "core/text/Text.h"

#include <algorithm>
#include <cstddef>
#include <limits>

namespace carrowen {

bool ModelState::supportsMACClone() const {
    return settings.kind == RouterKind::glinet || settings.kind == RouterKind::openwrt;
}

bool ModelState::isOnRouterWiFi() const {
    // The router's SSID is trimmed before comparing, and an empty one never matches. The current
    // network's SSID must equal it exactly.
    const std::string routerSSID = trimmed(settings.wifiSSID);
    return !routerSSID.empty() && currentNetwork && currentNetwork->ssid == routerSSID;
}

std::optional<std::string> ModelState::activeRouterSSID() const {
    const RepeaterStatus* status = router.repeaterStatus();
    // A connected status can still carry no SSID, which yields empty.
    if (status && status->isConnected()) {
        return status->ssid;
    }
    return std::nullopt;
}

std::optional<std::string> ModelState::hotelNetwork() const {
    if (auto active = activeRouterSSID()) {
        return active;
    }
    // Falls back to the SSID of the last router snapshot, which may itself be empty.
    return lastRouter ? lastRouter->ssid : std::nullopt;
}

bool ModelState::needsHotelLogin() const {
    return isOnRouterWiFi() && internet && internet->kind == InternetCheck::Kind::loginRequired;
}

std::string ModelState::hotelLoginURL() const {
    // The fallback page is used unless the last check requires login and named a URL.
    if (internet && internet->kind == InternetCheck::Kind::loginRequired && internet->loginURL) {
        return *internet->loginURL;
    }
    return std::string(InternetProbe::fallbackLoginURL);
}

std::optional<std::string> ModelState::candidateSSID() const {
    const bool onRouter = isOnRouterWiFi();
    // The pending target wins when this computer is on the router's Wi-Fi, when the phase is
    // finished, or when a handoff works on a chosen target. Otherwise the current non-router
    // network wins. For example, on "Lobby" with pending "Room", idle and not finished, the result
    // is "Lobby".
    if (pendingTarget && (onRouter || phase.isFinished() || (isWorking && runsChosenTarget))) {
        return pendingTarget->ssid;
    }
    if (currentNetwork && !onRouter) {
        return currentNetwork->ssid;
    }
    if (pendingTarget) {
        return pendingTarget->ssid;
    }
    return std::nullopt;
}

CurrentNetwork::Security ModelState::candidateSecurity() const {
    const auto candidate = candidateSSID();
    if (!candidate) {
        return CurrentNetwork::Security::unknown;
    }
    // When both carry the candidate name, the pending target's security is used.
    if (pendingTarget && pendingTarget->ssid == *candidate) {
        return pendingTarget->security;
    }
    if (currentNetwork && currentNetwork->ssid == *candidate) {
        return currentNetwork->security;
    }
    return CurrentNetwork::Security::unknown;
}

bool ModelState::waitsForRouterWiFi() const {
    const CarrowenError* error = phase.error();
    // Only a joinRouterManually failure with a target still pending counts as waiting.
    return error && error->kind() == CarrowenError::Kind::joinRouterManually &&
           pendingTarget.has_value();
}

std::string ModelState::handOffTitle() const {
    if (auto candidate = candidateSSID()) {
        return L("Passa «" + *candidate + "» al router", "Hand «" + *candidate + "» to the router");
    }
    return L("Passa il Wi-Fi al router", "Hand the Wi-Fi to the router");
}

std::vector<KnownNetwork> ModelState::knownNetworks() const {
    std::vector<std::string> ssids = knownSSIDs;
    const auto active = activeRouterSSID();
    // The active SSID is added only when it is missing, so it never appears twice.
    if (active && std::find(ssids.begin(), ssids.end(), *active) == ssids.end()) {
        ssids.push_back(*active);
    }

    const auto rank = [this](const std::string& ssid) {
        const auto found = std::find(recentSSIDs.begin(), recentSSIDs.end(), ssid);
        // An SSID not in the recent list ranks last.
        return found == recentSSIDs.end() ? std::numeric_limits<std::ptrdiff_t>::max()
                                          : std::distance(recentSSIDs.begin(), found);
    };
    // The stable sort keeps the saved order among equal ranks. For example, known {A,B,C}, recent
    // {C,A} and active B give B, C, A.
    std::stable_sort(ssids.begin(), ssids.end(), [&](const std::string& a, const std::string& b) {
        const bool aActive = active && a == *active;
        const bool bActive = active && b == *active;
        if (aActive != bActive) {
            return aActive;
        }
        return rank(a) < rank(b);
    });

    std::vector<KnownNetwork> networks;
    networks.reserve(ssids.size());
    for (auto& ssid : ssids) {
        const bool isActive = active && ssid == *active;
        networks.push_back(KnownNetwork{std::move(ssid), isActive});
    }
    return networks;
}

} // namespace carrowen
