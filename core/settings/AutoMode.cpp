// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/settings/AutoMode.h"

#include "core/records/AppLanguage.h"

namespace carrowen::AutoModes {

// The switch covers every enumerator, so the return after it is reached only by a value outside
// the enumeration, which reads as "off".
std::string_view rawValue(AutoMode mode) {
    switch (mode) {
    case AutoMode::off:
        return "off";
    case AutoMode::ask:
        return "ask";
    case AutoMode::automatic:
        return "automatic";
    }
    return "off";
}

// Only the exact, case-sensitive text of one of allCases matches, so "Ask" or "" give nothing.
std::optional<AutoMode> fromRawValue(std::string_view raw) {
    for (AutoMode mode : allCases) {
        if (rawValue(mode) == raw) {
            return mode;
        }
    }
    return std::nullopt;
}

std::string label(AutoMode mode) {
    switch (mode) {
    case AutoMode::off:
        return L("Spento", "Off");
    case AutoMode::ask:
        return L("Chiedi", "Ask");
    case AutoMode::automatic:
        return L("Automatico", "Automatic");
    }
    // A value outside the enumeration gets the same label as off, which matches how rawValue
    // treats it.
    return L("Spento", "Off");
}

} // namespace carrowen::AutoModes
