// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <filesystem>
#include <optional>

namespace carrowen::cli {

// Tells processes apart that hand over at the same time: a handoff holds an exclusive lock
// on a file in the user's runtime directory while it runs. The kernel drops the lock when
// the process ends, however it ends, so a crashed run never blocks the next one.
class HandoffLock {
public:
    // The lock, or nothing when another handoff holds it. When the file cannot be opened at
    // all the handoff goes ahead unguarded, as the tray application's would.
    static std::optional<HandoffLock> acquire();
    // $XDG_RUNTIME_DIR/carrowen-handoff.lock, else one in the temporary directory named
    // after the user.
    static std::filesystem::path path();

    HandoffLock(HandoffLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    HandoffLock& operator=(HandoffLock&&) = delete;
    HandoffLock(const HandoffLock&) = delete;
    ~HandoffLock();

private:
    explicit HandoffLock(int fd) : fd_(fd) {}
    int fd_ = -1;
};

} // namespace carrowen::cli
