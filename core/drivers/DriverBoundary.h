#pragma once

#include "core/codec/URL.h"
#include "core/records/CarrowenError.h"

#include <functional>
#include <string>

namespace carrowen {

// What the router clients share where a driver meets its callers.
namespace DriverBoundary {
// Waits the given seconds; may throw (CancellationError) when the operation ends.
using Sleep = std::function<void(double)>;

// Called from inside a catch block: rethrows the failure in flight the way a driver's caller
// sees it. A CarrowenError passes unchanged, a CancellationError becomes
// CarrowenError::cancelled and anything else (transport failures above all) becomes
// CarrowenError::routerUnreachable(displayHost). Failures a client reads in its own way are
// caught before this.
[[noreturn]] void rethrowTranslated(const std::string& displayHost);

// An answer that is not JSON: badResponse showing how the answer starts.
CarrowenError unreadableAnswer(const std::string& body);

// The host to name in messages: the URL's, or the address as typed when the URL has none.
std::string displayHost(const URL& url, const std::string& typed);

// The sleep given, or else one that the running operation's cancellation cuts short.
Sleep sleepOrCancellable(Sleep sleep);
} // namespace DriverBoundary

} // namespace carrowen
