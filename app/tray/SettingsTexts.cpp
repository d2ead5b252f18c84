// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/tray/SettingsTexts.h"

#include "core/records/AppLanguage.h"

namespace carrowen {

// Starts from the family's plain label and adds the testing marker, in the current language, only
// for families flagged experimental.
std::string SettingsTexts::familyLabel(RouterKind kind) {
    std::string label(RouterKinds::label(kind));
    if (RouterKinds::isExperimental(kind)) {
        label += L(" (in prova)", " (in testing)");
    }
    return label;
}

std::string SettingsTexts::settingsFooter(RouterKind kind) {
    return RouterKinds::detail(kind) +
           L(" La password è quella del pannello del router, che si apre dal suo Wi-Fi.",
             " The password is the one for the router's panel, which opens from its Wi-Fi.");
}

// A passed test shows the router's answer after a check mark; a failed one shows only the error's
// description, with no mark.
std::string SettingsTexts::testOutcome(const ModelResult<std::string>& outcome) {
    if (outcome.ok()) {
        return "✓ " + outcome.value();
    }
    return outcome.error().errorDescription();
}

} // namespace carrowen
