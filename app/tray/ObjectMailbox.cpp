// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/tray/ObjectMailbox.h"

#include <QMetaObject>
#include <QObject>

namespace carrowen {

std::shared_ptr<ObjectMailbox> ObjectMailbox::make(QObject* target) {
    return std::shared_ptr<ObjectMailbox>(new ObjectMailbox(target));
}

void ObjectMailbox::post(std::function<void()> work) {
    std::lock_guard lock(mutex_);
    if (target_ == nullptr) {
        return;
    }
    // Queued events die with their receiver; the second look covers a delivery that comes
    // while the receiver is half destroyed (its destructor closed the mailbox first).
    QMetaObject::invokeMethod(
        target_,
        [self = shared_from_this(), work = std::move(work)] {
            if (self->isOpen()) {
                work();
            }
        },
        Qt::QueuedConnection);
}

void ObjectMailbox::close() {
    std::lock_guard lock(mutex_);
    target_ = nullptr;
}

bool ObjectMailbox::isOpen() const {
    std::lock_guard lock(mutex_);
    return target_ != nullptr;
}

} // namespace carrowen
