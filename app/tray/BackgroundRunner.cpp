#include "app/tray/BackgroundRunner.h"

namespace carrowen {

BackgroundRunner::BackgroundRunner() {
    // A handoff, a refresh, a VPN switch and a watcher check may all run at once.
    pool_.setMaxThreadCount(6);
}

BackgroundRunner::~BackgroundRunner() {
    pool_.waitForDone();
}

void BackgroundRunner::run(std::function<void()> work) {
    pool_.start([work = std::move(work)] {
        try {
            work();
        } catch (...) {
        }
    });
}

void BackgroundRunner::waitForDone() {
    pool_.waitForDone();
}

bool BackgroundRunner::waitForDone(int milliseconds) {
    return pool_.waitForDone(milliseconds);
}

} // namespace carrowen
