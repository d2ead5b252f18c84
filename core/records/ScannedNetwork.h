// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <optional>
#include <string>

namespace carrowen {

class JSONValue;

// A network seen by a router scan.
struct ScannedNetwork {
    std::string ssid;
    bool encrypted = true;
    int signal = -100; // dBm
    bool saved = false;

    // One entry of a GL.iNet scan result; nothing when it has no non-empty "ssid".
    static std::optional<ScannedNetwork> fromJSON(const JSONValue& value);

    bool operator==(const ScannedNetwork&) const = default;
};

} // namespace carrowen
