// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace carrowen {

// The actions the application offers outside its panel: desktop actions, links, the command
// line.
enum class CarrowenAction { handOff, scan, vpnOn, vpnOff };

namespace CarrowenActions {

// "handOff", "scan", "vpnOn", "vpnOff".
std::string_view rawValue(CarrowenAction action);
// Nothing for any other text (the comparison is exact).
std::optional<CarrowenAction> fromRawValue(std::string_view raw);
// "Hand the Wi-Fi to the router" and so on.
std::string displayTitle(CarrowenAction action);

} // namespace CarrowenActions

} // namespace carrowen
