// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/cli/RouterWorld.h"
#include "tests/support/EnvironmentSetting.h"
#include "tests/support/JSONMember.h"

#include <gtest/gtest.h>

namespace carrowen::testing {
namespace {

// `carrowen open LINK` over the simulated router; the laptop is on the hotel's network,
// whose password the keyring knows.
class OpenCommand : public ::testing::Test {
protected:
    // Before each test, the computer is on a secured "Hotel Ponte" whose password the fake
    // platform holds. Opened links are recorded instead of shown.
    void SetUp() override {
        world.platform->network =
            CurrentNetwork{"Hotel Ponte", CurrentNetwork::Security::secured, std::nullopt, -50};
        world.platform->passwords["Hotel Ponte"] = "ponte-2024";
        setup.openURL = [this](const std::string& url) {
            opened.push_back(url);
            return true;
        };
    }

    void useTunnel() {
        world.router.setVPNMode(tools::GLiNetSimulator::VPNMode::unified);
        world.router.setTunnels({JSONValue::object(
            {{"tunnel_id", 7}, {"name", "Home"}, {"enabled", false}, {"status", 0}})});
    }

    RouterWorld world;
    // runtime comes after world because its initializer reads world.directory.
    EnvironmentSetting runtime{"XDG_RUNTIME_DIR", world.directory.path().string()};
    CommandSetup setup;
    std::vector<std::string> opened;
};

TEST_F(OpenCommand, LinksThatAreNotOursChangeNothing) {
    world.addRouter();
    // Each link is refused with status 2: a capitalised scheme, an added query, a capitalised
    // host, a missing "//", an unknown host, another scheme, a bare trailing "?", and the empty
    // string.
    for (const std::string link :
         {"Carrowen://handoff", "carrowen://handoff?x=1", "carrowen://Handoff", "carrowen:handoff",
          "carrowen://settings", "https://handoff", "carrowen://panel?", ""}) {
        const auto run = world.run({"open", link}, {}, setup);
        EXPECT_EQ(run.status, 2) << link;
        EXPECT_NE(run.err.find("is not a Carrowen link"), std::string::npos) << run.err;
    }
    // The refusal also comes as the JSON error "notALink". No handoff reached the router and
    // nothing was opened.
    const auto json = world.run({"open", "CARROWEN://vpn/off", "--json"});
    EXPECT_EQ(json.status, 2);
    EXPECT_EQ(jsonMember(json.out, "error"), R"("notALink")");
    EXPECT_FALSE(world.router.lastConnect()) << "a handoff started";
    EXPECT_TRUE(opened.empty());
}

TEST_F(OpenCommand, OnlyALastComponentOfExactlyOffSwitchesTheVPNOff) {
    world.addRouter();
    useTunnel();
    // Each link turns the tunnel the other way from the one before.
    const std::pair<const char*, const char*> cases[] = {
        {"carrowen://vpn/on", "true"},     {"carrowen://vpn/off", "false"},
        {"carrowen://vpn/OFF", "true"},    {"carrowen://vpn/off/", "false"},
        {"carrowen://vpn", "true"},        {"carrowen://vpn/x/off", "false"},
        {"carrowen://vpn/off/on", "true"},
    };
    // The tunnel starts disabled. "on" gives true, "off" gives false, and "OFF" is not off, so it
    // gives true. "off/" gives false, so a trailing slash still counts as off. A bare "vpn" gives
    // true, "x/off" gives false, and "off/on" gives true.
    for (const auto& [link, on] : cases) {
        const auto run = world.run({"open", link, "--json"});
        EXPECT_EQ(run.status, 0) << link << run.err;
        EXPECT_EQ(jsonMember(run.out, "on"), on) << link;
    }
    // A failed switch fails as `vpn` does: no tunnel on the router.
    world.router.setTunnels({});
    // With the tunnels cleared, the link fails just as vpn on does.
    const auto failed = world.run({"open", "carrowen://vpn/on"});
    EXPECT_EQ(failed.status, 1);
    EXPECT_NE(failed.err.find("no VPN on the router"), std::string::npos) << failed.err;
}

TEST_F(OpenCommand, AHandoffLinkHandsThisComputersNetworkOver) {
    world.addRouter();
    // The handoff link uses the current network and its saved password, so the router receives
    // "ponte-2024".
    const auto run = world.run({"open", "carrowen://handoff", "--json"});
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(jsonMember(run.out, "outcome"), R"("succeeded")");
    ASSERT_TRUE(world.router.lastConnect());
    EXPECT_EQ((*world.router.lastConnect())["key"]->asString(), "ponte-2024");

    // On no network there is nothing to hand over, and the link says so.
    world.platform->network.reset();
    // With no current network, the link fails with status 1 and says so.
    const auto nothing = world.run({"open", "carrowen://handoff"});
    EXPECT_EQ(nothing.status, 1);
    EXPECT_NE(nothing.err.find("not on any Wi-Fi network"), std::string::npos) << nothing.err;
}

TEST_F(OpenCommand, BeforeARouterIsSetUpOnlyTheAdminPageOpens) {
    // Before any router is added, each of these links gives status 5 and points to "carrowen
    // router add".
    for (const std::string link :
         {"carrowen://handoff", "carrowen://vpn/on", "carrowen://vpn/off", "carrowen://open"}) {
        const auto run = world.run({"open", link}, {}, setup);
        EXPECT_EQ(run.status, 5) << link;
        EXPECT_NE(run.err.find("carrowen router add"), std::string::npos) << run.err;
    }
    EXPECT_FALSE(world.router.lastConnect());

    const auto panel = world.run({"open", "carrowen://panel", "--json"}, {}, setup);
    EXPECT_EQ(panel.status, 0) << panel.err;
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], "http://192.168.8.1/");
    EXPECT_EQ(jsonMember(panel.out, "opened"), R"("http://192.168.8.1/")");
}

TEST_F(OpenCommand, PanelAndOpenShowTheRouter) {
    world.addRouter();
    // Once a router is added, the page's link contains the router's host and is printed.
    const auto panel = world.run({"open", "carrowen://panel"}, {}, setup);
    EXPECT_EQ(panel.status, 0) << panel.err;
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_NE(opened[0].find(world.router.host()), std::string::npos) << opened[0];
    EXPECT_NE(panel.out.find(opened[0]), std::string::npos) << panel.out;
    // Without a browser to open it, the link fails.
    EXPECT_EQ(world.run({"open", "carrowen://panel"}).status, 1);

    const auto shown = world.run({"open", "carrowen://open"});
    const auto status = world.run({"status"});
    EXPECT_EQ(shown.status, status.status);
    EXPECT_NE(shown.out.find("Router Beryl: "), std::string::npos) << shown.out;
}

} // namespace
} // namespace carrowen::testing
