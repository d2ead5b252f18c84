// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/model/ModelState.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

namespace carrowen {

class ObserverRegistry;

// Keeps one observer registered for as long as it lives: destroy it (or call cancel) to
// stop the notifications. Outliving the model is harmless.
class ModelObservation {
public:
    ModelObservation() = default;
    ModelObservation(std::weak_ptr<ObserverRegistry> registry, std::uint64_t id)
        : registry_(std::move(registry)), id_(id) {}
    ModelObservation(ModelObservation&& other) noexcept;
    ModelObservation& operator=(ModelObservation&& other) noexcept;
    ModelObservation(const ModelObservation&) = delete;
    ModelObservation& operator=(const ModelObservation&) = delete;
    ~ModelObservation() { cancel(); }

    void cancel();

private:
    std::weak_ptr<ObserverRegistry> registry_;
    std::uint64_t id_ = 0;
};

// The observers of one model. Observers run on the thread that made the change, after the
// model's locks are released, so they may read the model (and call it) freely.
class ObserverRegistry {
public:
    using Observer = std::function<void(ModelField)>;

    std::uint64_t add(Observer observer);
    void remove(std::uint64_t id);
    void notify(ModelField field) const;

private:
    mutable std::mutex mutex_;
    std::map<std::uint64_t, std::shared_ptr<const Observer>> observers_;
    std::uint64_t nextID_ = 1;
};

} // namespace carrowen
