// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/model/ModelResult.h"
#include "core/records/RouterKind.h"

#include <string>

namespace carrowen {

// The settings window's texts that depend on what is shown, in the current language. Plain
// C++, so that both languages are checked without a window.
namespace SettingsTexts {

// The family's name in the picker, marked while its support is in testing.
std::string familyLabel(RouterKind kind);
// The line under the family picker: what the family covers and which password is meant.
std::string settingsFooter(RouterKind kind);
// Beside the footer buttons after a test: the router's answer after a check mark, or why the
// test failed.
std::string testOutcome(const ModelResult<std::string>& outcome);

} // namespace SettingsTexts

} // namespace carrowen
