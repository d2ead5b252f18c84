// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/codec/JSONValue.h"

#include <string>
#include <string_view>

namespace carrowen {

// Reading the JSON of an ASUS router's answers. Some firmware starts them with a UTF-8
// byte-order mark or leaves stray commas (after the last member or element, or doubled);
// those two flaws are forgiven, every other fault is still a JSONParseError.
namespace AsusAnswer {
JSONValue parse(std::string_view body);
// The text without a leading byte-order mark and without commas that separate nothing.
std::string repaired(std::string_view body);
} // namespace AsusAnswer

} // namespace carrowen
