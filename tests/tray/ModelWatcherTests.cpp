// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// The model's announcements reach the interface thread, and stop with their receiver.

#include "app/tray/ModelWatcher.h"
#include "tests/model/ModelFixture.h"

#include <QCoreApplication>
#include <QTest>
#include <QThread>

#include <atomic>
#include <thread>

namespace carrowen::modeltest {
namespace {

// Checks that a ModelWatcher built on a shared CarrowenModel turns changes made on other threads
// into `changed` signals on the interface thread, and that a deleted watcher receives none. The
// fixture builds a configured model and moves it into a shared pointer, since the watcher takes
// one. The first test makes two changes on a worker and expects one delivery that reads the final
// state. The second creates and deletes 200 watchers while a worker keeps changing the mode.
class ModelWatcherTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        createConfiguredModel();
        // `release` empties `model`, so from here on the tests reach the model only through
        // `shared`.
        shared = std::shared_ptr<CarrowenModel>(model.release());
    }
    std::shared_ptr<CarrowenModel> shared;
};

TEST_F(ModelWatcherTest, ChangesMadeOnAWorkerArriveOnTheInterfaceThread) {
    ModelWatcher watcher(shared);
    std::vector<AutoMode> seen;
    QThread* deliveredOn = nullptr;
    QObject::connect(&watcher, &ModelWatcher::changed, [&] {
        deliveredOn = QThread::currentThread();
        seen.push_back(shared->autoMode());
    });
    std::thread worker([this] {
        shared->setAutoMode(AutoMode::ask);
        shared->setAutoMode(AutoMode::automatic);
    });
    worker.join();
    // The worker has joined but no events have been processed yet, so an empty list shows the
    // delivery was queued rather than run on the worker.
    EXPECT_TRUE(seen.empty()) << "nothing is delivered on the worker";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !seen.empty(); }, 2000));
    EXPECT_EQ(deliveredOn, QCoreApplication::instance()->thread());
    EXPECT_EQ(seen.back(), AutoMode::automatic) << "the delivery reads the latest state";
    EXPECT_EQ(seen.size(), 1u) << "a burst arrives as one signal";

    shared->setAutoMode(AutoMode::off);
    ASSERT_TRUE(QTest::qWaitFor([&] { return seen.size() == 2; }, 2000));
    EXPECT_EQ(seen.back(), AutoMode::off);
}

TEST_F(ModelWatcherTest, AWatcherThatIsGoneHearsNothingWhileAWorkerKeepsChanging) {
    std::atomic<bool> stop{false};
    std::thread worker([&] {
        for (int i = 0; !stop; ++i) {
            shared->setAutoMode(i % 2 == 0 ? AutoMode::ask : AutoMode::off);
        }
    });
    int delivered = 0;
    for (int round = 0; round < 200; ++round) {
        auto* watcher = new ModelWatcher(shared);
        QObject::connect(watcher, &ModelWatcher::changed, [&] { ++delivered; });
        // Only even rounds process events, so some watchers are deleted after their deliveries ran
        // and others with deliveries still pending.
        if (round % 2 == 0) {
            QCoreApplication::processEvents();
        }
        delete watcher; // with deliveries possibly queued for it
    }
    stop = true;
    worker.join();
    // Rounds that processed events may already have counted deliveries, so only growth after the
    // final drain counts as a failure.
    const int beforeDrain = delivered;
    QCoreApplication::processEvents();
    EXPECT_EQ(delivered, beforeDrain) << "no delivery reaches a deleted watcher";
}

} // namespace
} // namespace carrowen::modeltest
