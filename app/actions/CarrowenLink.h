// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace carrowen {

// A carrowen:// link as other programs and desktop actions send it: carrowen://handoff,
// carrowen://vpn/on, carrowen://vpn/off, carrowen://panel, carrowen://open.
struct CarrowenLink {
    enum class Request {
        handOff, // hand the Wi-Fi to the router
        vpnOn,   // switch the router's VPN on
        vpnOff,  // switch it off
        panel,   // open the router's admin page
        open     // show the application
    };

    // The scheme, compared exactly as written.
    static constexpr std::string_view scheme = "carrowen";

    // What a link asks for; nothing for a link this application does not handle: another
    // scheme (the comparison is case-sensitive, as the host is), a query part, no host, an
    // unknown host. For "vpn" only a last path component of exactly "off" switches the VPN
    // off; anything else, or none, switches it on.
    static std::optional<Request> parse(std::string_view link);
};

} // namespace carrowen
