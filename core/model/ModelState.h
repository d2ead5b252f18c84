// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/drivers/VPNStatus.h"
#include "core/internet/InternetCheck.h"
#include "core/model/ModelPhase.h"
#include "core/model/RouterState.h"
#include "core/records/CarrowenError.h"
#include "core/records/CurrentNetwork.h"
#include "core/records/HandoffTarget.h"
#include "core/records/KnownNetwork.h"
#include "core/records/RouterSettings.h"
#include "core/records/RouterSnapshot.h"
#include "core/settings/AutoMode.h"

#include <optional>
#include <string>
#include <vector>

namespace carrowen {

// The last handoff the model started, or the last network automatic handoff offered.
struct LastAttempt {
    std::string ssid;
    Date date;

    bool operator==(const LastAttempt&) const = default;
};

// Names one published field of the model, for change notifications.
enum class ModelField {
    phase,
    isWorking,
    currentNetwork,
    networkIssue,
    router,
    pendingTarget,
    runsChosenTarget,
    ignoredSSIDs,
    lastAttempt,
    knownSSIDs,
    recentSSIDs,
    lastRouter,
    vpn,
    isSwitchingVPN,
    vpnError,
    vpnIssue,
    internet,
    justHandedOff,
    routers,
    settings,
    cloneDeviceMAC,
    autoMode,
};

// Every published field of the model at one moment, with the properties derived from them.
// The model hands out copies, so a reader sees a consistent picture however the model
// changes meanwhile.
struct ModelState {
    ModelPhase phase;
    bool isWorking = false;
    std::optional<CurrentNetwork> currentNetwork;
    std::optional<CarrowenError> networkIssue;
    RouterState router;
    std::optional<HandoffTarget> pendingTarget;
    // The running handoff works on a target it was given rather than on a fresh capture.
    bool runsChosenTarget = false;
    std::vector<std::string> ignoredSSIDs;
    std::optional<LastAttempt> lastAttempt;
    std::vector<std::string> knownSSIDs;
    std::vector<std::string> recentSSIDs; // most recent first
    std::optional<RouterSnapshot> lastRouter;
    std::optional<VPNStatus> vpn;
    bool isSwitchingVPN = false;
    std::optional<CarrowenError> vpnError;
    std::optional<VPNIssue> vpnIssue;
    std::optional<InternetCheck> internet;
    // A handoff has just succeeded: the next internet check is the first one after it.
    bool justHandedOff = false;
    std::vector<RouterSettings> routers;
    RouterSettings settings;
    bool cloneDeviceMAC = false;
    AutoMode autoMode = AutoMode::off;

    static constexpr std::size_t maxRecentSSIDs = 50;

    bool needsSetup() const { return settings.adminPassword.empty(); }
    bool supportsMACClone() const;
    bool isOnRouterWiFi() const;
    // The network the router is on now, when its status says it is connected.
    std::optional<std::string> activeRouterSSID() const;
    // The network behind the router: the one it is on now, else the last one seen.
    std::optional<std::string> hotelNetwork() const;
    bool needsHotelLogin() const;
    // The portal's sign-in page when the last check named one, else a page a portal can
    // intercept.
    std::string hotelLoginURL() const;
    // The network a handoff would hand over now.
    std::optional<std::string> candidateSSID() const;
    CurrentNetwork::Security candidateSecurity() const;
    bool canHandOff() const { return !isWorking && candidateSSID().has_value(); }
    bool waitsForRouterWiFi() const;
    std::string handOffTitle() const;
    // The networks saved on the router plus the one it is on now: the active one first,
    // then the most recently used.
    std::vector<KnownNetwork> knownNetworks() const;

    bool operator==(const ModelState&) const = default;
};

} // namespace carrowen
