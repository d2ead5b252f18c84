// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/model/ModelObservation.h"

#include <vector>

namespace carrowen {

ModelObservation::ModelObservation(ModelObservation&& other) noexcept
    : registry_(std::move(other.registry_)), id_(other.id_) {
    // The moved-from object keeps id 0 and an empty registry, so its destructor removes nothing.
    other.id_ = 0;
}

ModelObservation& ModelObservation::operator=(ModelObservation&& other) noexcept {
    if (this != &other) {
        // Cancelling first removes the observer this object held before it takes over the other's.
        cancel();
        registry_ = std::move(other.registry_);
        id_ = other.id_;
        other.id_ = 0;
    }
    return *this;
}

void ModelObservation::cancel() {
    if (id_ != 0) {
        // If the registry is gone there is nothing to remove, and only the local id is reset.
        if (auto registry = registry_.lock()) {
            registry->remove(id_);
        }
        id_ = 0;
    }
    registry_.reset();
}

std::uint64_t ObserverRegistry::add(Observer observer) {
    std::lock_guard lock(mutex_);
    // Ids start at 1, so 0 can mean no registration.
    const std::uint64_t id = nextID_++;
    observers_.emplace(id, std::make_shared<const Observer>(std::move(observer)));
    return id;
}

void ObserverRegistry::remove(std::uint64_t id) {
    std::lock_guard lock(mutex_);
    observers_.erase(id);
}

void ObserverRegistry::notify(ModelField field) const {
    // Observers are copied under the lock and called without it, so an observer may add or remove
    // observers. One removed meanwhile still runs this once.
    std::vector<std::shared_ptr<const Observer>> observers;
    {
        std::lock_guard lock(mutex_);
        observers.reserve(observers_.size());
        for (const auto& [id, observer] : observers_) {
            observers.push_back(observer);
        }
    }
    for (const auto& observer : observers) {
        // Empty functions are skipped.
        if (*observer) {
            (*observer)(field);
        }
    }
}

} // namespace carrowen
