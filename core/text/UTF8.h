// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace carrowen {

// Reading bytes as UTF-8 (RFC 3629): overlong forms, surrogates and values past U+10FFFF
// are not UTF-8.
namespace UTF8 {

// The length of the valid sequence that starts at `at`, or 0 when none does there.
std::size_t sequenceLength(std::string_view bytes, std::size_t at);
// The code point of the valid sequence that starts at `at`, or -1 when none does there.
char32_t codePointAt(std::string_view bytes, std::size_t at);

bool isValid(std::string_view bytes);
// The bytes as text: each byte that does not start a valid sequence becomes U+FFFD, never
// an error.
std::string repaired(std::string_view bytes);

// Whether the byte continues a sequence rather than starting a character.
inline bool isContinuation(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

} // namespace UTF8

} // namespace carrowen
