/*
 * Splits UTF-8 text into user-perceived characters, and classifies or lower-cases them with small
 * hand-written tables. A private decoder reads one code point at a time. On bad input it yields
 * the invalid marker with a one-byte step, so every walk advances and malformed bytes are kept as
 * they are. An encoder writes code points back. characters joins each decoded code point onto the
 * character before it by the joining rules, while lowercased, isLetter and isDigit work code point
 * by code point over the same decoder.
 */
#include "core/credentials/UnicodeText.h"

namespace carrowen {

namespace {

// Lies above 0x10FFFF, so it can never be a decoded code point; every failure path returns it.
constexpr char32_t invalid = 0xFFFFFFFF;

// Decodes the code point at the start of text; length is set to the bytes it takes.
// Malformed, overlong or truncated sequences give `invalid` with a length of one byte.
char32_t decode(std::string_view text, std::size_t& length) {
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    length = 1;
    unsigned char lead = byte(0);
    if (lead < 0x80) {
        return lead;
    }
    std::size_t extra = 0;
    char32_t value = 0;
    char32_t minimum = 0;
    if ((lead & 0xE0) == 0xC0) {
        extra = 1;
        value = lead & 0x1F;
        minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2;
        value = lead & 0x0F;
        minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3;
        value = lead & 0x07;
        minimum = 0x10000;
    } else {
        return invalid;
    }
    // A lead byte that announces more bytes than remain, such as a three-byte lead as the last
    // byte of the text, is a truncated sequence.
    if (text.size() < extra + 1) {
        return invalid;
    }
    for (std::size_t i = 1; i <= extra; ++i) {
        if ((byte(i) & 0xC0) != 0x80) {
            return invalid;
        }
        value = (value << 6) | (byte(i) & 0x3F);
    }
    // Rejects overlong forms (C0 80 decodes to 0, below the two-byte minimum 0x80), values past
    // U+10FFFF and UTF-16 surrogates.
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        return invalid;
    }
    length = extra + 1;
    return value;
}

// cp is assumed valid; the branch chosen by its size gives 1 to 4 bytes, e.g. U+00E9 becomes C3
// A9.
void encode(char32_t cp, std::string& out) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

bool in(char32_t cp, char32_t first, char32_t last) {
    return cp >= first && cp <= last;
}

// Code points that never start a character of their own but extend the one before.
bool isExtending(char32_t cp) {
    return in(cp, 0x0300, 0x036F) || in(cp, 0x0483, 0x0489) || in(cp, 0x0591, 0x05BD) ||
           in(cp, 0x0610, 0x061A) || in(cp, 0x064B, 0x065F) || cp == 0x0670 ||
           in(cp, 0x06D6, 0x06DC) || in(cp, 0x0900, 0x0903) || in(cp, 0x093A, 0x094F) ||
           in(cp, 0x1AB0, 0x1AFF) || in(cp, 0x1DC0, 0x1DFF) || in(cp, 0x200C, 0x200D) ||
           in(cp, 0x20D0, 0x20FF) || in(cp, 0x3099, 0x309A) || in(cp, 0xFE00, 0xFE0F) ||
           in(cp, 0xFE20, 0xFE2F) || in(cp, 0x1F3FB, 0x1F3FF) || in(cp, 0xE0020, 0xE007F) ||
           in(cp, 0xE0100, 0xE01EF);
}

bool isRegionalIndicator(char32_t cp) {
    return in(cp, 0x1F1E6, 0x1F1FF);
}

char32_t firstCodePoint(std::string_view character) {
    if (character.empty()) {
        return invalid;
    }
    std::size_t length = 0;
    return decode(character, length);
}

char32_t lower(char32_t cp) {
    // Most capitals here sit 0x20 below their small letters: ASCII A..Z, Latin-1 0xC0..0xDE except
    // 0xD7, Greek 0x0391..0x03AB except 0x03A2, Cyrillic 0x0410..0x042F and full-width A..Z.
    if (in(cp, 'A', 'Z') || (in(cp, 0xC0, 0xDE) && cp != 0xD7) ||
        (in(cp, 0x0391, 0x03AB) && cp != 0x03A2) || in(cp, 0x0410, 0x042F) ||
        in(cp, 0xFF21, 0xFF3A)) {
        return cp + 0x20;
    }
    if (in(cp, 0x0400, 0x040F)) {
        return cp + 0x50;
    }
    if (cp == 0x0130) {
        return 'i';
    }
    if (cp == 0x0178) {
        return 0xFF;
    }
    // Latin Extended-A alternates capital and small letters, with a shift of parity in
    // the middle.
    if ((in(cp, 0x0100, 0x0137) || in(cp, 0x014A, 0x0177)) && cp % 2 == 0) {
        return cp + 1;
    }
    if ((in(cp, 0x0139, 0x0148) || in(cp, 0x0179, 0x017E)) && cp % 2 == 1) {
        return cp + 1;
    }
    return cp;
}

} // namespace

