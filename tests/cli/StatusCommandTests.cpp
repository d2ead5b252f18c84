// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/cli/RouterWorld.h"
#include "tests/support/BufferConsole.h"
#include "tests/support/JSONMember.h"

#include <gtest/gtest.h>

namespace carrowen::testing {
namespace {

TEST(StatusCommand, ExitStatusTellsHowFarTheConnectionGoes) {
    RouterWorld world;
    world.addRouter();
    // Giving the router an upstream network makes status exit 0 and name that network.
    world.router.setConnected("Hotel Ponte");
    const auto online = world.run({"status"});
    EXPECT_EQ(online.status, 0) << online.out << online.err;
    EXPECT_NE(online.out.find("Hotel Ponte"), std::string::npos) << online.out;

    const auto json = world.run({"status", "--json"});
    EXPECT_EQ(json.status, 0);
    EXPECT_EQ(jsonMember(json.out, "online"), "true");
    EXPECT_EQ(jsonMember(json.out, "router.state"), R"("status")");
    EXPECT_EQ(jsonMember(json.out, "router.upstream"), R"("Hotel Ponte")");
    // "network" is expected to be JSON null in this run.
    EXPECT_EQ(jsonMember(json.out, "network"), "null");

    // Once the simulator is stopped, the router cannot be reached: exit status 4 and state
    // "unreachable".
    world.router.stop();
    const auto unreachable = world.run({"status", "--json"});
    EXPECT_EQ(unreachable.status, 4) << unreachable.out;
    EXPECT_EQ(jsonMember(unreachable.out, "router.state"), R"("unreachable")");
}

TEST(StatusCommand, NotOnlineWhileTheRouterIsIdle) {
    RouterWorld world;
    world.addRouter();
    // Without setConnected the router stays idle, and status exits 3.
    const auto run = world.run({"status"});
    EXPECT_EQ(run.status, 3) << run.out << run.err;
}

TEST(StatusCommand, WatchShowsEachChangeUntilCtrlC) {
    RouterWorld world;
    world.addRouter();
    BufferConsole* console = nullptr;
    CommandSetup setup;
    // prepare hands over the run's console, and the hook below ignores calls until it has one.
    // currentNetwork calls serve as a clock: the 3rd connects the router, and the 6th interrupts
    // as Ctrl-C would, which ends the watch with status 0.
    setup.prepare = [&console](BufferConsole& prepared) { console = &prepared; };
    int reads = 0;
    world.platform->onCall = [&](const FakeWiFiPlatform::Call& call) {
        if (call.kind != FakeWiFiPlatform::Call::Kind::currentNetwork || console == nullptr) {
            return;
        }
        ++reads;
        if (reads == 3) {
            world.router.setConnected("Hotel Ponte");
        } else if (reads == 6) {
            console->interrupt();
        }
    };
    const auto run = world.run({"status", "--watch"}, {}, setup);
    // The hook captures locals by reference, so it is cleared before they go out of scope.
    world.platform->onCall = nullptr;
    EXPECT_EQ(run.status, 0) << run.err;
    // Idle first, then online; unchanged readings are not shown again.
    const auto first = run.out.find("Router Beryl");
    ASSERT_NE(first, std::string::npos) << run.out;
    const auto second = run.out.find("Router Beryl", first + 1);
    ASSERT_NE(second, std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("Router Beryl", second + 1), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Hotel Ponte", second), std::string::npos) << run.out;
}

} // namespace
} // namespace carrowen::testing
