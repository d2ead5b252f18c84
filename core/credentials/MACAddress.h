// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace carrowen {

namespace MACAddress {
// The canonical form 3C:22:FB:01:AB:9E of an address written with colons, dashes, dots or
// blanks anywhere (or none); nothing for anything else and for 00:00:00:00:00:00.
std::optional<std::string> normalize(std::string_view text);
} // namespace MACAddress

} // namespace carrowen
