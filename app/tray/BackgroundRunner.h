// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <stop_token>
#include <thread>
#include <vector>

namespace carrowen {

// The worker threads that run the model's blocking operations, so the interface thread
// never waits on the network, the keyring or NetworkManager. Destroying the runner waits for
// the work that runs (the caller cancels long operations first).
//
// Work travels to the workers through a queue under a standard mutex, so that what a caller
// hands over is ordered before the worker reads it in a way ThreadSanitizer can follow
// (Qt's thread pool hands it over behind a lock inside its uninstrumented library).
class BackgroundRunner {
public:
    BackgroundRunner();
    ~BackgroundRunner();
    BackgroundRunner(const BackgroundRunner&) = delete;
    BackgroundRunner& operator=(const BackgroundRunner&) = delete;

    // Runs the work on a worker, under the runner's cancellation token; an exception it
    // lets out is dropped (model operations do not throw).
    void run(std::function<void()> work);
    // Cancels the work that runs and all work started from now on: their waits and
    // exchanges end at once (the end of the application).
    void cancelAll();
    // Waits until every piece of work started so far has ended (tests, and the end of the
    // application).
    void waitForDone();
    // The same with a limit in milliseconds; false when work still runs.
    bool waitForDone(int milliseconds);

private:
    void serve();
    bool done() const { return queue_.empty() && busy_ == 0; }

    // A handoff, a refresh, a VPN switch and a watcher check may all run at once.
    static constexpr std::size_t maxThreads = 6;

    std::mutex mutex_;
    std::condition_variable workArrived_;
    std::condition_variable allDone_;
    std::deque<std::function<void()>> queue_;
    std::vector<std::thread> threads_;
    std::size_t idle_ = 0; // workers waiting for work
    std::size_t busy_ = 0; // workers running work
    bool stopping_ = false;
    std::stop_source stop_; // cancels every piece of work at the end of the application
};

} // namespace carrowen
