// The workers: what cancelling them at the end of the application does.

#include "app/tray/BackgroundRunner.h"
#include "core/concurrency/Cancellation.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace carrowen {
namespace {

TEST(BackgroundRunnerTest, CancelAllEndsWaitingWorkAndWorkStartedAfterIt) {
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
