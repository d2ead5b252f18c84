#include "core/internet/InternetProbe.h"

#include "core/concurrency/Cancellation.h"
#include "core/transport/URL.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>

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

std::string_view trimmedField(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && blank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) ==
                      std::tolower(static_cast<unsigned char>(b));
           });
}

// Only the final answer's Location counts: a status line starts a new header block
// (after an interim 100 Continue, for instance).
std::size_t collectHeader(char* data, std::size_t size, std::size_t count, void* context) {
    auto& exchange = *static_cast<Exchange*>(context);
    const std::size_t length = size * count;
    std::string_view line(data, length);
    if (startsWithIgnoringCase(line, "HTTP/")) {
        exchange.location.reset();
    } else if (startsWithIgnoringCase(line, "location:")) {
        exchange.location = std::string(trimmedField(line.substr(9)));
    }
    return length;
}

struct EasyDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct MultiDeleter {
    void operator()(CURLM* handle) const { curl_multi_cleanup(handle); }
};
struct ListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

constexpr int pollSliceMilliseconds = 50;

long milliseconds(double seconds) {
    if (!(seconds > 0)) {
        return 1;
    }
    return static_cast<long>(std::min(std::ceil(seconds * 1000), 24.0 * 3600 * 1000));
}

bool containsIgnoringCase(std::string_view text, std::string_view needle) {
    auto found =
        std::search(text.begin(), text.end(), needle.begin(), needle.end(), [](char a, char b) {
            return std::tolower(static_cast<unsigned char>(a)) ==
                   std::tolower(static_cast<unsigned char>(b));
        });
    return found != text.end();
}

} // namespace

InternetCheck InternetProbe::check(double timeout) {
    return check(timeout, std::string(url));
}

InternetCheck InternetProbe::check(double timeout, const std::string& probeURL) {
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    if (!initialised) {
        return InternetCheck::offline();
    }
    std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
    std::unique_ptr<CURLM, MultiDeleter> multi(curl_multi_init());
    std::unique_ptr<curl_slist, ListDeleter> headers(
        curl_slist_append(nullptr, "Cache-Control: no-cache"));
    if (!easy || !multi || !headers) {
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

    if (curl_multi_add_handle(multi.get(), handle) != CURLM_OK) {
        return InternetCheck::offline();
    }
    // Driven in short slices so that a cancelled operation lets go of the exchange at once.
    std::optional<CURLcode> result;
    while (!result) {
        if (Cancellation::isCancelled()) {
            break;
        }
        int running = 0;
        if (curl_multi_perform(multi.get(), &running) != CURLM_OK) {
            break;
        }
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(multi.get(), &queued)) {
            if (message->msg == CURLMSG_DONE && message->easy_handle == handle) {
                result = message->data.result;
            }
        }
        if (!result && running == 0) {
            break;
        }
        if (!result &&
            curl_multi_poll(multi.get(), nullptr, 0, pollSliceMilliseconds, nullptr) != CURLM_OK) {
            break;
        }
    }
    long status = 0;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    curl_multi_remove_handle(multi.get(), handle);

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
        return containsIgnoringCase(body, successMarker) ? InternetCheck::online()
                                                         : InternetCheck::loginRequired();
    }
    return InternetCheck::loginRequired();
}

} // namespace carrowen
