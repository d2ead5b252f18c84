// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/codec/Base64.h"

#include <openssl/evp.h>

#include <climits>
#include <stdexcept>

namespace carrowen {

namespace {

int opensslLength(std::string_view text) {
    if (text.size() > static_cast<std::size_t>(INT_MAX / 4 * 3 - 3)) {
        throw std::length_error("text too long for Base64");
    }
    return static_cast<int>(text.size());
}

bool inAlphabet(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
           c == '/';
}

} // namespace

std::string Base64::encoded(std::string_view bytes) {
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int length =
        EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                        reinterpret_cast<const unsigned char*>(bytes.data()), opensslLength(bytes));
    out.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
    return out;
}

std::optional<std::string> Base64::decoded(std::string_view text) {
    // OpenSSL skips blanks around the text and reads '=' anywhere as zero bits; only the
    // canonical form is taken here, and the bytes the padding stands for are dropped.
    if (text.size() % 4 != 0) {
        return std::nullopt;
    }
    std::size_t padding = 0;
    while (padding < 2 && padding < text.size() && text[text.size() - 1 - padding] == '=') {
        ++padding;
    }
    for (std::size_t i = 0; i + padding < text.size(); ++i) {
        if (!inAlphabet(text[i])) {
            return std::nullopt;
        }
    }
    if (text.empty()) {
        return std::string();
    }
    std::string out(text.size() / 4 * 3, '\0');
    const int length =
        EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                        reinterpret_cast<const unsigned char*>(text.data()), opensslLength(text));
    if (length < 0 || static_cast<std::size_t>(length) < padding) {
        return std::nullopt;
    }
    out.resize(static_cast<std::size_t>(length) - padding);
    return out;
}

} // namespace carrowen
