// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/records/RouterSnapshot.h"

#include <functional>

namespace carrowen {

// Where the application's waits and dates come from, as one piece so that a test or the
// demo replaces all of them together.
struct TimeSource {
    // Waits the given seconds; throws CancellationError when the operation is cancelled.
    std::function<void(double)> sleep;
    // Monotonic seconds; only differences are used.
    std::function<double()> clock;
    // The date and time of day of snapshots, attempts and sign-in records.
    std::function<Date()> now;

    // The real ones: the handoff engine's cancellable sleep and uptime clock, the system's
    // wall clock.
    static TimeSource system();
};

} // namespace carrowen
