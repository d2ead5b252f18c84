// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/codec/URL.h"

#include <curl/curl.h>

#include <memory>

namespace carrowen {

namespace {
struct HandleDeleter {
    void operator()(CURLU* handle) const { curl_url_cleanup(handle); }
};
using URLHandle = std::unique_ptr<CURLU, HandleDeleter>;

URLHandle parsed(const std::string& text) {
    URLHandle handle(curl_url());
    if (!handle || curl_url_set(handle.get(), CURLUPART_URL, text.c_str(), 0) != CURLUE_OK) {
        return nullptr;
    }
    return handle;
}

std::optional<std::string> part(CURLU* handle, CURLUPart which) {
    char* value = nullptr;
    if (curl_url_get(handle, which, &value, 0) != CURLUE_OK || value == nullptr) {
        return std::nullopt;
    }
    std::string result(value);
    curl_free(value);
    return result;
}
} // namespace

namespace {
// The text libcurl rebuilds from `text`, when it has a host.
std::optional<std::string> normalised(const std::string& text) {
    auto handle = parsed(text);
    if (!handle) {
        return std::nullopt;
    }
    auto host = part(handle.get(), CURLUPART_HOST);
    auto full = part(handle.get(), CURLUPART_URL);
    if (!host || host->empty() || !full) {
        return std::nullopt;
    }
    return full;
}

// Rebuilding can change what a second reading sees ("http://%39/" becomes "http://9/", whose
// host then reads as the address 0.0.0.9), so the text is rebuilt until it reads back as
// itself; a text that does not settle within a few rounds is not taken.
constexpr int settleRounds = 4;
} // namespace

std::optional<URL> URL::parse(const std::string& text) {
    std::optional<std::string> current = normalised(text);
    for (int round = 0; current && round < settleRounds; ++round) {
        std::optional<std::string> again = normalised(*current);
        if (again == current) {
            return URL(std::move(*current));
        }
        current = std::move(again);
    }
    return std::nullopt;
}

std::string URL::scheme() const {
    auto handle = parsed(text_);
    return handle ? part(handle.get(), CURLUPART_SCHEME).value_or("") : "";
}

std::string URL::host() const {
    auto handle = parsed(text_);
    return handle ? part(handle.get(), CURLUPART_HOST).value_or("") : "";
}

std::optional<int> URL::port() const {
    auto handle = parsed(text_);
    if (!handle) {
        return std::nullopt;
    }
    auto port = part(handle.get(), CURLUPART_PORT);
    return port ? std::optional<int>(std::stoi(*port)) : std::nullopt;
}

std::string URL::path() const {
    auto handle = parsed(text_);
    return handle ? part(handle.get(), CURLUPART_PATH).value_or("/") : "/";
}

std::optional<URL> URL::withPath(const std::string& path) const {
    auto handle = parsed(text_);
    if (!handle || curl_url_set(handle.get(), CURLUPART_PATH, path.c_str(), 0) != CURLUE_OK ||
        curl_url_set(handle.get(), CURLUPART_QUERY, nullptr, 0) != CURLUE_OK ||
        curl_url_set(handle.get(), CURLUPART_FRAGMENT, nullptr, 0) != CURLUE_OK) {
        return std::nullopt;
    }
    auto full = part(handle.get(), CURLUPART_URL);
    return full ? parse(*full) : std::nullopt;
}

std::optional<URL> URL::appendingPath(const std::string& component) const {
    std::string current = path();
    if (current.empty() || current.back() != '/') {
        current += '/';
    }
    std::string_view rest(component);
    while (!rest.empty() && rest.front() == '/') {
        rest.remove_prefix(1);
    }
    return withPath(current + std::string(rest));
}

} // namespace carrowen
