// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/Interrupt.h"

#include <pthread.h>

#include <ctime>

namespace carrowen::cli {

Interrupt::Interrupt() {
    sigset_t interrupt;
    sigemptyset(&interrupt);
    sigaddset(&interrupt, SIGINT);
    pthread_sigmask(SIG_BLOCK, &interrupt, &previous_);
    waiter_ = std::thread([this, interrupt] {
        // Wakes every tenth of a second to notice that the command has finished.
        const timespec pause{0, 100'000'000};
        while (!done_.load()) {
            if (sigtimedwait(&interrupt, nullptr, &pause) == SIGINT) {
                stop_.request_stop();
            }
        }
    });
}

Interrupt::~Interrupt() {
    done_.store(true);
    waiter_.join();
    // A Ctrl-C pressed after the last wait is dropped with the block: the command has
    // already finished.
    sigset_t interrupt;
    sigemptyset(&interrupt);
    sigaddset(&interrupt, SIGINT);
    const timespec none{0, 0};
    while (sigtimedwait(&interrupt, nullptr, &none) == SIGINT) {
    }
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

} // namespace carrowen::cli
