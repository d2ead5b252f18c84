// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <curl/curl.h>

#include <memory>
#include <string_view>

namespace carrowen {

// What every libcurl exchange here shares: handles that clean up after themselves, the
// library's one-time set-up, and a transfer that lets go at once when its operation is
// cancelled. Callers set their own options and read their own results.
namespace CurlExchange {

struct EasyDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct MultiDeleter {
    void operator()(CURLM* handle) const { curl_multi_cleanup(handle); }
};
struct ListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using EasyHandle = std::unique_ptr<CURL, EasyDeleter>;
using MultiHandle = std::unique_ptr<CURLM, MultiDeleter>;
using HeaderList = std::unique_ptr<curl_slist, ListDeleter>;

// Sets libcurl up once per process, before the first handle; false when that failed.
bool initialiseCurl();

// Runs the transfer of a configured easy handle to its end and returns libcurl's result
// for it. Throws CancellationError when the current operation is cancelled, before the
// transfer starts or while it runs (the transfer is then abandoned), and TransportError
// when libcurl cannot drive the transfer at all.
CURLcode performCancellable(CURL* easy);

// A header line's value without the blanks and line break around it.
std::string_view trimmedField(std::string_view text);

} // namespace CurlExchange

} // namespace carrowen
