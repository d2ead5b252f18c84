// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

namespace carrowen {

// What reaches the instance over D-Bus, as signals of the application's own (kept apart
// from the adaptor, whose signals would all appear on the bus).
class ApplicationRequests : public QObject {
    Q_OBJECT

signals:
    void activateRequested();
    void openRequested(const QStringList& links);
    // "hand-over", "vpn-on", "vpn-off": the desktop entry's actions.
    void actionRequested(const QString& actionName);
};

// The application's one instance per session, on the session bus under its application id
// with the desktop's org.freedesktop.Application interface: the desktop (a D-Bus activated
// launch, a link, a desktop action) and a second start reach the running instance here.
class ApplicationService : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")

public:
    static constexpr const char* serviceName = "com.quillmere.carrowen";
    static constexpr const char* objectPath = "/com/quillmere/carrowen";
    static constexpr const char* interfaceName = "org.freedesktop.Application";

    // Exports `application` (which owns the adaptor) on the bus and takes the service name.
    // False when another instance holds the name already (or the bus refuses).
    static bool claim(QDBusConnection bus, QObject* application);
    // Hands the links to the running instance (Open), or brings it up (Activate) when there
    // are none. False when no instance answered.
    static bool forward(QDBusConnection bus, const QStringList& links);

    explicit ApplicationService(QObject* application);

    ApplicationRequests& requests() { return requests_; }

public slots:
    void Activate(const QVariantMap& platformData);
    void Open(const QStringList& uris, const QVariantMap& platformData);
    void ActivateAction(const QString& actionName, const QVariantList& parameter,
                        const QVariantMap& platformData);

private:
    ApplicationRequests requests_;
};

} // namespace carrowen
