// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/concurrency/CancellableMutex.h"

#include "core/concurrency/Cancellation.h"

namespace carrowen {

// Waits on released_ until held_ is false, rechecking under state_ after every wake-up; a false
// result means the current token was stopped first, so the mutex is left untaken and the caller
// gets CancellationError.
void CancellableMutex::lock() {
    std::unique_lock guard(state_);
    if (!released_.wait(guard, Cancellation::currentToken(), [this] { return !held_; })) {
        throw CancellationError();
    }
    held_ = true;
}

bool CancellableMutex::try_lock() {
    std::lock_guard guard(state_);
    if (held_) {
        return false;
    }
    held_ = true;
    return true;
}

void CancellableMutex::unlock() {
    {
        std::lock_guard guard(state_);
        held_ = false;
    }
    // One waiter is enough, since held_ admits a single owner at a time.
    released_.notify_one();
}

} // namespace carrowen
