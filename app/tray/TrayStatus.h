// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/model/ModelState.h"

#include <optional>
#include <string>
#include <string_view>

namespace carrowen {

class PreferencesStore;

// What the tray shows of the model: the icon for the handoff's phase and the short text
// beside it. Plain C++, so that the rules are tested without a desktop.
namespace TrayStatus {

// The freedesktop icon name for the phase: a working handoff, a failed one, or the router.
std::string_view iconName(ModelPhase::Kind phase);
// The icon used when a theme has none of the above.
inline constexpr std::string_view fallbackIconName = "carrowen-wifi-symbolic";

// The router's network while this computer is on the router's Wi-Fi and nothing runs:
// shortened to 17 characters and "…" past 18, with " · VPN" while the VPN is on; or
// "Connecting…" while the router connects. Nothing otherwise.
std::optional<std::string> title(const ModelState& state);

// Preference: whether that text shows beside the icon (in its tooltip).
inline constexpr std::string_view textPreference = "menuBarStatus.enabled";
// On unless turned off.
bool textShown(const PreferencesStore& preferences);

} // namespace TrayStatus

} // namespace carrowen
