// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <atomic>
#include <csignal>
#include <stop_token>
#include <thread>

namespace carrowen::cli {

// Turns Ctrl-C into a stop request while it lives. SIGINT is blocked in
// every thread and taken by a thread of its own with sigtimedwait, so the stop is requested
// from ordinary code rather than from inside a signal handler (requesting a stop runs
// callbacks and takes locks, which a handler must not). Create it before any other thread.
class Interrupt {
public:
    Interrupt();
    ~Interrupt();
    Interrupt(const Interrupt&) = delete;
    Interrupt& operator=(const Interrupt&) = delete;

    std::stop_token token() const { return stop_.get_token(); }
    bool interrupted() const { return stop_.stop_requested(); }

private:
    std::stop_source stop_;
    sigset_t previous_{};
    std::atomic<bool> done_{false};
    std::thread waiter_;
};

} // namespace carrowen::cli
