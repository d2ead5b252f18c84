// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/concurrency/Cancellation.h"

#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <utility>

namespace carrowen::platform {

// The result of work done on another thread, handed to the thread that waits for it. The
// first answer wins; later ones are dropped, so a late callback after a time-out is harmless.
template <class T> class Completion {
public:
    void succeed(T value) {
        {
            std::lock_guard lock(mutex_);
            if (done_) {
                return;
            }
            value_ = std::move(value);
            done_ = true;
        }
        changed_.notify_all();
    }

    void fail(std::exception_ptr error) {
        {
            std::lock_guard lock(mutex_);
            if (done_) {
                return;
            }
            error_ = std::move(error);
            done_ = true;
        }
        changed_.notify_all();
    }

    // Waits at most `seconds` for the answer (one waiter only): nothing when the time ran out.
    // The failure
    // passed to fail() is thrown here; CancellationError when the waiting thread's
    // operation is cancelled, at once.
    std::optional<T> waitFor(double seconds) {
        const auto token = Cancellation::currentToken();
        const auto deadline = std::chrono::steady_clock::now() +
                              std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                  std::chrono::duration<double>(seconds));
        std::unique_lock lock(mutex_);
        changed_.wait_until(lock, token, deadline, [&] { return done_; });
        if (!done_) {
            if (token.stop_requested()) {
                throw CancellationError();
            }
            return std::nullopt;
        }
        // Taken out for the one waiter, so that what it holds (an exception it is catching)
        // is released on its own thread, whichever thread drops the completion last.
        if (error_) {
            auto error = std::move(error_);
            error_ = nullptr;
            lock.unlock();
            std::rethrow_exception(std::move(error));
        }
        return std::move(value_);
    }

private:
    std::mutex mutex_;
    std::condition_variable_any changed_;
    bool done_ = false;
    std::optional<T> value_;
    std::exception_ptr error_;
};

} // namespace carrowen::platform
