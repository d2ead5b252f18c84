// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/HandoffLock.h"
#include "tests/cli/RouterWorld.h"
#include "tests/support/BufferConsole.h"
#include "tests/support/EnvironmentSetting.h"
#include "tests/support/JSONMember.h"

#include <gtest/gtest.h>

namespace carrowen::testing {
namespace {

// Each test starts with one router added to the world.
class HandoffCommand : public ::testing::Test {
protected:
    void SetUp() override { world.addRouter(); }

    // world must be declared before runtime, because runtime's initializer reads world.directory
    // and members are initialized in declaration order.
    RouterWorld world;
    // Handoffs of these tests lock in a directory of their own.
    EnvironmentSetting runtime{"XDG_RUNTIME_DIR", world.directory.path().string()};
};

TEST_F(HandoffCommand, HandsANamedNetworkOverStepByStep) {
    // A small read count lets the connect finish. The failing tests below use 1000000 so that it
    // never does.
    world.router.setConnectReads(2);
    const auto run =
        world.run({"handoff", "--ssid", "Hotel Ponte", "--password-stdin"}, "ponte-2024\n");
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    // Without a terminal every step is a line of its own.
    EXPECT_NE(run.out.find("Step 2 of 4"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Step 3 of 4"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("✓ "), std::string::npos) << run.out;
    // The router received the piped password as "key", yet the output never contains it.
    EXPECT_EQ((*world.router.lastConnect())["key"]->asString(), "ponte-2024");
    EXPECT_EQ(run.out.find("ponte-2024"), std::string::npos);
}

TEST_F(HandoffCommand, ThisComputersNetworkWithItsSavedPassword) {
    // The computer is on a secured "Hotel Ponte" with a signal of -50. The fake platform also
    // holds its saved password, so no --ssid or stdin is needed.
    world.platform->network =
        CurrentNetwork{"Hotel Ponte", CurrentNetwork::Security::secured, std::nullopt, -50};
    world.platform->passwords["Hotel Ponte"] = "ponte-2024";
    const auto run = world.run({"handoff", "--json"});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(jsonMember(run.out, "outcome"), R"("succeeded")");
    EXPECT_EQ(jsonMember(run.out, "ssid"), R"("Hotel Ponte")");
}

TEST_F(HandoffCommand, ARouterThatNeverConnectsFails) {
    // The connect never completes, so the command gives up with status 1 and a message on stderr.
    world.router.setConnectReads(1000000);
    const auto run =
        world.run({"handoff", "--ssid", "Hotel Ponte", "--password-stdin"}, "ponte-2024\n");
    EXPECT_EQ(run.status, 1) << run.out;
    EXPECT_FALSE(run.err.empty());
}

TEST_F(HandoffCommand, CtrlCCancels) {
    // console stays null until prepare hands over the BufferConsole the command uses. From then
    // on, every platform call interrupts it, so the Ctrl-C arrives once the handoff talks to the
    // platform. Calls made before prepare are skipped by the null check.
    BufferConsole* console = nullptr;
    world.router.setConnectReads(1000000);
    CommandSetup setup;
    setup.prepare = [&console](BufferConsole& prepared) { console = &prepared; };
    world.platform->onCall = [&console](const FakeWiFiPlatform::Call&) {
        if (console != nullptr) {
            console->interrupt();
        }
    };
    const auto run =
        world.run({"handoff", "--ssid", "Hotel Ponte", "--password-stdin"}, "x\n", setup);
    // onCall captures the local console by reference, so it is cleared before the test's locals go
    // out of scope.
    world.platform->onCall = nullptr;
    EXPECT_EQ(run.status, 130) << run.out << run.err;
    EXPECT_NE(run.out.find("Cancelled."), std::string::npos) << run.out;
}

TEST_F(HandoffCommand, ASecondHandoffSaysOneIsRunning) {
    // The test process holds the handoff lock itself. The command then exits with status 6 and
    // never sends a connect to the router.
    auto held = cli::HandoffLock::acquire();
    ASSERT_TRUE(held.has_value());
    const auto run = world.run({"handoff", "--ssid", "Hotel Ponte", "--password-stdin"}, "x\n");
    EXPECT_EQ(run.status, 6);
    EXPECT_NE(run.err.find("already running"), std::string::npos) << run.err;
    EXPECT_TRUE(world.router.lastConnect() == std::nullopt);
}

TEST_F(HandoffCommand, NamesWithControlCharactersOrBrokenUTF8AreShownEscaped) {
    world.router.setConnectReads(1000000);
    // The name holds an escape byte and a byte that is not valid UTF-8. Neither raw byte may reach
    // either stream; both must appear as \x escapes in uppercase hex.
    const std::string name = "Evil\x1b[2J\xff";
    const auto run = world.run({"handoff", "--ssid", name, "--password-stdin"}, "secret\n");
    EXPECT_EQ(run.status, 1);
    const std::string shown = run.out + run.err;
    EXPECT_EQ(shown.find('\x1b'), std::string::npos) << shown;
    EXPECT_EQ(shown.find('\xff'), std::string::npos) << shown;
    EXPECT_NE(shown.find("Evil\\x1B[2J\\xFF"), std::string::npos) << shown;
}

TEST_F(HandoffCommand, NothingToHandOverOffWiFi) {
    // With no current network and no --ssid there is nothing to hand over, so the status is 1.
    const auto run = world.run({"handoff"});
    EXPECT_EQ(run.status, 1);
    EXPECT_FALSE(run.err.empty());
}

} // namespace
} // namespace carrowen::testing
