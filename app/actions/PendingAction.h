// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "app/actions/CarrowenAction.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

namespace carrowen {

// The last action requested from outside the panel, for whoever shows it (a widget, the
// panel). Safe from any thread; observers run on the thread that assigned.
class PendingAction {
public:
    using Observer = std::function<void()>;

    // The process's one record.
    static PendingAction& shared();

    std::optional<CarrowenAction> value() const;
    // Assigning the action already held changes nothing and tells nobody; any other
    // assignment (nothing included) tells every observer.
    void setValue(std::optional<CarrowenAction> action);

    // Returns an id for removeObserver.
    std::uint64_t addObserver(Observer observer);
    void removeObserver(std::uint64_t id);

private:
    mutable std::mutex mutex_;
    std::optional<CarrowenAction> value_;
    std::map<std::uint64_t, std::shared_ptr<const Observer>> observers_;
    std::uint64_t nextID_ = 1;
};

} // namespace carrowen
