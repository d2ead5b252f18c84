// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/drivers/DriverBoundary.h"

#include "core/concurrency/Cancellation.h"
#include "core/text/UTF8.h"
#include "core/transport/HTTPResponse.h"
#include "core/transport/TransportError.h"

#include <openssl/crypto.h>

namespace carrowen {

void DriverBoundary::rethrowTranslated(const std::string& displayHost) {
    try {
        throw;
    } catch (const CarrowenError&) {
        throw;
    } catch (const CancellationError&) {
        throw CarrowenError::cancelled();
    } catch (const HTTPStatusError& status) {
        throw CarrowenError::badResponse("HTTP " + std::to_string(status.status()));
    } catch (...) {
        throw CarrowenError::routerUnreachable(displayHost);
    }
}

void DriverBoundary::rethrowIfCancelled() {
    try {
        throw;
    } catch (const CancellationError&) {
        throw;
    } catch (const CarrowenError& error) {
        if (error.kind() == CarrowenError::Kind::cancelled) {
            throw;
        }
    } catch (...) {
    }
}

void DriverBoundary::wipe(std::string& secret) {
    // Unlike a plain fill, this write is never optimised away.
    OPENSSL_cleanse(secret.data(), secret.size());
    secret.clear();
}

CarrowenError DriverBoundary::unreadableAnswer(const std::string& body) {
    // The start only, made valid UTF-8: enough to recognise a login page or a proxy's error.
    return CarrowenError::badResponse(UTF8::repaired(std::string_view(body).substr(0, 120)));
}

std::string DriverBoundary::displayHost(const URL& url, const std::string& typed) {
    std::string host = url.host();
    return host.empty() ? typed : host;
}

DriverBoundary::Sleep DriverBoundary::sleepOrCancellable(Sleep sleep) {
    if (sleep) {
        return sleep;
    }
    return [](double seconds) { Cancellation::sleepFor(seconds); };
}

} // namespace carrowen
