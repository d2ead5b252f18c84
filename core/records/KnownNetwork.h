// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>

namespace carrowen {

// One row of the networks offered for the current router.
struct KnownNetwork {
    std::string ssid; // also the row's id
    bool isActive = false;

    const std::string& id() const { return ssid; }
    bool operator==(const KnownNetwork&) const = default;
};

} // namespace carrowen
