// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// The built carrowen-tray as the session runs it, against the private bus with the mocked
// NetworkManager, keyring and notification daemon: it ends cleanly when told to.

#include "tests/support/HostPeers.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <sys/wait.h>
#include <thread>

namespace carrowen::testing {
namespace {

constexpr const char* notifications = "org.freedesktop.Notifications";
constexpr const char* notificationsPath = "/org/freedesktop/Notifications";

size_t notifyCalls() {
    GVariant* reply =
        HostPeers::get().call(notifications, notificationsPath, "org.freedesktop.DBus.Mock",
                              "GetMethodCalls", g_variant_new("(s)", "Notify"), "(a(tav))");
    GVariant* calls = g_variant_get_child_value(reply, 0);
    const size_t count = g_variant_n_children(calls);
    g_variant_unref(calls);
    g_variant_unref(reply);
    return count;
}

bool nameOwned(const char* name) {
    GVariant* reply = HostPeers::get().call("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                            "org.freedesktop.DBus", "NameHasOwner",
                                            g_variant_new("(s)", name), "(b)");
    gboolean owned = FALSE;
    g_variant_get(reply, "(b)", &owned);
    g_variant_unref(reply);
    return owned;
}

TEST(TrayProcessTest, EndsWithSuccessOnTerminationSignals) {
    const std::pair<int, const char*> cases[] = {{SIGTERM, "SIGTERM"}, {SIGINT, "SIGINT"}};
    for (const auto& [signal, name] : cases) {
        SCOPED_TRACE(name);
        g_variant_unref(HostPeers::get().call(notifications, notificationsPath,
                                              "org.freedesktop.DBus.Mock", "ClearCalls", nullptr));
        // A first start of its own each time, so that it announces itself.
        const std::string home = HostPeers::get().scratch() + "/" + name;
        std::filesystem::create_directories(home + "/config");
        ChildProcess tray({CARROWEN_TRAY_PROGRAM},
                          {{"QT_QPA_PLATFORM", "offscreen"},
                           {"HOME", home},
                           {"XDG_CONFIG_HOME", home + "/config"},
                           {"XDG_RUNTIME_DIR", HostPeers::get().scratch() + "/run"}},
                          std::nullopt, false, home + "/tray.log");

        // Up and running: it holds its name and, with no tray here, has said so in a
        // notification from its event loop.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while ((!nameOwned("com.quillmere.carrowen") || notifyCalls() == 0) &&
               std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        ASSERT_TRUE(nameOwned("com.quillmere.carrowen"));
        ASSERT_GT(notifyCalls(), 0u);

        const auto status = tray.terminate(signal);
        ASSERT_TRUE(status.has_value()) << "still running 10 s after " << name;
        EXPECT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status);
        EXPECT_EQ(WEXITSTATUS(*status), 0);
        EXPECT_FALSE(nameOwned("com.quillmere.carrowen"));
    }
}

} // namespace
} // namespace carrowen::testing
