// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <exception>
#include <stop_token>

namespace carrowen {

// Thrown by a wait or an exchange that ends because its operation was cancelled. Router
// clients turn it into CarrowenError::cancelled at their boundary.
class CancellationError : public std::exception {
public:
    const char* what() const noexcept override { return "cancelled"; }
};

// Cooperative cancellation. An operation runs with a stop token installed on its thread by
// a CancellationScope; every sleep, HTTP exchange and polling loop below it looks at that
// token, so cancelling the operation's stop_source ends it promptly wherever it waits.
namespace Cancellation {
// The token of the operation running on this thread; a token that never stops outside
// any scope.
std::stop_token currentToken();
bool isCancelled();
// Throws CancellationError when the current operation has been cancelled.
void checkCancelled();
// Waits the given seconds (returns at once for zero or less); ends early with
// CancellationError when the current operation is cancelled.
void sleepFor(double seconds);
} // namespace Cancellation

// Installs a stop token for the current thread for the scope's lifetime; scopes nest and
// the previous token comes back when the scope ends.
class CancellationScope {
public:
    explicit CancellationScope(std::stop_token token);
    ~CancellationScope();
    CancellationScope(const CancellationScope&) = delete;
    CancellationScope& operator=(const CancellationScope&) = delete;

private:
    std::stop_token previous_;
};

} // namespace carrowen
