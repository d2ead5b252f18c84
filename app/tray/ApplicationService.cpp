// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/tray/ApplicationService.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>

namespace carrowen {

// The object is exported before the name is requested, so a caller that finds the name can call it
// at once. If the name is refused, the object is unexported again.
bool ApplicationService::claim(QDBusConnection bus, QObject* application) {
    if (!bus.isConnected()) {
        return false;
    }
    // ExportAdaptors exports each adaptor attached to application, this one among them.
    if (!bus.registerObject(objectPath, application, QDBusConnection::ExportAdaptors)) {
        return false;
    }
    // Without queueing: a second instance learns at once that the name is taken.
    const auto reply =
        bus.interface()->registerService(serviceName, QDBusConnectionInterface::DontQueueService,
                                         QDBusConnectionInterface::DontAllowReplacement);
    // With DontQueueService a name already taken yields a reply other than ServiceRegistered, so a
    // second instance gets false immediately.
    if (!reply.isValid() || reply.value() != QDBusConnectionInterface::ServiceRegistered) {
        bus.unregisterObject(objectPath);
        return false;
    }
    return true;
}

bool ApplicationService::forward(QDBusConnection bus, const QStringList& links) {
    if (!bus.isConnected()) {
        return false;
    }
    QDBusMessage call;
    // Both methods end with an empty platform-data map, which the interface requires.
    if (links.isEmpty()) {
        call = QDBusMessage::createMethodCall(serviceName, objectPath, interfaceName, "Activate");
        call << QVariantMap();
    } else {
        call = QDBusMessage::createMethodCall(serviceName, objectPath, interfaceName, "Open");
        call << links << QVariantMap();
    }
    // Waits up to 5000 ms; an error reply or a timeout gives false.
    const QDBusMessage reply = bus.call(call, QDBus::Block, 5000);
    return reply.type() == QDBusMessage::ReplyMessage;
}

ApplicationService::ApplicationService(QObject* application) : QDBusAbstractAdaptor(application) {}

// platformData is ignored; each slot only re-emits the request on requests_.
void ApplicationService::Activate(const QVariantMap&) {
    emit requests_.activateRequested();
}

void ApplicationService::Open(const QStringList& uris, const QVariantMap&) {
    emit requests_.openRequested(uris);
}

void ApplicationService::ActivateAction(const QString& actionName, const QVariantList&,
                                        const QVariantMap&) {
    emit requests_.actionRequested(actionName);
}

} // namespace carrowen
