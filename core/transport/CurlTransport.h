// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/transport/HTTPTransport.h"
#include "core/transport/RPCTransport.h"

namespace carrowen {

// The libcurl transport: a fresh easy handle per exchange, no cookie engine, no cache,
// the request's timeout for the whole exchange, redirects followed in send. A cancelled
// operation abandons the exchange promptly with CancellationError. Answers larger than
// maxBodySize fail with TransportError.
class CurlTransport : public HTTPTransport, public RPCTransport {
public:
    static constexpr std::size_t maxBodySize = 16u * 1024u * 1024u;

    HTTPResponse send(const HTTPRequest& request) override;
    std::string post(const std::string& body, const URL& url, double timeout) override;
};

} // namespace carrowen
