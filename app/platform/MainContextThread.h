// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "app/platform/Completion.h"
#include "core/records/CarrowenError.h"

#include <glib.h>

#include <atomic>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <type_traits>
#include <variant>

namespace carrowen::platform {

// One thread running its own GLib main context. GLib objects bound to a context (libnm's
// client, D-Bus signal subscriptions) live here; other threads post work to it and wait.
// Tasks are handed over under a std::mutex, so the hand-over is visible to the sanitizers
// even though GLib itself is not instrumented.
class MainContextThread {
public:
    explicit MainContextThread(std::string name);
    ~MainContextThread();
    MainContextThread(const MainContextThread&) = delete;
    MainContextThread& operator=(const MainContextThread&) = delete;

    GMainContext* context() const { return context_; }
    bool isCurrent() const { return std::this_thread::get_id() == threadId_; }

    // Runs the task on the thread, in the order posted. Dropped after stop().
    void post(std::function<void()> task);

    // Runs the task on the thread and returns what it returns or throws; inline when called
    // from the thread. A cancellation of the caller's operation ends the wait at once
    // (CancellationError); a thread that does not answer within `seconds` gives
    // hostServiceFailed.
    template <class F> auto call(F task, double seconds = 60) -> std::invoke_result_t<F> {
        using R = std::invoke_result_t<F>;
        if (isCurrent()) {
            return task();
        }
        using Stored = std::conditional_t<std::is_void_v<R>, std::monostate, R>;
        auto done = std::make_shared<Completion<Stored>>();
        post([done, task = std::move(task)]() mutable {
            // The failure is handed over after its catch block has ended, so that this thread
            // keeps no hold on the exception the caller is about to catch.
            std::exception_ptr failure;
            try {
                if constexpr (std::is_void_v<R>) {
                    task();
                    done->succeed(std::monostate{});
                } else {
                    done->succeed(task());
                }
            } catch (...) {
                failure = std::current_exception();
            }
            if (failure) {
                done->fail(std::move(failure));
            }
        });
        auto result = done->waitFor(seconds);
        if (!result) {
            throw CarrowenError::hostServiceFailed(unresponsive());
        }
        if constexpr (!std::is_void_v<R>) {
            return std::move(*result);
        }
    }

    // Runs `last` on the thread (to release what lives there), then ends the thread.
    void stop(std::function<void()> last = {});

    // From the thread only: dispatches the context's events until `done` answers true or
    // `seconds` have passed.
    void iterateUntil(const std::function<bool()>& done, double seconds);

private:
    void run();
    void drain();
    std::string unresponsive() const;

    std::string name_;
    GMainContext* context_;
    std::thread thread_;
    std::thread::id threadId_;
    std::mutex mutex_;
    std::deque<std::function<void()>> tasks_;
    bool stopping_ = false;
    std::atomic<bool> quit_{false};
};

} // namespace carrowen::platform
