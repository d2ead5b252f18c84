// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/codec/PercentEncoding.h"

#include <curl/curl.h>

#include <cctype>
#include <climits>
#include <memory>
#include <stdexcept>

namespace carrowen {

namespace {

struct CurlFree {
    void operator()(char* text) const { curl_free(text); }
};
using CurlText = std::unique_ptr<char, CurlFree>;

int curlLength(std::string_view text) {
    if (text.size() > static_cast<std::size_t>(INT_MAX)) {
        throw std::length_error("text too long for percent-encoding");
    }
    return static_cast<int>(text.size());
}

// libcurl ignores the handle for escaping since 7.82, so none is made. An empty text is
// not handed over: a length of 0 tells libcurl to measure the text itself.
std::string escaped(std::string_view text) {
    if (text.empty()) {
        return {};
    }
    CurlText out(curl_easy_escape(nullptr, text.data(), curlLength(text)));
    if (!out) {
        throw std::runtime_error("percent-encoding failed");
    }
    return out.get();
}

bool isHex(char c) {
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
}

} // namespace

std::string PercentEncoding::encoded(std::string_view text, std::string_view keep) {
    std::string out;
    out.reserve(text.size());
    std::size_t start = 0;
    while (true) {
        const std::size_t end =
            keep.empty() ? std::string_view::npos : text.find_first_of(keep, start);
        out += escaped(text.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos) {
            return out;
        }
        out += text[end];
        start = end + 1;
    }
}

std::string PercentEncoding::decoded(std::string_view text) {
    if (text.empty()) {
        return {};
    }
    int length = 0;
    CurlText out(curl_easy_unescape(nullptr, text.data(), curlLength(text), &length));
    if (!out) {
        throw std::runtime_error("percent-decoding failed");
    }
    return std::string(out.get(), static_cast<std::size_t>(length));
}

std::optional<std::string> PercentEncoding::strictlyDecoded(std::string_view text) {
    // libcurl leaves a stray '%' in place; the strict reading refuses the whole text instead.
    for (std::size_t at = text.find('%'); at != std::string_view::npos;
         at = text.find('%', at + 3)) {
        if (at + 2 >= text.size() || !isHex(text[at + 1]) || !isHex(text[at + 2])) {
            return std::nullopt;
        }
    }
    return decoded(text);
}

} // namespace carrowen
