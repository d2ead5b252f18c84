// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/tray/BackgroundRunner.h"

#include "core/concurrency/Cancellation.h"

#include <chrono>

namespace carrowen {

BackgroundRunner::BackgroundRunner() = default;

BackgroundRunner::~BackgroundRunner() {
    // The queue is drained and running work allowed to end before the workers are told to stop; a
    // worker leaves only once the queue is empty, so the destructor returns with no work left
    // unrun.
    waitForDone();
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    workArrived_.notify_all();
    for (auto& thread : threads_) {
        thread.join();
    }
}

void BackgroundRunner::run(std::function<void()> work) {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(work));
    // Workers are made as work comes, up to the limit, and then kept.
    if (queue_.size() > idle_ && threads_.size() < maxThreads) {
        threads_.emplace_back([this] { serve(); });
    } else {
        workArrived_.notify_one();
    }
}

void BackgroundRunner::serve() {
    std::unique_lock lock(mutex_);
    for (;;) {
        // Idle is counted only around the wait, so run() can tell whether a waiting worker will
        // pick up the item it adds.
        ++idle_;
        workArrived_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        --idle_;
        if (queue_.empty()) {
            return; // stopping
        }
        auto work = std::move(queue_.front());
        queue_.pop_front();
        ++busy_;
        // The lock is released while the work runs, so run() and the other workers are not held up
        // by it.
        lock.unlock();
        try {
            // Each piece of work runs under the one shared token, so cancelAll() reaches work
            // already running as well as work started later.
            CancellationScope scope(stop_.get_token());
            work();
        } catch (...) {
        }
        work = nullptr; // what it holds goes before the work counts as ended
        lock.lock();
        --busy_;
        // The done condition needs both an empty queue and no busy worker, so a waiter is woken
        // only once nothing is left.
        if (done()) {
            allDone_.notify_all();
        }
    }
}

void BackgroundRunner::cancelAll() {
    stop_.request_stop();
}

void BackgroundRunner::waitForDone() {
    std::unique_lock lock(mutex_);
    allDone_.wait(lock, [this] { return done(); });
}

bool BackgroundRunner::waitForDone(int milliseconds) {
    std::unique_lock lock(mutex_);
    return allDone_.wait_for(lock, std::chrono::milliseconds(milliseconds),
                             [this] { return done(); });
}

} // namespace carrowen
