// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/text/Text.h"

#include "core/text/UTF8.h"

#include <unicode/uchar.h>

#include <algorithm>

namespace carrowen {

namespace {

// Only 'A' to 'Z' change, so the bytes of multi-byte UTF-8 characters pass through untouched.
char asciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Serves as the comparison predicate for std::equal and std::search below.
bool sameIgnoringASCIICase(char a, char b) {
    return asciiLower(a) == asciiLower(b);
}

// The length of the white space character at `at`, 0 when there is none there.
std::size_t whiteSpaceAt(std::string_view text, std::size_t at) {
    const char32_t code = UTF8::codePointAt(text, at);
    // codePointAt returns -1 for bytes that are not UTF-8, so such bytes are never treated as
    // white space.
    if (code == static_cast<char32_t>(-1) || !u_isUWhiteSpace(static_cast<UChar32>(code))) {
        return 0;
    }
    // The length is in bytes: a no-break space, C2 A0, gives 2.
    return UTF8::sequenceLength(text, at);
}

} // namespace

std::string trimmed(std::string_view text) {
    std::size_t first = 0;
    // The loop also stops at the end of the text, because sequenceLength returns 0 there.
    while (const std::size_t length = whiteSpaceAt(text, first)) {
        first += length;
    }
    std::size_t end = text.size();
    while (end > first) {
        // The start of the last character: back over its continuation bytes, at most three.
        std::size_t start = end - 1;
        // The back-up stops at end - 4 at the latest, which reaches the lead byte of a four-byte
        // sequence. For a trailing line separator E2 80 A8, start steps back from A8 to E2, and
        // whiteSpaceAt then gives 3.
        while (start > first && end - start < 4 && UTF8::isContinuation(text[start])) {
            --start;
        }
        const std::size_t length = whiteSpaceAt(text, start);
        // A sequence that does not end exactly at `end`, such as stray continuation bytes, stops
        // trimming and is kept.
        if (length == 0 || start + length != end) {
            break;
        }
        end = start;
    }
    return std::string(text.substr(first, end - first));
}

std::string asciiLowercased(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), asciiLower);
    return out;
}

std::string asciiUppercased(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return out;
}

bool equalsIgnoringASCIICase(std::string_view a, std::string_view b) {
    // The size check comes first because this form of std::equal assumes b is at least as long as
    // a.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), sameIgnoringASCIICase);
}

bool startsWithIgnoringASCIICase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           equalsIgnoringASCIICase(text.substr(0, prefix.size()), prefix);
}

bool containsIgnoringASCIICase(std::string_view text, std::string_view part) {
    // An empty part matches at the start of the text, so the result is true unless the text itself
    // is empty.
    return std::search(text.begin(), text.end(), part.begin(), part.end(), sameIgnoringASCIICase) !=
           text.end();
}

} // namespace carrowen
