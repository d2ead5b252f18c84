// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/CredentialsReport.h"

#include "cli/Terminal.h"
#include "core/records/AppLanguage.h"

namespace carrowen::cli {

std::string securityName(CurrentNetwork::Security security) {
    switch (security) {
    case CurrentNetwork::Security::open:
        return "open";
    case CurrentNetwork::Security::secured:
        return "secured";
    case CurrentNetwork::Security::unknown:
        break;
    }
    return "unknown";
}

// Prints labelled lines in the current language. The network name appears in guillemets, or as
// "not found" when absent. The security and hidden lines are left out when unknown.
void CredentialsReport::print(Terminal& terminal) const {
    terminal.line(L("Rete: ", "Network: ") +
                  (ssid ? "«" + *ssid + "»" : L("non trovata", "not found")));
    if (security) {
        terminal.line(L("Protezione: ", "Security: ") + CurrentNetwork::shortLabel(*security));
    }
    if (hidden) {
        terminal.line(L("Nascosta: ", "Hidden: ") + (*hidden ? L("sì", "yes") : L("no", "no")));
    }
    std::string passwordText;
    // The password line says none, shows the password only when showPassword is set, or otherwise
    // says one was found and points to --show-password.
    if (!password) {
        passwordText = L("nessuna", "none");
    } else if (showPassword) {
        passwordText = *password;
    } else {
        passwordText = L("trovata (non mostrata: --show-password la mostra)",
                         "found (not shown: --show-password shows it)");
    }
    terminal.line("Password: " + passwordText);
}

// In the JSON, ssid is always present and null when absent, and passwordFound is always present.
// Security, hidden and complete appear only when known, and password appears only when it was
// found and showPassword is set.
JSONValue CredentialsReport::json() const {
    JSONValue::Object members;
    members["ssid"] = ssid ? JSONValue(*ssid) : JSONValue(nullptr);
    if (security) {
        members["security"] = securityName(*security);
    }
    if (hidden) {
        members["hidden"] = *hidden;
    }
    if (complete) {
        members["complete"] = *complete;
    }
    members["passwordFound"] = password.has_value();
    if (password && showPassword) {
        members["password"] = *password;
    }
    return members;
}

// Writes the JSON document under --json, and the printed lines otherwise.
void CredentialsReport::show(Terminal& terminal) const {
    if (terminal.json) {
        terminal.document(json());
    } else {
        print(terminal);
    }
}

} // namespace carrowen::cli
