// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <optional>
#include <string>

namespace carrowen {

// What one internet probe found.
struct InternetCheck {
    enum class Kind {
        loginRequired, // an answer came, but not the expected one: a captive portal
        online,        // the detection page answered as expected
        offline,       // no HTTP answer within the time limit
    };

    Kind kind = Kind::offline;
    // The sign-in page the portal redirected to, when it named a usable one (loginRequired).
    std::optional<std::string> loginURL;

    static InternetCheck loginRequired(std::optional<std::string> url = std::nullopt) {
        return {Kind::loginRequired, std::move(url)};
    }
    static InternetCheck online() { return {Kind::online, std::nullopt}; }
    static InternetCheck offline() { return {Kind::offline, std::nullopt}; }

    bool operator==(const InternetCheck&) const = default;
};

} // namespace carrowen
