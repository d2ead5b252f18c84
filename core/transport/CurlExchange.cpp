// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/transport/CurlExchange.h"

#include "core/concurrency/Cancellation.h"
#include "core/transport/TransportError.h"

#include <stop_token>

namespace carrowen::CurlExchange {

namespace {

// How long one wait on the sockets may last before the loop looks again; a cancellation
// wakes the wait at once, and libcurl shortens it for its own timers, so this only bounds
// the worst case.
constexpr int pollIntervalMs = 100;

} // namespace

bool initialiseCurl() {
    static const bool initialised = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    return initialised;
}

CURLcode performCancellable(CURL* easy) {
    Cancellation::checkCancelled();
    MultiHandle multi(curl_multi_init());
    if (!multi) {
        throw TransportError(TransportError::Kind::other, "cannot create an HTTP exchange");
    }
    CURLM* multiHandle = multi.get();
    if (curl_multi_add_handle(multiHandle, easy) != CURLM_OK) {
        throw TransportError(TransportError::Kind::other, "cannot start the HTTP exchange");
    }
    struct Detach {
        CURLM* multi;
        CURL* easy;
        ~Detach() { curl_multi_remove_handle(multi, easy); }
    } detach{multiHandle, easy};

    // Declared after the handles so that it is gone before they are: a cancellation from
    // another thread may only wake a multi handle that still exists. A wake-up that comes
    // before the wait below makes that wait return at once, so none is lost.
    std::stop_callback wakeOnCancel(Cancellation::currentToken(),
                                    [multiHandle] { curl_multi_wakeup(multiHandle); });

    while (true) {
        Cancellation::checkCancelled();
        int running = 0;
        CURLMcode status = curl_multi_perform(multiHandle, &running);
        if (status != CURLM_OK) {
            throw TransportError(TransportError::Kind::other, curl_multi_strerror(status));
        }
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(multiHandle, &queued)) {
            if (message->msg == CURLMSG_DONE && message->easy_handle == easy) {
                return message->data.result;
            }
        }
        if (running == 0) {
            // Nothing left to drive and no result: waiting would never end.
            throw TransportError(TransportError::Kind::other,
                                 "the HTTP exchange ended without a result");
        }
        Cancellation::checkCancelled();
        status = curl_multi_poll(multiHandle, nullptr, 0, pollIntervalMs, nullptr);
        if (status != CURLM_OK) {
            throw TransportError(TransportError::Kind::other, curl_multi_strerror(status));
        }
    }
}

std::string_view trimmedField(std::string_view text) {
    auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && isSpace(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isSpace(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

} // namespace carrowen::CurlExchange
