// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/codec/URL.h"
#include "core/concurrency/CancellableMutex.h"
#include "core/records/CarrowenError.h"

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

namespace carrowen {

// What the router clients share where a driver meets its callers.
namespace DriverBoundary {
// Waits the given seconds; may throw (CancellationError) when the operation ends.
using Sleep = std::function<void(double)>;

// Called from inside a catch block: rethrows the failure in flight the way a driver's caller
// sees it. A CarrowenError passes unchanged, a CancellationError becomes
// CarrowenError::cancelled, an HTTP status outside 2xx becomes badResponse("HTTP <status>")
// and anything else (transport failures above all) becomes
// CarrowenError::routerUnreachable(displayHost). Failures a client reads in its own way are
// caught before this.
[[noreturn]] void rethrowTranslated(const std::string& displayHost);

// Called from inside a catch block: rethrows the failure in flight when it is the running
// operation's cancellation (CancellationError or CarrowenError::cancelled); returns otherwise.
void rethrowIfCancelled();

// Runs one public operation of a client: waits for the client's lock (a wait that the
// operation's cancellation ends), runs body with it held and translates what escapes as
// rethrowTranslated does. Returns what body returns.
template <typename Body>
auto serialized(CancellableMutex& mutex, const std::string& displayHost, Body&& body)
    -> decltype(body()) {
    try {
        std::lock_guard lock(mutex);
        return std::forward<Body>(body)();
    } catch (...) {
        rethrowTranslated(displayHost);
    }
}

// Runs a step whose failure does not matter: every failure but the operation's cancellation
// is dropped. A step without a result answers whether it succeeded; one with a result
// answers it, or nothing when it failed.
template <typename Body> auto bestEffort(Body&& body) {
    using Result = decltype(body());
    if constexpr (std::is_void_v<Result>) {
        try {
            std::forward<Body>(body)();
            return true;
        } catch (...) {
            rethrowIfCancelled();
            return false;
        }
    } else {
        try {
            return std::optional<Result>(std::forward<Body>(body)());
        } catch (...) {
            rethrowIfCancelled();
            return std::optional<Result>();
        }
    }
}

// Overwrites a secret (a password, a hash, a request body that carried one) before its
// memory is released, then empties it.
void wipe(std::string& secret);

// Wipes the string it guards when its scope ends, however it ends.
class ScopedWipe {
public:
    explicit ScopedWipe(std::string& secret) : secret_(secret) {}
    ~ScopedWipe() { wipe(secret_); }
    ScopedWipe(const ScopedWipe&) = delete;
    ScopedWipe& operator=(const ScopedWipe&) = delete;

private:
    std::string& secret_;
};

// An answer that is not JSON: badResponse showing how the answer starts.
CarrowenError unreadableAnswer(const std::string& body);

// The host to name in messages: the URL's, or the address as typed when the URL has none.
std::string displayHost(const URL& url, const std::string& typed);

// The sleep given, or else one that the running operation's cancellation cuts short.
Sleep sleepOrCancellable(Sleep sleep);
} // namespace DriverBoundary

} // namespace carrowen
