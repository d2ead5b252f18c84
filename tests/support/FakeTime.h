// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace carrowen::testing {

// A manual clock and a sleep that only moves it forward, so that minutes of waiting run in
// microseconds. Like the real sleep, a sleep checks the operation's cancellation token
// before and after waiting. Share it by shared_ptr: the functions it hands out keep it alive.
class FakeTime : public std::enable_shared_from_this<FakeTime> {
public:
    static std::shared_ptr<FakeTime> make(double start = 1000);

    double now() const;
    void advance(double seconds);
    // Every sleep asked for, in order.
    std::vector<double> sleeps() const;

    // Runs after each sleep has moved the clock, with the seconds slept: a test acts here
    // "while time passes" (cancel, move the platform, change a script).
    std::function<void(double seconds)> onSleep;

    std::function<void(double)> sleepFunction();
    std::function<double()> clockFunction();

private:
    explicit FakeTime(double start) : now_(start) {}
    void sleep(double seconds);

    mutable std::mutex mutex_;
    double now_;
    std::vector<double> sleeps_;
};

} // namespace carrowen::testing
