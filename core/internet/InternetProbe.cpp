// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/internet/InternetProbe.h"

#include "core/codec/URL.h"
#include "core/concurrency/Cancellation.h"
#include "core/text/Text.h"
#include "core/transport/CurlExchange.h"
#include "core/transport/TransportError.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cmath>

namespace carrowen {

namespace {

// The detection page is a few dozen bytes; a portal's page is larger but nothing needs
// more than its beginning. Bytes past this are dropped, not buffered.
constexpr std::size_t maxBodySize = 256u * 1024u;
constexpr std::string_view successMarker = "<body>success</body>";

struct Exchange {
    std::string body;
    std::optional<std::string> location;
};

std::size_t collectBody(char* data, std::size_t size, std::size_t count, void* context) {
    auto& exchange = *static_cast<Exchange*>(context);
    const std::size_t length = size * count;
    const std::size_t room = maxBodySize - std::min(maxBodySize, exchange.body.size());
    exchange.body.append(data, std::min(length, room));
    return length;
}

// Only the final answer's Location counts: a status line starts a new header block
// (after an interim 100 Continue, for instance).
std::size_t collectHeader(char* data, std::size_t size, std::size_t count, void* context) {
    auto& exchange = *static_cast<Exchange*>(context);
    const std::size_t length = size * count;
    std::string_view line(data, length);
    if (startsWithIgnoringASCIICase(line, "HTTP/")) {
        exchange.location.reset();
    } else if (startsWithIgnoringASCIICase(line, "location:")) {
        exchange.location = std::string(CurlExchange::trimmedField(line.substr(9)));
    }
    return length;
}

long milliseconds(double seconds) {
    if (!(seconds > 0)) {
        return 1;
    }
    return static_cast<long>(std::min(std::ceil(seconds * 1000), 24.0 * 3600 * 1000));
}

} // namespace

InternetCheck InternetProbe::check(double timeout) {
    return check(timeout, std::string(url));
}

InternetCheck InternetProbe::check(double timeout, const std::string& probeURL) {
    if (!CurlExchange::initialiseCurl()) {
        return InternetCheck::offline();
    }
    CurlExchange::EasyHandle easy(curl_easy_init());
    CurlExchange::HeaderList headers(curl_slist_append(nullptr, "Cache-Control: no-cache"));
    if (!easy || !headers) {
        return InternetCheck::offline();
    }
    curl_slist_append(headers.get(), "Pragma: no-cache"); // appended in place
    Exchange exchange;
    CURL* handle = easy.get();
    curl_easy_setopt(handle, CURLOPT_URL, probeURL.c_str());
    curl_easy_setopt(handle, CURLOPT_HTTPGET, 1L);
    // A portal's redirect is the answer we want to see, so it is never followed.
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    // Nothing of an earlier check (cached page, cookie, open connection) may colour this
    // one: no cookie engine, no reuse, and caches along the way are asked to stand aside.
    curl_easy_setopt(handle, CURLOPT_FRESH_CONNECT, 1L);
    curl_easy_setopt(handle, CURLOPT_FORBID_REUSE, 1L);
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(handle, CURLOPT_NOPROXY, "127.0.0.1,localhost,::1");
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, collectBody);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &exchange);
    curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, collectHeader);
    curl_easy_setopt(handle, CURLOPT_HEADERDATA, &exchange);
    // The request's own limit for connecting and for a stalled answer, and one second more
    // for the whole exchange.
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, milliseconds(timeout));
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME,
                     std::max(1L, static_cast<long>(std::ceil(std::max(timeout, 0.0)))));
    curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, milliseconds(timeout + 1));

    std::optional<CURLcode> result;
    try {
        result = CurlExchange::performCancellable(handle);
    } catch (const CancellationError&) {
        // A cancelled check lets go of the exchange at once and counts as no answer.
    } catch (const TransportError&) {
        // libcurl could not drive the exchange: no answer either.
    }
    long status = 0;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);

    // No complete HTTP answer (refused, timed out, cut off, not HTTP, cancelled): offline.
    if (!result || *result != CURLE_OK || status <= 0) {
        return InternetCheck::offline();
    }
    return interpret(static_cast<int>(status), exchange.location, exchange.body);
}

InternetCheck InternetProbe::interpret(int status, const std::optional<std::string>& location,
                                       std::string_view body) {
    if (status >= 300 && status <= 399) {
        if (location) {
            // Only a web page is worth opening in the browser; a portal naming anything
            // else (or a relative path) leaves the fallback page to the caller.
            auto parsed = URL::parse(*location);
            if (parsed) {
                auto scheme = parsed->scheme();
                if (scheme == "http" || scheme == "https") {
                    return InternetCheck::loginRequired(parsed->absoluteString());
                }
            }
        }
        return InternetCheck::loginRequired();
    }
    if (status == 200) {
        // The marker is ASCII, so comparing bytes without regard to ASCII case finds it in
        // any valid or invalid UTF-8 around it.
        return containsIgnoringASCIICase(body, successMarker) ? InternetCheck::online()
                                                              : InternetCheck::loginRequired();
    }
    return InternetCheck::loginRequired();
}

} // namespace carrowen
