// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/handoff/HandoffStage.h"

#include <string>

namespace carrowen {

// One progress report of a handoff. The first five kinds carry a network name in `ssid`
// (the router's own Wi-Fi for joiningRouterWiFi); the others leave it empty.
struct HandoffStep {
    enum class Kind {
        readingPassword,
        joiningRouterWiFi,
        sending,
        waitingForRouter,
        routerRestarting,
        readingNetwork,
        reachingRouter,
        loggingIn,
        scanning,
    };

    Kind kind = Kind::readingNetwork;
    std::string ssid;

    static HandoffStep readingPassword(std::string ssid) {
        return {Kind::readingPassword, std::move(ssid)};
    }
    static HandoffStep joiningRouterWiFi(std::string ssid) {
        return {Kind::joiningRouterWiFi, std::move(ssid)};
    }
    static HandoffStep sending(std::string ssid) { return {Kind::sending, std::move(ssid)}; }
    static HandoffStep waitingForRouter(std::string ssid) {
        return {Kind::waitingForRouter, std::move(ssid)};
    }
    static HandoffStep routerRestarting(std::string ssid) {
        return {Kind::routerRestarting, std::move(ssid)};
    }
    static HandoffStep readingNetwork() { return {Kind::readingNetwork, {}}; }
    static HandoffStep reachingRouter() { return {Kind::reachingRouter, {}}; }
    static HandoffStep loggingIn() { return {Kind::loggingIn, {}}; }
    static HandoffStep scanning() { return {Kind::scanning, {}}; }

    // The full sentence for the progress card, in the current language.
    std::string text() const;
    // The short line for the tray sign; `router` is the router's display name.
    std::string signLine(const std::string& router) const;
    HandoffStage stage() const;

    bool operator==(const HandoffStep&) const = default;
};

} // namespace carrowen
