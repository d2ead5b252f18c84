// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/codec/URL.h"

#include <string>

namespace carrowen {

// Turns a user-typed router address into a URL.
namespace HTTPEndpoint {
// Trims the host (the fallback host when blank), adds "http://" when no scheme is given,
// then keeps scheme, user information, host and port and replaces path and query with
// `path`. Falls back to "http://" + fallbackHost + path when that is not a valid URL.
URL url(const std::string& host, const std::string& path, const std::string& fallbackHost);
} // namespace HTTPEndpoint

} // namespace carrowen
