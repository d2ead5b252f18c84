// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/transport/CurlTransport.h"

#include "core/concurrency/Cancellation.h"
#include "core/records/AppLanguage.h"
#include "core/records/CarrowenError.h"
#include "core/transport/CurlExchange.h"
#include "core/transport/TransportError.h"

#include <curl/curl.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <string_view>

namespace carrowen {

namespace {

using CurlExchange::EasyHandle;
using CurlExchange::HeaderList;
using CurlExchange::trimmedField;

constexpr long maxRedirects = 10;

// What the callbacks collect during one exchange.
struct Exchange {
    HTTPResponse response;
    bool bodyTooLarge = false;
};

// libcurl hands over every header line of every response in the exchange (interim 1xx
// answers and followed redirects included). A status line starts a new response, so only
// the fields of the final one remain.
std::size_t onHeaderLine(char* data, std::size_t size, std::size_t count, void* context) {
    auto& exchange = *static_cast<Exchange*>(context);
    std::size_t length = size * count;
    std::string_view line(data, length);
    if (line.starts_with("HTTP/")) {
        exchange.response.headers.clear();
        exchange.response.body.clear();
        return length;
    }
    auto& headers = exchange.response.headers;
    if ((line.starts_with(' ') || line.starts_with('\t')) && !headers.empty()) {
        // An obsolete folded continuation of the previous field.
        auto more = trimmedField(line);
        if (!more.empty()) {
            headers.back().second += ' ';
            headers.back().second += more;
        }
        return length;
    }
    auto colon = line.find(':');
    if (colon == std::string_view::npos || colon == 0) {
        return length; // the blank line closing the header, or nothing usable
    }
    headers.emplace_back(std::string(line.substr(0, colon)),
                         std::string(trimmedField(line.substr(colon + 1))));
    return length;
}

std::size_t onBodyData(char* data, std::size_t size, std::size_t count, void* context) {
    auto& exchange = *static_cast<Exchange*>(context);
    std::size_t length = size * count;
    if (exchange.response.body.size() + length > CurlTransport::maxBodySize) {
        exchange.bodyTooLarge = true;
        return 0; // any other count makes libcurl abort the transfer
    }
    exchange.response.body.append(data, length);
    return length;
}

bool isValidFieldName(std::string_view name) {
    if (name.empty()) {
        return false;
    }
    for (unsigned char c : name) {
        if (c <= ' ' || c >= 0x7F || c == ':') {
            return false;
        }
    }
    return true;
}

bool isValidFieldValue(std::string_view value) {
    return value.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

// A header list as libcurl wants it. A field is rejected rather than sent when it could
// split into further lines of the request.
HeaderList headerList(const std::map<std::string, std::string>& headers) {
    HeaderList list;
    auto append = [&list](const std::string& line) {
        curl_slist* grown = curl_slist_append(list.get(), line.c_str());
        if (grown == nullptr) {
            throw TransportError(TransportError::Kind::other, "out of memory for header fields");
        }
        (void)list.release();
        list.reset(grown);
    };
    for (const auto& [name, value] : headers) {
        if (!isValidFieldName(name) || !isValidFieldValue(value)) {
            throw TransportError(TransportError::Kind::other,
                                 "invalid request header field \"" +
                                     std::string(isValidFieldName(name) ? name : "?") + "\"");
        }
        // libcurl drops "Name:" with nothing after it; "Name;" sends the field empty.
        append(value.empty() ? name + ";" : name + ": " + value);
    }
    auto given = [&headers](const char* name) {
        return std::any_of(headers.begin(), headers.end(), [name](const auto& field) {
            return curl_strequal(field.first.c_str(), name) != 0;
        });
    };
    // A body goes out with the type its caller named, or none: libcurl would otherwise
    // label it as a web form.
    if (!given("Content-Type")) {
        append("Content-Type:");
    }
    if (!given("Expect")) {
        // Routers' small web servers often do not answer "100 Continue"; send at once.
        append("Expect:");
    }
    return list;
}

long timeoutMilliseconds(double seconds) {
    if (std::isnan(seconds)) {
        return LONG_MAX;
    }
    double ms = std::round(seconds * 1000.0);
    // Zero would mean "no limit" to libcurl: a request given no time fails at once instead.
    if (ms < 1) {
        return 1;
    }
    if (ms >= static_cast<double>(LONG_MAX)) {
        return LONG_MAX;
    }
    return static_cast<long>(ms);
}

[[noreturn]] void throwFailure(CURLcode code, const Exchange& exchange, const char* detail) {
    std::string message = detail[0] != '\0' ? detail : curl_easy_strerror(code);
    if (exchange.bodyTooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        throw TransportError(TransportError::Kind::other,
                             "answer larger than " + std::to_string(CurlTransport::maxBodySize) +
                                 " bytes");
    }
    switch (code) {
    case CURLE_COULDNT_CONNECT:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
        throw TransportError(TransportError::Kind::cannotConnect, message);
    case CURLE_OPERATION_TIMEDOUT:
        throw TransportError(TransportError::Kind::timedOut, message);
    default:
        throw TransportError(TransportError::Kind::other, message);
    }
}

void setOption(CURL* easy, CURLoption option, auto value) {
    if (curl_easy_setopt(easy, option, value) != CURLE_OK) {
        throw TransportError(TransportError::Kind::other, "cannot configure the HTTP exchange");
    }
}

} // namespace

HTTPResponse CurlTransport::send(const HTTPRequest& request) {
    Cancellation::checkCancelled();

    // What the handles point at is declared first, so that it outlives them.
    Exchange exchange;
    char errorText[CURL_ERROR_SIZE] = {};
    HeaderList headers = headerList(request.headers);
    EasyHandle easy(CurlExchange::initialiseCurl() ? curl_easy_init() : nullptr);
    if (!easy) {
        throw TransportError(TransportError::Kind::other, "cannot create an HTTP exchange");
    }
    CURL* handle = easy.get();

    setOption(handle, CURLOPT_URL, request.url.absoluteString().c_str());
    setOption(handle, CURLOPT_NOSIGNAL, 1L);
    setOption(handle, CURLOPT_ERRORBUFFER, errorText);
    setOption(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    setOption(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    setOption(handle, CURLOPT_FOLLOWLOCATION, 1L);
    setOption(handle, CURLOPT_MAXREDIRS, maxRedirects);
    setOption(handle, CURLOPT_TIMEOUT_MS, timeoutMilliseconds(request.timeout));
    // Routers live on the local network: a proxy from the environment would only get in
    // the way (and would see the router's credentials).
    setOption(handle, CURLOPT_PROXY, "");
    setOption(handle, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxBodySize));
    setOption(handle, CURLOPT_HTTPHEADER, headers.get());
    setOption(handle, CURLOPT_HEADERFUNCTION, onHeaderLine);
    setOption(handle, CURLOPT_HEADERDATA, static_cast<void*>(&exchange));
    setOption(handle, CURLOPT_WRITEFUNCTION, onBodyData);
    setOption(handle, CURLOPT_WRITEDATA, static_cast<void*>(&exchange));
    // No cookie engine: COOKIEFILE and COOKIEJAR stay unset, so cookies a router sends are
    // neither kept nor sent back; clients carry their sign-in themselves.

    const std::string& method = request.method;
    if (!isValidFieldName(method)) {
        // It would go out verbatim in the request line.
        throw TransportError(TransportError::Kind::other, "invalid request method");
    }
    if (request.body || method == "POST") {
        // libcurl sends these bytes with their size, so a body may hold any byte; a POST
        // without a body needs them too, or libcurl would read one from standard input.
        const char* bytes = request.body ? request.body->data() : "";
        std::size_t size = request.body ? request.body->size() : 0;
        setOption(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(size));
        setOption(handle, CURLOPT_POSTFIELDS, bytes);
        if (method != "POST") {
            setOption(handle, CURLOPT_CUSTOMREQUEST, method.c_str());
        }
    } else if (method == "HEAD") {
        setOption(handle, CURLOPT_NOBODY, 1L);
    } else if (method != "GET") {
        setOption(handle, CURLOPT_CUSTOMREQUEST, method.c_str());
    }

    const CURLcode result = CurlExchange::performCancellable(handle);
    if (result != CURLE_OK) {
        throwFailure(result, exchange, errorText);
    }
    long code = 0;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &code);
    if (code <= 0) {
        throw CarrowenError::badResponse(L("risposta non HTTP", "not an HTTP response"));
    }
    exchange.response.status = static_cast<int>(code);
    return std::move(exchange.response);
}

std::string CurlTransport::post(const std::string& body, const URL& url, double timeout) {
    HTTPResponse response = send(HTTPRequest{.method = "POST",
                                             .url = url,
                                             .headers = {{"Content-Type", "application/json"}},
                                             .body = body,
                                             .timeout = timeout});
    if (response.status < 200 || response.status > 299) {
        throw HTTPStatusError(response.status, std::move(response.body));
    }
    return std::move(response.body);
}

} // namespace carrowen
