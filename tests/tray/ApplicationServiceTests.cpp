// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// One instance per session: the second one finds the name taken and hands its links over.

#include "app/tray/ApplicationService.h"

#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <future>

namespace carrowen {
namespace {

// A private session bus for the test, ended with it.
class PrivateBus : public ::testing::Test {
protected:
    void SetUp() override {
        daemon.start("dbus-daemon", {"--session", "--nofork", "--print-address=1"});
        ASSERT_TRUE(daemon.waitForStarted(5000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return daemon.canReadLine(); }, 5000));
        address = QString::fromUtf8(daemon.readLine()).trimmed();
        ASSERT_FALSE(address.isEmpty());
    }
    void TearDown() override {
        for (const auto& name : names) {
            QDBusConnection::disconnectFromBus(name);
        }
        daemon.terminate();
        daemon.waitForFinished(5000);
    }
    QDBusConnection connect(const QString& name) {
        names << name;
        return QDBusConnection::connectToBus(address, name);
    }

    QProcess daemon;
    QString address;
    QStringList names;
};

TEST_F(PrivateBus, ASecondInstanceFindsTheNameTakenAndForwardsItsLinks) {
    QDBusConnection first = connect("first");
    QDBusConnection second = connect("second");
    ASSERT_TRUE(first.isConnected());

    QObject running;
    auto* service = new ApplicationService(&running);
    ASSERT_TRUE(ApplicationService::claim(first, &running));

    QObject other;
    new ApplicationService(&other);
    EXPECT_FALSE(ApplicationService::claim(second, &other)) << "the name is taken";

    QSignalSpy opened(&service->requests(), &ApplicationRequests::openRequested);
    QSignalSpy activated(&service->requests(), &ApplicationRequests::activateRequested);
    // The forwarding call blocks its caller, as a second process does; here it runs beside
    // the event loop that serves the first instance.
    auto forwarded = std::async(std::launch::async, [&] {
        return ApplicationService::forward(second, {"carrowen://vpn/off", "carrowen://open"});
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return opened.count() == 1; }, 5000));
    EXPECT_TRUE(forwarded.get());
    EXPECT_EQ(opened.at(0).at(0).toStringList(),
              QStringList({"carrowen://vpn/off", "carrowen://open"}));

    auto plain =
        std::async(std::launch::async, [&] { return ApplicationService::forward(second, {}); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return activated.count() == 1; }, 5000));
    EXPECT_TRUE(plain.get());
}

TEST_F(PrivateBus, DesktopActionsArriveByName) {
    QDBusConnection bus = connect("app");
    QDBusConnection desktop = connect("desktop");
    QObject running;
    auto* service = new ApplicationService(&running);
    ASSERT_TRUE(ApplicationService::claim(bus, &running));
    QSignalSpy actions(&service->requests(), &ApplicationRequests::actionRequested);

    // As a desktop sends it for the entry's action: name, parameters, platform data.
    auto call = QDBusMessage::createMethodCall(ApplicationService::serviceName,
                                               ApplicationService::objectPath,
                                               ApplicationService::interfaceName, "ActivateAction");
    call << QString("vpn-off") << QVariantList() << QVariantMap();
    desktop.asyncCall(call);
    ASSERT_TRUE(QTest::qWaitFor([&] { return actions.count() == 1; }, 5000));
    EXPECT_EQ(actions.at(0).at(0).toString(), "vpn-off");
}

TEST_F(PrivateBus, ForwardingWithNoInstanceRunningFails) {
    QDBusConnection bus = connect("alone");
    EXPECT_FALSE(ApplicationService::forward(bus, {"carrowen://open"}));
}

} // namespace
} // namespace carrowen
