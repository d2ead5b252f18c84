// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace carrowen {

// %XX escapes of bytes, done by libcurl.
namespace PercentEncoding {
// Every byte but ASCII letters, digits and "-._~" becomes %XX (upper-case hex); the
// characters in `keep` are left as they are too.
std::string encoded(std::string_view text, std::string_view keep = {});
// Each %XX is decoded; a '%' that does not start one stays as it is.
std::string decoded(std::string_view text);
// Nothing when some '%' does not start a %XX escape.
std::optional<std::string> strictlyDecoded(std::string_view text);
} // namespace PercentEncoding

} // namespace carrowen
