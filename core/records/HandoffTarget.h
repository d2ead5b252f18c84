// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/records/CurrentNetwork.h"

#include <optional>
#include <string>

namespace carrowen {

// What a handoff gives the router: the network, its password and the MAC address the
// router is to present upstream (already normalised).
struct HandoffTarget {
    std::string ssid;
    std::optional<std::string> password;
    CurrentNetwork::Security security = CurrentNetwork::Security::unknown;
    std::optional<std::string> clonedMAC;

    bool operator==(const HandoffTarget&) const = default;
};

} // namespace carrowen