std::vector<std::string> UnicodeText::characters(std::string_view text) {
    std::vector<std::string> result;
    char32_t previous = invalid;
    bool previousIsFlagStart = false;
    while (!text.empty()) {
        std::size_t length = 0;
        char32_t cp = decode(text, length);
        bool joins = false;
        // An invalid code point on either side stops joining, so a stray byte stands alone and
        // does not take on a following mark.
        if (!result.empty() && cp != invalid && previous != invalid) {
            // For example, e followed by U+0301 ends up as one character holding both code points,
            // and CR then LF becomes one character.
            joins = isExtending(cp) || previous == 0x200D || (previous == '\r' && cp == '\n') ||
                    (previousIsFlagStart && isRegionalIndicator(cp));
        }
        if (joins) {
            result.back().append(text.substr(0, length));
            // A flag is exactly two indicators; a third one starts the next flag.
            previousIsFlagStart = false;
        } else {
            result.emplace_back(text.substr(0, length));
            previousIsFlagStart = isRegionalIndicator(cp);
        }
        previous = cp;
        text.remove_prefix(length);
    }
    return result;
}

std::string UnicodeText::lowercased(std::string_view character) {
    std::string out;
    out.reserve(character.size());
    while (!character.empty()) {
        std::size_t length = 0;
        char32_t cp = decode(character, length);
        // Undecodable bytes are copied one at a time as they are, so lowercased never drops or
        // alters them.
        if (cp == invalid) {
            out.append(character.substr(0, length));
        } else {
            encode(lower(cp), out);
        }
        character.remove_prefix(length);
    }
    return out;
}

std::string UnicodeText::asciiUppercased(std::string_view text) {
    // Bytes of multi-byte sequences are 0x80 or above and so fall outside 'a'..'z', which lets
    // UTF-8 pass through unchanged.
    std::string out(text);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return out;
}

bool UnicodeText::isLetter(std::string_view character) {
    // Only the first code point counts, so a letter followed by combining marks is still a letter;
    // empty or malformed input is not.
    char32_t cp = firstCodePoint(character);
    if (cp == invalid) {
        return false;
    }
    return in(cp, 'A', 'Z') || in(cp, 'a', 'z') || cp == 0xAA || cp == 0xB5 || cp == 0xBA ||
           (in(cp, 0xC0, 0x02AF) && cp != 0xD7 && cp != 0xF7) ||
           (in(cp, 0x0370, 0x03FF) && cp != 0x0375 && cp != 0x037E && cp != 0x0387) ||
           in(cp, 0x0400, 0x0481) || in(cp, 0x048A, 0x052F) || in(cp, 0x0531, 0x0587) ||
           in(cp, 0x05D0, 0x05EA) || in(cp, 0x0620, 0x064A) || in(cp, 0x0904, 0x0939) ||
           in(cp, 0x1E00, 0x1FFF) || in(cp, 0x3041, 0x30FF) || in(cp, 0x4E00, 0x9FFF) ||
           in(cp, 0xAC00, 0xD7A3) || in(cp, 0xFF21, 0xFF3A) || in(cp, 0xFF41, 0xFF5A);
}

bool UnicodeText::isDigit(std::string_view character) {
    // An invalid first code point falls outside every range, so no separate check is needed.
    char32_t cp = firstCodePoint(character);
    return in(cp, '0', '9') || in(cp, 0x0660, 0x0669) || in(cp, 0x06F0, 0x06F9) ||
           in(cp, 0x0966, 0x096F) || in(cp, 0xFF10, 0xFF19);
}

std::string UnicodeText::joined(const std::vector<std::string>& characters) {
    std::string out;
    for (const auto& c : characters) {
        out += c;
    }
    return out;
}

} // namespace carrowen
