// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/transport/HTTPResponse.h"

#include "core/text/Text.h"
#include "core/text/UTF8.h"

namespace carrowen {

std::string HTTPResponse::text() const {
    return UTF8::repaired(body);
}

std::optional<std::string> HTTPResponse::header(std::string_view name) const {
    // Scans the fields in the order they arrived, so when a name repeats the first field wins;
    // comparing ignoring ASCII case lets "content-type" find "Content-Type".
    for (const auto& [field, value] : headers) {
        if (equalsIgnoringASCIICase(field, name)) {
            return value;
        }
    }
    // Also reached when the headers list is empty.
    return std::nullopt;
}

} // namespace carrowen
