// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

namespace carrowen {

// Where this computer is relative to a named Wi-Fi network.
enum class WiFiPresence {
    on,        // joined to that network
    elsewhere, // joined to some other Wi-Fi network
    offWiFi,   // on no Wi-Fi network
    unknown,   // the host cannot tell
};

} // namespace carrowen
