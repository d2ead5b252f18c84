#include "app/tray/BackgroundRunner.h"

#include "core/concurrency/Cancellation.h"

namespace carrowen {

BackgroundRunner::BackgroundRunner() {
    // A handoff, a refresh, a VPN switch and a watcher check may all run at once.
    pool_.setMaxThreadCount(6);
}

BackgroundRunner::~BackgroundRunner() {
    pool_.waitForDone();
}

void BackgroundRunner::run(std::function<void()> work) {
    pool_.start([work = std::move(work), token = stop_.get_token()] {
        CancellationScope scope(token);
        try {
            work();
        } catch (...) {
        }
    });
}

void BackgroundRunner::cancelAll() {
    stop_.request_stop();
}

void BackgroundRunner::waitForDone() {
    pool_.waitForDone();
}

bool BackgroundRunner::waitForDone(int milliseconds) {
    return pool_.waitForDone(milliseconds);
}

} // namespace carrowen
