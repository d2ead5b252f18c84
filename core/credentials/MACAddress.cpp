// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/credentials/MACAddress.h"

namespace carrowen {

std::optional<std::string> MACAddress::normalize(std::string_view text) {
    std::string digits;
    for (char c : text) {
        // Only ASCII letters are upper-cased, so 3c-22-fb-01-ab-9e and 3C22.FB01.AB9E give the
        // same twelve digits.
        char upper = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
        if ((upper >= '0' && upper <= '9') || (upper >= 'A' && upper <= 'F')) {
            digits += upper;
        } else if (upper != ':' && upper != '-' && upper != '.' && upper != ' ') {
            return std::nullopt;
        }
    }
    // Separators are ignored wherever they fall, so only the count of hex digits decides: 11 or 13
    // digits fail.
    if (digits.size() != 12) {
        return std::nullopt;
    }
    std::string result;
    for (std::size_t i = 0; i < 12; i += 2) {
        if (i > 0) {
            result += ':';
        }
        // Pairs of digits are joined by colons, so 3C22FB01AB9E becomes 3C:22:FB:01:AB:9E.
        result.append(digits, i, 2);
    }
    if (result == "00:00:00:00:00:00") {
        return std::nullopt;
    }
    return result;
}

} // namespace carrowen
