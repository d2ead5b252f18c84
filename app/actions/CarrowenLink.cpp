// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/actions/CarrowenLink.h"

#include <algorithm>
#include <cctype>

namespace carrowen {

namespace {

// RFC 3986: a scheme is a letter followed by letters, digits, "+", "-" or ".".
bool isSchemeText(std::string_view text) {
    if (text.empty() || !std::isalpha(static_cast<unsigned char>(text.front()))) {
        return false;
    }
    return std::all_of(text.begin(), text.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
    });
}

// The last non-empty segment of a path, as a path's last component reads ("/off/" → "off").
std::string_view lastComponent(std::string_view path) {
    while (!path.empty() && path.back() == '/') {
        path.remove_suffix(1);
    }
    const auto slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

} // namespace

std::optional<CarrowenLink::Request> CarrowenLink::parse(std::string_view link) {
    const auto colon = link.find(':');
    if (colon == std::string_view::npos || !isSchemeText(link.substr(0, colon))) {
        return std::nullopt;
    }
    if (link.substr(0, colon) != scheme) {
        return std::nullopt;
    }
    std::string_view rest = link.substr(colon + 1);
    // Links carry no white space or control characters; such a text is no link at all.
    if (std::any_of(rest.begin(), rest.end(),
                    [](char c) { return static_cast<unsigned char>(c) <= ' '; })) {
        return std::nullopt;
    }
    if (const auto hash = rest.find('#'); hash != std::string_view::npos) {
        rest = rest.substr(0, hash);
    }
    if (rest.find('?') != std::string_view::npos) {
        return std::nullopt;
    }
    if (!rest.starts_with("//")) {
        return std::nullopt; // no authority, so no host
    }
    rest.remove_prefix(2);
    const auto pathStart = rest.find('/');
    std::string_view authority = rest.substr(0, pathStart);
    const std::string_view path =
        pathStart == std::string_view::npos ? std::string_view{} : rest.substr(pathStart);
    if (const auto at = authority.rfind('@'); at != std::string_view::npos) {
        authority.remove_prefix(at + 1);
    }
    if (const auto port = authority.find(':'); port != std::string_view::npos) {
        authority = authority.substr(0, port);
    }
    const std::string_view host = authority;
    if (host == "handoff") {
        return Request::handOff;
    }
    if (host == "vpn") {
        return lastComponent(path) == "off" ? Request::vpnOff : Request::vpnOn;
    }
    if (host == "panel") {
        return Request::panel;
    }
    if (host == "open") {
        return Request::open;
    }
    return std::nullopt; // an empty host too
}

} // namespace carrowen
