// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/demo/DemoPortal.h"

namespace carrowen {

const std::shared_ptr<DemoPortal>& DemoPortal::shared() {
    // Built once on the first call (the language makes this initialisation thread-safe) and
    // returned by reference, so every caller shares one portal.
    static const std::shared_ptr<DemoPortal> portal = std::make_shared<DemoPortal>();
    return portal;
}

bool DemoPortal::required() const {
    // Every getter and setter takes mutex_ for its one read or write, and no call holds it longer.
    std::lock_guard lock(mutex_);
    return required_;
}

void DemoPortal::setRequired(bool required) {
    std::lock_guard lock(mutex_);
    required_ = required;
}

bool DemoPortal::asksAfterHandoff() const {
    std::lock_guard lock(mutex_);
    return asksAfterHandoff_;
}

void DemoPortal::setAsksAfterHandoff(bool asks) {
    std::lock_guard lock(mutex_);
    asksAfterHandoff_ = asks;
}

} // namespace carrowen
