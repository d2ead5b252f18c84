// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/tray/ReplyChannel.h"

#include <QMetaObject>
#include <QObject>

namespace carrowen {

ReplyChannel::ReplyChannel(QObject* receiver) : link_(std::make_shared<Link>()) {
    link_->receiver = receiver;
}

ReplyChannel::~ReplyChannel() {
    std::lock_guard lock(link_->mutex);
    link_->receiver = nullptr;
}

void ReplyChannel::Sender::post(std::function<void()> reply) const {
    std::lock_guard lock(link_->mutex);
    if (link_->receiver != nullptr) {
        // A queued call dies with its receiver if that goes before the call runs.
        QMetaObject::invokeMethod(link_->receiver, std::move(reply), Qt::QueuedConnection);
    }
}

} // namespace carrowen
