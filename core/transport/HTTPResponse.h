// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace carrowen {

struct HTTPResponse {
    int status = 0;
    // Header fields in the order the server sent them, names as they came.
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body; // bytes

    // The body as UTF-8; invalid sequences become U+FFFD, never an error.
    std::string text() const;
    // The first header field whose name matches ignoring letter case.
    std::optional<std::string> header(std::string_view name) const;
};

} // namespace carrowen
