// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace carrowen {

// What happens when the laptop joins a new network.
enum class AutoMode { off, ask, automatic };

namespace AutoModes {
inline constexpr std::array<AutoMode, 3> allCases{AutoMode::off, AutoMode::ask,
                                                  AutoMode::automatic};
// "off", "ask", "automatic": the stored form.
std::string_view rawValue(AutoMode mode);
// Exactly the three raw values; anything else is nothing.
std::optional<AutoMode> fromRawValue(std::string_view raw);
// The label in the current display language.
std::string label(AutoMode mode);
} // namespace AutoModes

} // namespace carrowen
