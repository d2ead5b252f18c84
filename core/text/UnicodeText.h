// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace carrowen {

// The little Unicode knowledge the credential readers need. Text read from a QR code or
// from a photographed card is UTF-8 and must be walked character by character as a person
// sees it: an accented letter or an emoji is one character, never a few bytes.
namespace UnicodeText {

// The user-perceived characters (extended grapheme clusters) of a UTF-8 text, each as its
// own UTF-8 bytes: a letter with the combining marks typed after it, an emoji with its
// skin tone or zero-width-joined parts, a flag, CR LF. Bytes that are not valid UTF-8 are
// read as replacement characters but kept as they were, so joining the characters gives
// back the text byte for byte.
std::vector<std::string> characters(std::string_view text);

// The character lower-cased with the full Unicode case mapping, the same in every locale
// (a Turkish user's I still becomes i), and brought to composed form, so that characters a
// person sees as the same compare equal: "E" followed by a combining acute accent gives
// the same bytes as "é". Meant for comparing, not for showing; malformed bytes become
// U+FFFD.
std::string lowercased(std::string_view character);

// Whether the character (judged by its first code point) is a letter of any script, or a
// decimal digit of any script.
bool isLetter(std::string_view character);
bool isDigit(std::string_view character);

// The characters joined back into one text.
std::string joined(const std::vector<std::string>& characters);

} // namespace UnicodeText

} // namespace carrowen
