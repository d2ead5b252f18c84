// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/text/UTF8.h"

namespace carrowen {

std::size_t UTF8::sequenceLength(std::string_view bytes, std::size_t at) {
    // Returning 0 past the end lets callers that advance by this length stop there.
    if (at >= bytes.size()) {
        return 0;
    }
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) {
        return 1;
    }
    std::size_t length = 0;
    // By default the second byte must be a plain continuation byte, 80 to BF.
    unsigned char low = 0x80, high = 0xBF;
    // Leads C0 and C1, continuation bytes used as leads, and F5 to FF all reach the final else and
    // give 0.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) {
            low = 0xA0; // no overlong forms
        }
        if (lead == 0xED) {
            high = 0x9F; // no surrogates
        }
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        // Raising the floor to 90 refuses four-byte encodings of code points below U+10000.
        if (lead == 0xF0) {
            low = 0x90;
        }
        if (lead == 0xF4) {
            high = 0x8F; // nothing past U+10FFFF
        }
    } else {
        return 0;
    }
    // The length check comes before the second byte is read, so a truncated sequence such as E2 82
    // at the end of the text gives 0.
    if (at + length > bytes.size() || byte(at + 1) < low || byte(at + 1) > high) {
        return 0;
    }
    // The second byte's range was checked above; bytes from the third onward only need to be
    // continuation bytes.
    for (std::size_t i = 2; i < length; ++i) {
        if (!isContinuation(bytes[at + i])) {
            return 0;
        }
    }
    return length;
}

char32_t UTF8::codePointAt(std::string_view bytes, std::size_t at) {
    const std::size_t length = sequenceLength(bytes, at);
    if (length == 0) {
        return static_cast<char32_t>(-1);
    }
    // Indexed by sequence length, these masks keep the 7, 5, 4 or 3 payload bits of the lead byte.
    // Index 0 is never used.
    static constexpr unsigned char leadMasks[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    char32_t code = static_cast<unsigned char>(bytes[at]) & leadMasks[length];
    for (std::size_t i = 1; i < length; ++i) {
        // Each continuation byte adds six bits. For C3 A9: 0xC3 & 0x1F = 3, and (3 << 6) | 0x29 =
        // 0xE9, which is U+00E9.
        code = (code << 6) | (static_cast<unsigned char>(bytes[at + i]) & 0x3F);
    }
    return code;
}

// Empty text is valid.
bool UTF8::isValid(std::string_view bytes) {
    std::size_t at = 0;
    while (at < bytes.size()) {
        const std::size_t length = sequenceLength(bytes, at);
        if (length == 0) {
            return false;
        }
        at += length;
    }
    return true;
}

std::string UTF8::repaired(std::string_view bytes) {
    std::string out;
    // Only a guess: each bad byte grows to three bytes in the output.
    out.reserve(bytes.size());
    std::size_t at = 0;
    while (at < bytes.size()) {
        if (const std::size_t length = sequenceLength(bytes, at)) {
            out.append(bytes.substr(at, length));
            at += length;
        } else {
            out += "\xEF\xBF\xBD"; // U+FFFD
            // Advancing by one byte means a truncated E2 82 becomes two replacement characters,
            // one for each byte.
            at += 1;
        }
    }
    return out;
}

} // namespace carrowen
