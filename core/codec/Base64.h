// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace carrowen {

// Standard Base64 with padding, done by OpenSSL.
namespace Base64 {
std::string encoded(std::string_view bytes);
// Nothing when the text is not padded standard Base64 (no blanks, no line breaks).
std::optional<std::string> decoded(std::string_view text);
} // namespace Base64

} // namespace carrowen
