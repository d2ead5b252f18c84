// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/codec/URL.h"

#include <string>

namespace carrowen {

// Posts a JSON body and returns the answer body of a 2xx exchange. A status outside 2xx
// throws HTTPStatusError with the status and the body; transport failures pass through as
// TransportError or CancellationError.
class RPCTransport {
public:
    virtual ~RPCTransport() = default;
    virtual std::string post(const std::string& body, const URL& url, double timeout) = 0;
};

} // namespace carrowen
