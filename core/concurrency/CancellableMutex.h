// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <condition_variable>
#include <mutex>

namespace carrowen {

// A mutex whose lock() gives up with CancellationError when the waiting operation is
// cancelled, so a call queued behind a slow one on the same router client can still be
// cancelled promptly. Built on a plain mutex and a condition variable, without polling.
// Not recursive.
class CancellableMutex {
public:
    void lock();
    bool try_lock();
    void unlock();

private:
    std::mutex state_;
    std::condition_variable_any released_;
    bool held_ = false;
};

} // namespace carrowen
