// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/platform/Notifier.h"
#include "tests/support/HostPeers.h"
#include "tests/support/MockNotificationDaemon.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

using namespace carrowen;
using carrowen::testing::HostPeers;
using carrowen::testing::MockNotificationDaemon;

namespace {

// Bus name and object path of the mock notification daemon, used to drive it through its mock
// interface.
constexpr const char* busName = "org.freedesktop.Notifications";
constexpr const char* path = "/org/freedesktop/Notifications";

class NotifierTest : public ::testing::Test {
protected:
    void SetUp() override { MockNotificationDaemon::clear(); }

    // Calls a method of org.freedesktop.DBus.Mock on the daemon and drops the reply unread.
    static void mock(const char* method, GVariant* parameters) {
        g_variant_unref(
            HostPeers::get().call(busName, path, "org.freedesktop.DBus.Mock", method, parameters));
    }

    static std::vector<MockNotificationDaemon::Notification> notifications(size_t count) {
        return MockNotificationDaemon::notifications(count);
    }

    // What the daemon sends when the user clicks notification `id` (ids count from 1).
    static void invoke(guint32 id, const char* key) {
        // The signal arguments form an array of variants, the notification id and the action key,
        // matching the "us" signature given to EmitSignal.
        GVariantBuilder args;
        g_variant_builder_init(&args, G_VARIANT_TYPE("av"));
        g_variant_builder_add(&args, "v", g_variant_new_uint32(id));
        g_variant_builder_add(&args, "v", g_variant_new_string(key));
        mock("EmitSignal", g_variant_new("(sssav)", "org.freedesktop.Notifications",
                                         "ActionInvoked", "us", &args));
    }

    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> invoked;

    // The handler appends each action under the mutex and wakes waiters, so the test thread can
    // wait for an action that arrives over D-Bus.
    Notifier::ActionHandler recorder() {
        return [this](const std::string& action) {
            std::lock_guard lock(mutex);
            invoked.push_back(action);
            changed.notify_all();
        };
    }
};

} // namespace

TEST_F(NotifierTest, TheHotelLoginActionIsTheDefaultActionAndReachesTheApplication) {
    Notifier notifier(recorder());
    // Posting with the hotelLogin action must offer it under the key "default", so a click on the
    // body of the notification triggers it.
    notifier.post("«Hotel» asks you to sign in again",
                  "Click here to open the hotel's sign-in page.",
                  std::string(Notifier::hotelLogin));
    const auto sent = notifications(1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].summary, "«Hotel» asks you to sign in again");
    EXPECT_EQ(sent[0].body, "Click here to open the hotel's sign-in page.");
    ASSERT_FALSE(sent[0].actions.empty());
    EXPECT_EQ(sent[0].actions[0], "default");

    // Invoking id 1 with "default" must reach the handler as "hotelLogin", the action name given
    // to post, not the D-Bus key.
    invoke(1, "default");
    std::unique_lock lock(mutex);
    // Waits up to 5 s, since the signal arrives asynchronously.
    EXPECT_TRUE(changed.wait_for(lock, std::chrono::seconds(5), [&] { return !invoked.empty(); }));
    EXPECT_EQ(invoked, std::vector<std::string>{"hotelLogin"});
}

TEST_F(NotifierTest, ANotificationWithoutActionOffersNoneAndAnswersNoClick) {
    Notifier notifier(recorder());
    notifier.post("Online again", "The hotel accepted the sign-in.");
    notifier.post("Caf\xe9 name that is not UTF-8", "body");
    const auto sent = notifications(2);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_TRUE(sent[0].actions.empty());
    // The \xe9 byte is not valid UTF-8 and comes back as U+FFFD, whose UTF-8 form is EF BF BD,
    // while the rest of the summary is kept.
    EXPECT_EQ(sent[1].summary, "Caf\xef\xbf\xbd name that is not UTF-8");

    // The daemon numbers notifications on from the earlier test's.
    for (guint32 id = 1; id <= 3; ++id) {
        invoke(id, "default");
    }
    // Posting one more notification and waiting for it, plus 100 ms, gives the earlier click
    // signals time to reach the notifier before the check.
    notifier.post("Last", "seen after the clicks", std::string(Notifier::hotelLogin));
    notifications(3);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::lock_guard lock(mutex);
    // None of the clicked ids had an action, so the handler must never have run.
    EXPECT_TRUE(invoked.empty());
}
