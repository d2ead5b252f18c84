// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <optional>
#include <string>

namespace carrowen {

// An absolute URL, parsed and rebuilt with libcurl's URL API (never by hand).
class URL {
public:
    // Nothing when the text is not an absolute URL with a scheme and a host.
    static std::optional<URL> parse(const std::string& text);

    const std::string& absoluteString() const { return text_; }
    std::string scheme() const;
    // The host as written in the URL (an IPv6 address keeps its brackets); may be empty.
    std::string host() const;
    std::optional<int> port() const;
    std::string path() const;

    // A copy with the path replaced and the query and fragment removed; nothing when the
    // result is not a valid URL.
    std::optional<URL> withPath(const std::string& path) const;
    // A copy with a path component appended to the current path ("cgi-bin/luci/").
    std::optional<URL> appendingPath(const std::string& component) const;

    bool operator==(const URL& other) const = default;

private:
    explicit URL(std::string text) : text_(std::move(text)) {}
    std::string text_;
};

} // namespace carrowen
