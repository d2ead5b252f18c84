// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// The tray's workers: everything handed over runs, a few pieces at a time, the waits for the
// end tell the truth, and cancelling them at the end of the application ends their waits.

#include "app/tray/BackgroundRunner.h"
#include "core/concurrency/Cancellation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace carrowen {
namespace {

TEST(BackgroundRunner, RunsEveryPieceWithABoundedNumberOfWorkersAndReportsTheEnd) {
    BackgroundRunner runner;
    std::mutex mutex;
    std::condition_variable changed;
    bool released = false;
    int running = 0;
    int mostAtOnce = 0;
    int finished = 0;
    for (int i = 0; i < 10; ++i) {
        runner.run([&] {
            std::unique_lock lock(mutex);
            ++running;
            mostAtOnce = std::max(mostAtOnce, running);
            changed.notify_all();
            changed.wait(lock, [&] { return released; });
            --running;
            ++finished;
        });
    }
    {
        std::unique_lock lock(mutex);
        ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(5), [&] { return running == 6; }));
    }
    EXPECT_FALSE(runner.waitForDone(20)) << "work still runs";
    {
        std::lock_guard lock(mutex);
        released = true;
    }
    changed.notify_all();
    runner.waitForDone();
    std::lock_guard lock(mutex);
    EXPECT_EQ(finished, 10);
    EXPECT_EQ(mostAtOnce, 6);
}

TEST(BackgroundRunner, AFailingPieceLeavesTheWorkersServing) {
    BackgroundRunner runner;
    std::atomic<int> ran{0};
    for (int i = 0; i < 12; ++i) {
        runner.run([&ran, i] {
            ++ran;
            if (i % 2 == 0) {
                throw std::runtime_error("dropped");
            }
        });
    }
    EXPECT_TRUE(runner.waitForDone(5000));
    EXPECT_EQ(ran, 12);
    // Work given from a worker runs too, and counts for the wait.
    runner.run([&] { runner.run([&] { ++ran; }); });
    runner.waitForDone();
    EXPECT_EQ(ran, 13);
}

TEST(BackgroundRunner, CancelAllEndsWaitingWorkAndWorkStartedAfterIt) {
    BackgroundRunner runner;
    std::atomic<int> started{0};
    std::atomic<int> cancelled{0};
    std::atomic<int> finished{0};
    const auto waitLong = [&] {
        ++started;
        try {
            Cancellation::sleepFor(60);
            ++finished;
        } catch (const CancellationError&) {
            ++cancelled;
        }
    };
    runner.run([&] { ++finished; });
    runner.waitForDone();
    runner.run(waitLong);
    while (started == 0) {
        std::this_thread::yield();
    }

    runner.cancelAll();
    runner.run(waitLong);
    // Far below the minute the work would otherwise wait.
    ASSERT_TRUE(runner.waitForDone(20000));
    EXPECT_EQ(cancelled, 2);
    EXPECT_EQ(finished, 1) << "only the work that ended before the cancel ran to its end";
}

} // namespace
} // namespace carrowen
