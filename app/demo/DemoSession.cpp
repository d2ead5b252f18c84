// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/demo/DemoSession.h"

#include "app/demo/DemoPortal.h"
#include "core/model/CarrowenModel.h"

#include <vector>

namespace carrowen {

DemoSession& DemoSession::shared() {
    // One session for the process, built on first use with default options.
    static DemoSession session;
    return session;
}

DemoSession::DemoSession(Demo::Options options) : options_(std::move(options)) {}

void DemoSession::start() {
    Demo::Options options = options_;
    if (!options.portal) {
        options.portal = DemoPortal::shared();
    }
    // The portal is reset before the model exists: no sign-in is asked for yet, but the next
    // handoff will ask for one.
    options.portal->setAsksAfterHandoff(true);
    options.portal->setRequired(false);
    auto model = Demo::makeModel(true, options);
    {
        std::lock_guard lock(mutex_);
        model_ = std::move(model);
    }
    notify();
}

void DemoSession::stop() {
    const auto& portal = this->portal();
    portal->setAsksAfterHandoff(false);
    portal->setRequired(false);
    std::shared_ptr<CarrowenModel> leaving;
    {
        std::lock_guard lock(mutex_);
        // leaving keeps the old model until stop returns, so its destruction runs after notify and
        // outside mutex_.
        leaving = std::move(model_);
        model_.reset();
    }
    notify();
}

const std::shared_ptr<DemoPortal>& DemoSession::portal() const {
    // Both branches refer to long-lived objects, so the returned reference stays valid.
    return options_.portal ? options_.portal : DemoPortal::shared();
}

std::shared_ptr<CarrowenModel> DemoSession::model() const {
    std::lock_guard lock(mutex_);
    return model_;
}

std::uint64_t DemoSession::addObserver(Observer observer) {
    std::lock_guard lock(mutex_);
    // Ids count up from 1 and are never reused, so a stale id removes nothing.
    const std::uint64_t id = nextID_++;
    // Held by shared_ptr so that notify can call its snapshot outside the lock even if the
    // observer is removed in the meantime.
    observers_[id] = std::make_shared<const Observer>(std::move(observer));
    return id;
}

void DemoSession::removeObserver(std::uint64_t id) {
    std::lock_guard lock(mutex_);
    observers_.erase(id);
}

void DemoSession::notify() const {
    std::vector<std::shared_ptr<const Observer>> observers;
    {
        std::lock_guard lock(mutex_);
        // Copied in id order, so observers run in the order they were added.
        for (const auto& [id, observer] : observers_) {
            observers.push_back(observer);
        }
    }
    // Outside the lock: an observer reads the session.
    for (const auto& observer : observers) {
        (*observer)();
    }
}

} // namespace carrowen
