// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <optional>
#include <string>

namespace carrowen {

// A network saved on the router, with its password when the router reveals it.
struct SavedNetwork {
    std::string ssid;
    std::optional<std::string> key;

    bool operator==(const SavedNetwork&) const = default;
};

} // namespace carrowen
