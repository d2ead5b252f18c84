// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// Work posted to an object from other threads runs on the object's thread, and never once
// the object is gone.

#include "app/tray/ObjectMailbox.h"

#include <QCoreApplication>
#include <QObject>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace carrowen {
namespace {

// An object that closes its mailbox on its way out, as the watchers do.
class Receiver : public QObject {
public:
    Receiver() : mailbox(ObjectMailbox::make(this)) {}
    ~Receiver() override { mailbox->close(); }
    std::shared_ptr<ObjectMailbox> mailbox;
};

TEST(ObjectMailbox, WorkFromAnotherThreadRunsOnTheObjectsThread) {
    Receiver receiver;
    QThread* ranOn = nullptr;
    std::thread worker([mailbox = receiver.mailbox, &ranOn] {
        mailbox->post([&ranOn] { ranOn = QThread::currentThread(); });
    });
    worker.join();
    EXPECT_EQ(ranOn, nullptr) << "not on the posting thread";
    ASSERT_TRUE(QTest::qWaitFor([&] { return ranOn != nullptr; }, 2000));
    EXPECT_EQ(ranOn, QCoreApplication::instance()->thread());
}

TEST(ObjectMailbox, NothingRunsOnceTheObjectIsGone) {
    auto receiver = std::make_unique<Receiver>();
    auto mailbox = receiver->mailbox;
    int ran = 0;
    std::thread early([mailbox, &ran] { mailbox->post([&ran] { ++ran; }); });
    early.join();
    receiver.reset(); // with that work still queued
    std::thread late([mailbox, &ran] { mailbox->post([&ran] { ++ran; }); });
    late.join();
    QCoreApplication::processEvents();
    QTest::qWait(20);
    EXPECT_EQ(ran, 0);
}

} // namespace
} // namespace carrowen
