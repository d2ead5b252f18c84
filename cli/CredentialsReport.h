// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/codec/JSONValue.h"
#include "core/records/CurrentNetwork.h"

#include <optional>
#include <string>

namespace carrowen::cli {

class Terminal;

// What a reader found, as `qr` and `card` both show it. The password is shown only when
// the user asked for it; otherwise only whether there is one.
struct CredentialsReport {
    std::optional<std::string> ssid;
    std::optional<CurrentNetwork::Security> security;
    std::optional<bool> hidden;   // only a QR code says
    std::optional<bool> complete; // only a card reading says
    std::optional<std::string> password;
    bool showPassword = false;

    // Lines for a person: network, security, hidden, password.
    void print(Terminal& terminal) const;
    // {"ssid", "security", "hidden", "complete", "passwordFound", "password"}: the members
    // that apply; "password" only when it is to be shown.
    JSONValue json() const;
    // The report as the terminal shows it: the JSON document with `--json`, lines otherwise.
    void show(Terminal& terminal) const;
};

// "open" / "secured" / "unknown".
std::string securityName(CurrentNetwork::Security security);

} // namespace carrowen::cli
