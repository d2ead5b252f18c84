#include "app/platform/Notifier.h"
#include "tests/support/HostPeers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

using namespace carrowen;
using carrowen::testing::HostPeers;

namespace {

constexpr const char* busName = "org.freedesktop.Notifications";
constexpr const char* path = "/org/freedesktop/Notifications";

struct Notification {
    std::string summary;
    std::string body;
    std::vector<std::string> actions;
};

class NotifierTest : public ::testing::Test {
protected:
    void SetUp() override { mock("ClearCalls", nullptr); }

    static void mock(const char* method, GVariant* parameters) {
        g_variant_unref(
            HostPeers::get().call(busName, path, "org.freedesktop.DBus.Mock", method, parameters));
    }

    // The Notify calls the daemon has received, waiting until there are `count`.
    static std::vector<Notification> notifications(size_t count) {
        std::vector<Notification> found;
        for (int attempt = 0; attempt < 250 && found.size() < count; ++attempt) {
            found.clear();
            GVariant* reply =
                HostPeers::get().call(busName, path, "org.freedesktop.DBus.Mock", "GetMethodCalls",
                                      g_variant_new("(s)", "Notify"), "(a(tav))");
            GVariant* calls = g_variant_get_child_value(reply, 0);
            for (gsize i = 0; i < g_variant_n_children(calls); ++i) {
                GVariant* call = g_variant_get_child_value(calls, i);
                GVariant* args = g_variant_get_child_value(call, 1);
                auto text = [&](gsize index) {
                    GVariant* boxed = g_variant_get_child_value(args, index);
                    GVariant* value = g_variant_get_variant(boxed);
                    std::string result = g_variant_get_string(value, nullptr);
                    g_variant_unref(value);
                    g_variant_unref(boxed);
                    return result;
                };
                Notification notification{text(3), text(4), {}};
                GVariant* boxed = g_variant_get_child_value(args, 5);
                GVariant* actions = g_variant_get_variant(boxed);
                for (gsize a = 0; a < g_variant_n_children(actions); ++a) {
                    GVariant* action = g_variant_get_child_value(actions, a);
                    notification.actions.emplace_back(g_variant_get_string(action, nullptr));
                    g_variant_unref(action);
                }
                g_variant_unref(actions);
                g_variant_unref(boxed);
                g_variant_unref(args);
                g_variant_unref(call);
                found.push_back(notification);
            }
            g_variant_unref(calls);
            g_variant_unref(reply);
            if (found.size() < count) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        }
        return found;
    }

    // What the daemon sends when the user clicks notification `id` (ids count from 1).
    static void invoke(guint32 id, const char* key) {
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
    notifier.post("«Hotel» asks you to sign in again",
                  "Click here to open the hotel's sign-in page.",
                  std::string(Notifier::hotelLogin));
    const auto sent = notifications(1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].summary, "«Hotel» asks you to sign in again");
    EXPECT_EQ(sent[0].body, "Click here to open the hotel's sign-in page.");
    ASSERT_FALSE(sent[0].actions.empty());
    EXPECT_EQ(sent[0].actions[0], "default");

    invoke(1, "default");
    std::unique_lock lock(mutex);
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
    EXPECT_EQ(sent[1].summary, "Caf\xef\xbf\xbd name that is not UTF-8");

    // The daemon numbers notifications on from the earlier test's.
    for (guint32 id = 1; id <= 3; ++id) {
        invoke(id, "default");
    }
    notifier.post("Last", "seen after the clicks", std::string(Notifier::hotelLogin));
    notifications(3);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::lock_guard lock(mutex);
    EXPECT_TRUE(invoked.empty());
}
