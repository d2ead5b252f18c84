// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/codec/HTTPEndpoint.h"

#include "core/text/Text.h"

namespace carrowen {

URL HTTPEndpoint::url(const std::string& host, const std::string& path,
                      const std::string& fallbackHost) {
    std::string text = trimmed(host);
    if (text.empty()) {
        text = fallbackHost;
    }
    if (text.find("://") == std::string::npos) {
        text = "http://" + text;
    }
    // The fixed fallback hosts the clients pass always make a valid URL.
    auto fallback = [&] { return *URL::parse("http://" + fallbackHost + path); };
    auto typed = URL::parse(text);
    if (!typed) {
        return fallback();
    }
    auto result = typed->withPath(path);
    return result ? *result : fallback();
}

} // namespace carrowen
