// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "app/demo/Demo.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

namespace carrowen {

// The demo that runs now, if any: the panel shows this model instead of the application's
// own while it is set. Observers hear of every start and stop. Safe from any thread.
class DemoSession {
public:
    using Observer = std::function<void()>;

    // The process's one session.
    static DemoSession& shared();

    // `options` serves every start (tests pass instant waits or a preferences domain).
    explicit DemoSession(Demo::Options options = {});

    // A fresh demo with two routers and their history, where a handoff makes the hotel ask
    // for a sign-in.
    void start();
    // Leaves the demo; the application's own model is shown again.
    void stop();

    std::shared_ptr<CarrowenModel> model() const;
    // The simulated hotel of this session's demos.
    const std::shared_ptr<DemoPortal>& portal() const;
    bool isRunning() const { return model() != nullptr; }

    // Returns an id for removeObserver.
    std::uint64_t addObserver(Observer observer);
    void removeObserver(std::uint64_t id);

private:
    void notify() const;

    const Demo::Options options_;
    mutable std::mutex mutex_;
    std::shared_ptr<CarrowenModel> model_;
    std::map<std::uint64_t, std::shared_ptr<const Observer>> observers_;
    std::uint64_t nextID_ = 1;
};

} // namespace carrowen
