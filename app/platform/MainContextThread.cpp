// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/platform/MainContextThread.h"

#include "core/records/AppLanguage.h"

#include <chrono>
#include <future>

namespace carrowen::platform {

MainContextThread::MainContextThread(std::string name)
    : name_(std::move(name)), context_(g_main_context_new()) {
    // The thread id is known before anyone can post, so isCurrent() needs no lock.
    std::promise<void> started;
    auto ready = started.get_future();
    thread_ = std::thread([this, &started] {
        threadId_ = std::this_thread::get_id();
        started.set_value();
        run();
    });
    ready.wait();
}

MainContextThread::~MainContextThread() {
    stop();
    g_main_context_unref(context_);
}

void MainContextThread::post(std::function<void()> task) {
    {
        std::lock_guard lock(mutex_);
        if (stopping_) {
            return;
        }
        tasks_.push_back(std::move(task));
    }
    g_main_context_wakeup(context_);
}

void MainContextThread::stop(std::function<void()> last) {
    {
        std::lock_guard lock(mutex_);
        if (stopping_) {
            return;
        }
        tasks_.push_back([this, last = std::move(last)] {
            if (last) {
                last();
            }
            quit_ = true;
        });
        stopping_ = true;
    }
    g_main_context_wakeup(context_);
    if (thread_.joinable()) {
        thread_.join();
    }
}

void MainContextThread::run() {
    g_main_context_push_thread_default(context_);
    g_main_context_acquire(context_);
    while (!quit_) {
        g_main_context_iteration(context_, TRUE);
        drain();
    }
    // Whatever completes late (cancelled calls) is dispatched so that its data is freed.
    while (g_main_context_iteration(context_, FALSE)) {
    }
    g_main_context_release(context_);
    g_main_context_pop_thread_default(context_);
}

void MainContextThread::drain() {
    while (!quit_) {
        std::function<void()> task;
        {
            std::lock_guard lock(mutex_);
            if (tasks_.empty()) {
                return;
            }
            task = std::move(tasks_.front());
            tasks_.pop_front();
        }
        task();
    }
}

void MainContextThread::iterateUntil(const std::function<bool()>& done, double seconds) {
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                              std::chrono::duration<double>(seconds));
    while (!done() && std::chrono::steady_clock::now() < deadline) {
        if (!g_main_context_iteration(context_, FALSE)) {
            g_usleep(1000);
        }
    }
}

std::string MainContextThread::unresponsive() const {
    return L("il servizio " + name_ + " non risponde.",
             "the " + name_ + " service does not answer.");
}

} // namespace carrowen::platform
