// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/support/BufferConsole.h"

#include "core/concurrency/Cancellation.h"

namespace carrowen::testing {

BufferConsole::BufferConsole(std::string input) : in_(std::move(input)) {}

std::string BufferConsole::readUnechoed(const std::string& prompt, Until until, std::size_t limit) {
    ++unechoedReads_;
    err_ << prompt;
    // The read is counted and the prompt written before the interruption checks, so a cancelled
    // read still shows its prompt.
    if (stop_.stop_requested()) {
        throw CancellationError();
    }
    Cancellation::checkCancelled();
    std::string text;
    char c = 0;
    // With endOfLine the first '\n' or '\r' is consumed but not returned. Otherwise the read stops
    // at limit characters or at the end of the input.
    while (text.size() < limit && in_.get(c)) {
        if (until == Until::endOfLine && (c == '\n' || c == '\r')) {
            break;
        }
        text.push_back(c);
    }
    return text;
}

} // namespace carrowen::testing
