// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/tray/ModelWatcher.h"

#include "core/model/CarrowenModel.h"

#include <QMetaObject>

namespace carrowen {

ModelWatcher::ModelWatcher(std::shared_ptr<CarrowenModel> model, QObject* parent)
    : QObject(parent), model_(std::move(model)), link_(std::make_shared<Link>()) {
    link_->target = this;
    observation_ = model_->observe([link = link_](ModelField) {
        // One queued delivery at a time: it reads the whole state, so later changes made
        // before it runs are seen by it.
        if (link->posted.exchange(true)) {
            return;
        }
        std::lock_guard lock(link->mutex);
        if (link->target != nullptr) {
            // Posting is safe from any thread; a posted call dies with its receiver.
            QMetaObject::invokeMethod(link->target, &ModelWatcher::deliver, Qt::QueuedConnection);
        }
    });
}

ModelWatcher::~ModelWatcher() {
    observation_.cancel();
    std::lock_guard lock(link_->mutex);
    link_->target = nullptr;
}

void ModelWatcher::deliver() {
    link_->posted.store(false);
    emit changed();
}

} // namespace carrowen
