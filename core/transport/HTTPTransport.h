// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/transport/HTTPRequest.h"
#include "core/transport/HTTPResponse.h"

namespace carrowen {

// One raw HTTP exchange. Any status comes back as a response; it throws only when no HTTP
// response came back (TransportError, or CancellationError when the operation was
// cancelled).
class HTTPTransport {
public:
    virtual ~HTTPTransport() = default;
    virtual HTTPResponse send(const HTTPRequest& request) = 0;
};

} // namespace carrowen
