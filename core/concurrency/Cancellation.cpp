// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/concurrency/Cancellation.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <utility>

namespace carrowen {

namespace {
// Each thread has its own token; a default-constructed stop_token has no stop state, so outside
// any scope stop_requested stays false.
thread_local std::stop_token currentThreadToken;
}

std::stop_token Cancellation::currentToken() {
    return currentThreadToken;
}

bool Cancellation::isCancelled() {
    return currentThreadToken.stop_requested();
}

void Cancellation::checkCancelled() {
    if (isCancelled()) {
        throw CancellationError();
    }
}

void Cancellation::sleepFor(double seconds) {
    checkCancelled();
    // Written as !(seconds > 0) so that NaN returns at once as well, like zero and negative
    // values.
    if (!(seconds > 0)) {
        return;
    }
    std::mutex mutex;
    std::condition_variable_any wakeUp;
    std::unique_lock lock(mutex);
    auto duration = std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::duration<double>(seconds));
    // The predicate never holds, so the wait ends only at the timeout or when the token is
    // stopped; the checkCancelled after it tells the two cases apart.
    wakeUp.wait_for(lock, currentThreadToken, duration, [] { return false; });
    checkCancelled();
}

CancellationScope::CancellationScope(std::stop_token token)
    : previous_(std::exchange(currentThreadToken, std::move(token))) {}

CancellationScope::~CancellationScope() {
    currentThreadToken = std::move(previous_);
}

} // namespace carrowen
