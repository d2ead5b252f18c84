// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/support/FakeTime.h"

#include "core/concurrency/Cancellation.h"

namespace carrowen::testing {

// The constructor is private, so objects come from make and are always owned by a shared_ptr,
// which shared_from_this in sleepFunction and clockFunction requires.
std::shared_ptr<FakeTime> FakeTime::make(double start) {
    return std::shared_ptr<FakeTime>(new FakeTime(start));
}

double FakeTime::now() const {
    std::lock_guard lock(mutex_);
    return now_;
}

void FakeTime::advance(double seconds) {
    std::lock_guard lock(mutex_);
    now_ += seconds;
}

std::vector<double> FakeTime::sleeps() const {
    std::lock_guard lock(mutex_);
    return sleeps_;
}

void FakeTime::sleep(double seconds) {
    // Cancellation is checked before anything is recorded, so a cancelled sleep leaves both
    // sleeps() and the clock untouched.
    Cancellation::checkCancelled();
    {
        std::lock_guard lock(mutex_);
        sleeps_.push_back(seconds);
        // Every request is recorded, but only a positive one moves the clock: sleep(0) or
        // sleep(-2) leaves now() where it was.
        if (seconds > 0) {
            now_ += seconds;
        }
    }
    // onSleep runs outside the lock, so the hook may call now(), advance() or sleeps(); the second
    // check then catches a cancellation the hook itself made.
    if (onSleep) {
        onSleep(seconds);
    }
    Cancellation::checkCancelled();
}

std::function<void(double)> FakeTime::sleepFunction() {
    return [self = shared_from_this()](double seconds) { self->sleep(seconds); };
}

std::function<double()> FakeTime::clockFunction() {
    return [self = shared_from_this()] { return self->now(); };
}

} // namespace carrowen::testing
