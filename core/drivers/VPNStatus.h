// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <optional>
#include <string>

namespace carrowen {

// The router's VPN client tunnel.
struct VPNStatus {
    enum class State { off, connecting, on };

    State state = State::off;
    std::optional<std::string> name;
    std::optional<std::string> ipAddress;

    bool isOn() const { return state != State::off; }
    // "VPN on · Home", in the current language.
    std::string summary() const;

    bool operator==(const VPNStatus&) const = default;
};

// Why no VPN status can be shown.
struct VPNIssue {
    enum class Kind { unreadable, outOfReach, notConfigured };

    Kind kind = Kind::unreadable;
    std::string failure; // what went wrong, for unreadable only

    static VPNIssue unreadable(std::string failure) {
        return {Kind::unreadable, std::move(failure)};
    }
    static VPNIssue outOfReach() { return {Kind::outOfReach, {}}; }
    static VPNIssue notConfigured() { return {Kind::notConfigured, {}}; }

    std::string text() const;
    std::optional<std::string> detail() const;

    bool operator==(const VPNIssue&) const = default;
};

} // namespace carrowen
