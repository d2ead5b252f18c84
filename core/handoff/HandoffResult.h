// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/records/RepeaterStatus.h"

#include <optional>
#include <string>

namespace carrowen {

// A handoff that succeeded.
struct HandoffResult {
    std::string ssid;              // the network handed over
    RepeaterStatus status;         // the router's status that confirmed it
    bool joinedRouterWiFi = false; // this computer had to be put on the router's Wi-Fi first
    std::optional<std::string> usedPassword; // what was sent, for the caller to remember

    // The success text in the current language.
    std::string message() const;

    bool operator==(const HandoffResult&) const = default;
};

} // namespace carrowen
