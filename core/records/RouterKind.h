// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace carrowen {

// The supported router families, in picker order.
enum class RouterKind { glinet, openwrt, asus };

namespace RouterKinds {
inline constexpr std::array<RouterKind, 3> allCases{RouterKind::glinet, RouterKind::openwrt,
                                                    RouterKind::asus};
// "glinet", "openwrt", "asus": the raw value, also the id and the stored form.
std::string_view rawValue(RouterKind kind);
std::optional<RouterKind> fromRawValue(std::string_view raw);
std::string_view label(RouterKind kind);
std::string_view defaultHost(RouterKind kind);
std::string_view defaultUsername(RouterKind kind);
std::string_view adminPath(RouterKind kind);
bool isExperimental(RouterKind kind);
bool hasConfigurableUsername(RouterKind kind);
// One line under the picker, in the current language.
std::string detail(RouterKind kind);
} // namespace RouterKinds

} // namespace carrowen
