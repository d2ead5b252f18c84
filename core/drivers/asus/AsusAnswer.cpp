// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/drivers/asus/AsusAnswer.h"

#include <cstddef>

namespace carrowen {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The next character after `from` that is not white space, or '\0' at the end.
char nextSignificant(std::string_view text, std::size_t from) {
    for (std::size_t i = from; i < text.size(); ++i) {
        if (!isBlank(text[i])) {
            return text[i];
        }
    }
    return '\0';
}

} // namespace

std::string AsusAnswer::repaired(std::string_view body) {
    if (body.starts_with("\xEF\xBB\xBF")) {
        body.remove_prefix(3);
    }
    std::string out;
    out.reserve(body.size());
    bool inString = false;
    bool escaped = false;
    char previous = '\0'; // the last significant character kept outside strings
    for (std::size_t i = 0; i < body.size(); ++i) {
        const char c = body[i];
        if (inString) {
            out += c;
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
                previous = '"';
            }
            continue;
        }
        if (c == ',') {
            // A comma separates two values: one must come before it and one after it.
            const char next = nextSignificant(body, i + 1);
            const bool nothingBefore = previous == '{' || previous == '[' || previous == ',';
            const bool nothingAfter = next == '}' || next == ']' || next == ',';
            if (nothingBefore || nothingAfter) {
                continue;
            }
        }
        if (c == '"') {
            inString = true;
        }
        if (!isBlank(c)) {
            previous = c;
        }
        out += c;
    }
    return out;
}

JSONValue AsusAnswer::parse(std::string_view body) {
    return JSONValue::parse(repaired(body));
}

} // namespace carrowen
