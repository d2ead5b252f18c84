// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/support/MockNotificationDaemon.h"

#include "tests/support/HostPeers.h"

#include <chrono>
#include <thread>

namespace carrowen::testing {

namespace {
// Where python3-dbusmock's notification daemon answers; `mockInterface` is dbusmock's own control
// interface, used here only to read and clear the calls it recorded.
constexpr const char* busName = "org.freedesktop.Notifications";
constexpr const char* path = "/org/freedesktop/Notifications";
constexpr const char* mockInterface = "org.freedesktop.DBus.Mock";

// dbusmock hands each recorded argument boxed in a variant ("av"), so this takes child `index`,
// unboxes it and copies out the string; both references it took are dropped, and `args` stays
// owned by the caller.
std::string textAt(GVariant* args, gsize index) {
    GVariant* boxed = g_variant_get_child_value(args, index);
    GVariant* value = g_variant_get_variant(boxed);
    std::string result = g_variant_get_string(value, nullptr);
    g_variant_unref(value);
    g_variant_unref(boxed);
    return result;
}

// The same unboxing for a string-array argument, such as the Notify actions; an empty array gives
// an empty vector.
std::vector<std::string> stringsAt(GVariant* args, gsize index) {
    std::vector<std::string> result;
    GVariant* boxed = g_variant_get_child_value(args, index);
    GVariant* list = g_variant_get_variant(boxed);
    for (gsize i = 0; i < g_variant_n_children(list); ++i) {
        GVariant* item = g_variant_get_child_value(list, i);
        result.emplace_back(g_variant_get_string(item, nullptr));
        g_variant_unref(item);
    }
    g_variant_unref(list);
    g_variant_unref(boxed);
    return result;
}

// GetMethodCalls returns one (timestamp, arguments) pair per Notify call received since the last
// ClearCalls, in order; child 1 of each pair is the argument list.
std::vector<MockNotificationDaemon::Notification> received() {
    std::vector<MockNotificationDaemon::Notification> found;
    GVariant* reply = HostPeers::get().call(busName, path, mockInterface, "GetMethodCalls",
                                            g_variant_new("(s)", "Notify"), "(a(tav))");
    GVariant* calls = g_variant_get_child_value(reply, 0);
    for (gsize i = 0; i < g_variant_n_children(calls); ++i) {
        GVariant* call = g_variant_get_child_value(calls, i);
        GVariant* args = g_variant_get_child_value(call, 1);
        // Notify(app_name, replaces_id, app_icon, summary, body, actions, hints, timeout)
        found.push_back({textAt(args, 3), textAt(args, 4), stringsAt(args, 5)});
        g_variant_unref(args);
        g_variant_unref(call);
    }
    g_variant_unref(calls);
    g_variant_unref(reply);
    return found;
}
} // namespace

// ClearCalls returns an empty reply, released at once.
void MockNotificationDaemon::clear() {
    g_variant_unref(HostPeers::get().call(busName, path, mockInterface, "ClearCalls", nullptr));
}

std::vector<MockNotificationDaemon::Notification>
MockNotificationDaemon::notifications(std::size_t count) {
    auto found = received();
    // Polls every 20 ms, 250 times at most, so about five seconds; it returns what it has then,
    // which may be fewer than `count`, or more when more arrived.
    for (int attempt = 0; attempt < 250 && found.size() < count; ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        found = received();
    }
    return found;
}

} // namespace carrowen::testing
