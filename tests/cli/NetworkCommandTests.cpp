// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/cli/RouterWorld.h"
#include "tests/support/JSONMember.h"

#include <gtest/gtest.h>

namespace carrowen::testing {
namespace {

// Every test starts with one router added to the world.
class NetworkCommands : public ::testing::Test {
protected:
    void SetUp() override { world.addRouter(); }
    RouterWorld world;
};

TEST_F(NetworkCommands, NearbyListsTheStrongestFirst) {
    // Only the order of the names is checked, not their signal values.
    const auto run = world.run({"nearby", "--json"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(jsonMember(run.out, "nearby.0"), R"("Hotel Ponte")");
    EXPECT_EQ(jsonMember(run.out, "nearby.1"), R"("Piazza Free WiFi")");
}

TEST_F(NetworkCommands, UseAndForgetASavedNetwork) {
    // Two saved networks; the list shows them in the order they were set.
    world.router.setSavedNetworks({{"Hotel Ponte", "ponte-2024"}, {"Cafe", "espresso"}});
    const auto listed = world.run({"networks", "--json"});
    ASSERT_EQ(listed.status, 0) << listed.err;
    EXPECT_EQ(jsonMember(listed.out, "saved.0.ssid"), R"("Hotel Ponte")");

    world.router.setConnectReads(1);
    // use asks the router to connect; setConnectReads(1) just before lets the connect complete
    // within the run.
    const auto used = world.run({"use", "Hotel Ponte"});
    EXPECT_EQ(used.status, 0) << used.out << used.err;
    EXPECT_NE(used.out.find("Hotel Ponte"), std::string::npos) << used.out;

    // Forgetting "Cafe" must leave exactly one saved network on the router, "Hotel Ponte".
    const auto forgotten = world.run({"forget", "Cafe"});
    EXPECT_EQ(forgotten.status, 0) << forgotten.err;
    ASSERT_EQ(world.router.savedNetworks().size(), 1u);
    EXPECT_EQ(world.router.savedNetworks()[0].ssid, "Hotel Ponte");
}

TEST_F(NetworkCommands, RecentNetworksTellWhenTheRouterWasLastOnThem) {
    // The model's clock, moved by hand between runs.
    auto now = std::chrono::system_clock::now();
    // The program's pieces are rebuilt for each run with a clock that reads now by reference.
    // Moving now between runs therefore moves the program's time.
    CommandSetup setup;
    setup.pieces = [this, &now] {
        auto pieces = world.pieces();
        pieces.time.now = [&now] { return now; };
        return pieces;
    };
    // With the router on "Hotel Ponte", the listing says it is on it now.
    world.router.setConnected("Hotel Ponte");
    const auto present = world.run({"networks"}, {}, setup);
    ASSERT_EQ(present.status, 0) << present.err;
    EXPECT_NE(present.out.find("Used recently:\n  Hotel Ponte · the router is on it now\n"),
              std::string::npos)
        << present.out;

    // Out of reach, the router's last upstream and its date are what the next runs know.
    world.router.stop();
    // Three hours after the first run, both the text and the JSON "when" field say "3 hours ago".
    // This is taken from what the earlier run recorded, because the router is stopped.
    now += std::chrono::hours(3);
    const auto later = world.run({"networks"}, {}, setup);
    ASSERT_EQ(later.status, 0) << later.err;
    EXPECT_NE(later.out.find("  Hotel Ponte · last on the router 3 hours ago\n"), std::string::npos)
        << later.out;
    // The JSON form gives the recent list and the last upstream, marked online, in the same run
    // state.
    const auto json = world.run({"networks", "--json"}, {}, setup);
    EXPECT_EQ(jsonMember(json.out, "recent.0"), R"("Hotel Ponte")");
    EXPECT_EQ(jsonMember(json.out, "lastRouter.ssid"), R"("Hotel Ponte")");
    EXPECT_EQ(jsonMember(json.out, "lastRouter.online"), "true");
    EXPECT_EQ(jsonMember(json.out, "lastRouter.when"), R"("3 hours ago")");
}

TEST_F(NetworkCommands, SettingsOfTheModelLastBetweenRuns) {
    // ignore and unignore are each read back by a separate run, so the setting is stored between
    // runs.
    EXPECT_EQ(world.run({"ignore", "Piazza Free WiFi"}).status, 0);
    EXPECT_EQ(jsonMember(world.run({"networks", "--json"}).out, "ignored.0"),
              R"("Piazza Free WiFi")");
    EXPECT_EQ(world.run({"unignore", "Piazza Free WiFi"}).status, 0);
    // The test expects jsonMember to give "(missing)" once no ignored entry is left.
    EXPECT_EQ(jsonMember(world.run({"networks", "--json"}).out, "ignored.0"), "(missing)");

    // Each mode is echoed back as a JSON string, for example "off" becomes "\"off\"".
    for (const std::string mode : {"automatic", "off", "ask"}) {
        const auto run = world.run({"auto", mode, "--json"});
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(jsonMember(run.out, "auto"), "\"" + mode + "\"");
    }
    // An unknown mode and use without a network name both give status 2.
    EXPECT_EQ(world.run({"auto", "sometimes"}).status, 2);
    EXPECT_EQ(world.run({"use"}).status, 2);
}

TEST_F(NetworkCommands, VPNOnOffAndStatus) {
    // With no tunnel on the router, vpn on fails with status 1. Its message does not mention
    // handing a network over.
    const auto none = world.run({"vpn", "on"});
    EXPECT_EQ(none.status, 1);
    EXPECT_NE(none.err.find("no VPN on the router"), std::string::npos) << none.err;
    EXPECT_EQ(none.err.find("hand over"), std::string::npos) << none.err;

    // A unified VPN with one disabled tunnel, id 7, lets on, status and off each succeed.
    world.router.setVPNMode(tools::GLiNetSimulator::VPNMode::unified);
    world.router.setTunnels({JSONValue::object(
        {{"tunnel_id", 7}, {"name", "Home"}, {"enabled", false}, {"status", 0}})});
    const auto on = world.run({"vpn", "on", "--json"});
    EXPECT_EQ(on.status, 0) << on.out << on.err;
    EXPECT_EQ(jsonMember(on.out, "on"), "true") << on.out;
    const auto status = world.run({"vpn", "status", "--json"});
    EXPECT_EQ(status.status, 0);
    EXPECT_EQ(jsonMember(status.out, "on"), "true") << status.out;
    const auto off = world.run({"vpn", "off"});
    EXPECT_EQ(off.status, 0) << off.err;
    EXPECT_NE(off.out.find("Router VPN: "), std::string::npos) << off.out;
}

TEST_F(NetworkCommands, SignInOpensThePageWithoutAShell) {
    std::vector<std::string> opened;
    CommandSetup setup;
    // The callback records the link and reports success instead of opening a browser.
    setup.openURL = [&opened](const std::string& url) {
        opened.push_back(url);
        return true;
    };
    const auto run = world.run({"signin"}, {}, setup);
    EXPECT_EQ(run.status, 0) << run.err;
    ASSERT_EQ(opened.size(), 1u);
    // The opened link is also printed for the user.
    EXPECT_NE(run.out.find(opened[0]), std::string::npos);

    // Without the recording callback the page is not opened, so the run gives status 1 and the
    // error "notOpened".
    const auto failed = world.run({"signin", "--json"});
    EXPECT_EQ(failed.status, 1);
    EXPECT_EQ(jsonMember(failed.out, "error"), R"("notOpened")");
}

} // namespace
} // namespace carrowen::testing
