// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// carrowen-tray: the application in the desktop's tray. One instance per session: a second
// start hands its links to the running one over D-Bus and ends.

#include "app/assembly/Application.h"
#include "app/platform/NetworkManagerWiFi.h"
#include "app/platform/Notifier.h"
#include "app/platform/SecretServiceStore.h"
#include "app/tray/ApplicationService.h"
#include "app/tray/TerminationSignals.h"
#include "app/tray/TrayApplication.h"
#include "core/records/AppLanguage.h"
#include "core/settings/FilePreferences.h"

#include <QApplication>
#include <QDBusConnection>
#include <QMetaObject>
#include <QPointer>
#include <QSystemTrayIcon>

#include <cstdio>

using namespace carrowen;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("carrowen");
    QApplication::setApplicationDisplayName("Carrowen");
    QApplication::setDesktopFileName("com.quillmere.carrowen");
    // The application lives in the tray: closing its windows does not end it.
    QApplication::setQuitOnLastWindowClosed(false);
    AppLanguages::setCurrent(AppLanguages::resolve(AppLanguages::preferredFromEnvironment()));
    // Ended by the session or from a terminal: leave through the event loop, so that running
    // work is cancelled and waited for and everything is torn down in order.
    TerminationSignals termination;
    QObject::connect(
        &termination, &TerminationSignals::received, &app, [] { QCoreApplication::quit(); },
        Qt::QueuedConnection);

    // Links given on the command line (the desktop entry passes them as %u); the demo's
    // launch arguments begin with a dash and are read elsewhere.
    QStringList links;
    for (const QString& argument : app.arguments().mid(1)) {
        if (!argument.startsWith('-')) {
            links << argument;
        }
    }

    // The instance's front door on the session bus, claimed before anything else is built.
    QObject front;
    auto* service = new ApplicationService(&front);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!ApplicationService::claim(bus, &front)) {
        if (bus.isConnected()) {
            if (ApplicationService::forward(bus, links)) {
                return 0;
            }
            std::fprintf(stderr,
                         "carrowen-tray: another instance holds %s but does not "
                         "answer\n",
                         ApplicationService::serviceName);
            return 1;
        }
        std::fprintf(stderr, "carrowen-tray: no session bus; links and desktop actions will "
                             "not reach this instance\n");
    }

    QPointer<TrayApplication> application;
    auto notifier = std::make_shared<Notifier>([&application](const std::string& action) {
        // Clicking a notification: on the notifier's thread, so handed to the interface.
        if (action != Notifier::hotelLogin) {
            return;
        }
        QMetaObject::invokeMethod(qApp, [&application] {
            if (application) {
                application->openSignInPage();
            }
        });
    });

    auto wifi = std::make_shared<NetworkManagerWiFi>();
    Application::Pieces pieces;
    pieces.platform = wifi;
    pieces.preferences = std::make_shared<FilePreferences>(
        FilePreferences::defaultDirectory(), std::string(Application::preferencesDomain));
    pieces.secrets = std::make_shared<SecretServiceStore>(std::string(Application::secretService));
    auto model = Application::makeModel(std::move(pieces));

    TrayApplication tray(
        model,
        [notifier](const Announcement& announcement) {
            notifier->post(announcement.title, announcement.body, announcement.action);
        },
        QSystemTrayIcon::isSystemTrayAvailable());
    application = &tray;
    QObject::connect(&service->requests(), &ApplicationRequests::activateRequested, &tray,
                     &TrayApplication::activate);
    QObject::connect(&service->requests(), &ApplicationRequests::openRequested, &tray,
                     &TrayApplication::openLinks);
    QObject::connect(&service->requests(), &ApplicationRequests::actionRequested, &tray,
                     &TrayApplication::activateAction);

    tray.watchWiFi(wifi);
    tray.start();
    tray.openLinks(links);
    return app.exec();
}
