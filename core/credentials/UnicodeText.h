#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace carrowen {

// The little Unicode knowledge the credential readers need. Text read from a QR code or
// from a photographed card is UTF-8 and must be walked character by character as a person
// sees it: an accented letter or an emoji is one character, never a few bytes.
namespace UnicodeText {

// The user-perceived characters of a UTF-8 text, each as its own UTF-8 bytes: a base code
// point together with the combining marks, variation selectors, skin tones and
// zero-width-joined code points after it; a pair of regional indicators (a flag); CR LF.
// Bytes that are not valid UTF-8 stand alone, one character each, so nothing is lost.
std::vector<std::string> characters(std::string_view text);

// The character lower-cased, code point by code point (Latin, Greek, Cyrillic and the
// full-width Latin letters; everything else unchanged).
std::string lowercased(std::string_view character);
// The same, upper-cased for ASCII letters only: enough for the keys and keywords of codes.
std::string asciiUppercased(std::string_view text);

// Whether the character (judged by its first code point) is a letter or a decimal digit.
bool isLetter(std::string_view character);
bool isDigit(std::string_view character);

// The characters joined back into one text.
std::string joined(const std::vector<std::string>& characters);

} // namespace UnicodeText

} // namespace carrowen
