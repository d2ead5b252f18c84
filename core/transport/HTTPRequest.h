// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/codec/URL.h"

#include <map>
#include <optional>
#include <string>

namespace carrowen {

struct HTTPRequest {
    std::string method = "GET";
    URL url;
    std::map<std::string, std::string> headers;
    std::optional<std::string> body; // bytes
    double timeout = 10;             // seconds for the whole exchange
};

} // namespace carrowen
