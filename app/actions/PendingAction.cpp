// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/actions/PendingAction.h"

#include <vector>

namespace carrowen {

PendingAction& PendingAction::shared() {
    // The function-local static is built once, on first use, and its initialisation is
    // thread-safe.
    static PendingAction instance;
    return instance;
}

std::optional<CarrowenAction> PendingAction::value() const {
    std::lock_guard lock(mutex_);
    return value_;
}

void PendingAction::setValue(std::optional<CarrowenAction> action) {
    std::vector<std::shared_ptr<const Observer>> toTell;
    {
        std::lock_guard lock(mutex_);
        // The value counts as unchanged only when both the old and new values hold the same
        // action; assigning nothing over nothing counts as a change and tells every observer.
        const bool same = value_.has_value() && value_ == action;
        value_ = action;
        if (same) {
            return;
        }
        // Copying the shared pointers lets an observer that is removed mid-call live until its
        // call ends, and lets observers add or remove others without deadlocking.
        for (const auto& [id, observer] : observers_) {
            toTell.push_back(observer);
        }
    }
    // Outside the lock, so that an observer may read the value.
    for (const auto& observer : toTell) {
        (*observer)();
    }
}

std::uint64_t PendingAction::addObserver(Observer observer) {
    std::lock_guard lock(mutex_);
    // Ids start at 1 and only grow, so no id is reused.
    const auto id = nextID_++;
    observers_.emplace(id, std::make_shared<const Observer>(std::move(observer)));
    return id;
}

void PendingAction::removeObserver(std::uint64_t id) {
    std::lock_guard lock(mutex_);
    // Removing an unknown or already-removed id does nothing.
    observers_.erase(id);
}

} // namespace carrowen
