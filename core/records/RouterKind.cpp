// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/records/RouterKind.h"

#include "core/records/AppLanguage.h"

namespace carrowen {

// The switch names every enumerator, so the return after it is reached only by a value outside the
// enumeration, which reads as "glinet".
std::string_view RouterKinds::rawValue(RouterKind kind) {
    switch (kind) {
    case RouterKind::glinet:
        return "glinet";
    case RouterKind::openwrt:
        return "openwrt";
    case RouterKind::asus:
        return "asus";
    }
    return "glinet";
}

// Matches exact, case-sensitive text against each of allCases, so it inverts rawValue: "openwrt"
// gives openwrt, while "OpenWrt" or "" give nothing.
std::optional<RouterKind> RouterKinds::fromRawValue(std::string_view raw) {
    for (RouterKind kind : allCases) {
        if (rawValue(kind) == raw) {
            return kind;
        }
    }
    return std::nullopt;
}

std::string_view RouterKinds::label(RouterKind kind) {
    switch (kind) {
    case RouterKind::glinet:
        return "GL.iNet";
    case RouterKind::openwrt:
        return "OpenWrt";
    case RouterKind::asus:
        return "ASUS";
    }
    // Out-of-range values get an empty label here, and also an empty host and detail below.
    return "";
}

// These addresses are what RouterSettings puts in when a host is absent or blank, and what
// switchKind compares against.
std::string_view RouterKinds::defaultHost(RouterKind kind) {
    switch (kind) {
    case RouterKind::glinet:
        return "192.168.8.1";
    case RouterKind::openwrt:
        return "192.168.1.1";
    case RouterKind::asus:
        return "192.168.50.1";
    }
    return "";
}

std::string_view RouterKinds::defaultUsername(RouterKind kind) {
    // Only ASUS uses "admin"; GL.iNet and OpenWrt both fall through to "root".
    return kind == RouterKind::asus ? "admin" : "root";
}

std::string_view RouterKinds::adminPath(RouterKind kind) {
    // This is a relative path that adminURL appends to the host; empty means the admin page is the
    // host's root.
    return kind == RouterKind::openwrt ? "cgi-bin/luci/" : "";
}

bool RouterKinds::isExperimental(RouterKind kind) {
    return kind == RouterKind::asus;
}

bool RouterKinds::hasConfigurableUsername(RouterKind kind) {
    // GL.iNet is the only family whose user name is not offered for editing.
    return kind != RouterKind::glinet;
}

// Each line is given to L as an Italian text followed by its English text.
std::string RouterKinds::detail(RouterKind kind) {
    switch (kind) {
    case RouterKind::glinet:
        return L("Firmware 4 o successivo: Beryl AX, Slate AX, Slate 7, Opal e gli altri recenti.",
                 "Firmware 4 or later: Beryl AX, Slate AX, Slate 7, Opal and the other recent "
                 "ones.");
    case RouterKind::openwrt:
        return L("OpenWrt 23.05 o successivo con travelmate installato (luci-app-travelmate).",
                 "OpenWrt 23.05 or later with travelmate installed (luci-app-travelmate).");
    case RouterKind::asus:
        return L("Serie Go (RT-AX57 Go, RT-BE58 Go) in modalità Wi-Fi pubblico (WISP). Supporto "
                 "in prova.",
                 "Go series (RT-AX57 Go, RT-BE58 Go) in Public Wi-Fi mode (WISP). Support in "
                 "testing.");
    }
    return "";
}

} // namespace carrowen
