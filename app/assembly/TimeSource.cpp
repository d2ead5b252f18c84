// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/assembly/TimeSource.h"

#include "core/handoff/Handoff.h"

#include <chrono>

namespace carrowen {

TimeSource TimeSource::system() {
    return TimeSource{&Handoff::defaultSleep, &Handoff::defaultClock,
                      [] { return std::chrono::system_clock::now(); }};
}

} // namespace carrowen
