// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>
#include <string_view>

namespace carrowen {

// Leading and trailing white space and line breaks removed, as for every name the user
// types (host, user name, router Wi-Fi name). Every Unicode white space counts, not only
// ASCII: a name pasted with a no-break space or a line separator at its end is the same
// name. Bytes that are not UTF-8 are kept.
std::string trimmed(std::string_view text);

// Letter case of ASCII letters only, whatever the locale: enough for protocol keywords,
// header names and codes. Other bytes are kept as they are.
std::string asciiLowercased(std::string_view text);
std::string asciiUppercased(std::string_view text);
bool equalsIgnoringASCIICase(std::string_view a, std::string_view b);
bool startsWithIgnoringASCIICase(std::string_view text, std::string_view prefix);
bool containsIgnoringASCIICase(std::string_view text, std::string_view part);

} // namespace carrowen
