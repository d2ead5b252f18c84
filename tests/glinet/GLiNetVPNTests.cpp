// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/glinet/GLiNetFixture.h"

#include <algorithm>

using namespace carrowen;
using namespace carrowen::testing;
using State = VPNStatus::State;

namespace {
// useTunnels switches the simulator to the unified interface with the given list. sent checks
// whether a method, or an "object.method" call, was received.
class GLiNetVPN : public GLiNetFixture {
protected:
    void useTunnels(JSONValue::Array tunnels) {
        router->setVPNMode(Router::VPNMode::unified);
        router->setTunnels(std::move(tunnels));
    }
    bool sent(const std::string& key) const {
        auto keys = received();
        return std::find(keys.begin(), keys.end(), key) != keys.end();
    }
};

VPNStatus status(State state, std::optional<std::string> name = std::nullopt,
                 std::optional<std::string> address = std::nullopt) {
    return VPNStatus{state, std::move(name), std::move(address)};
}
} // namespace

// Tunnel 7 is enabled, so it is reported and switched, not tunnel 1.
TEST_F(GLiNetVPN, TheSwitchedOnTunnelIsChosenAndSwitched) {
    useTunnels({JSONValue::object(
                    {{"tunnel_id", 1}, {"name", "Office"}, {"enabled", false}, {"status", 0}}),
                JSONValue::object({{"tunnel_id", 7},
                                   {"name", "Home"},
                                   {"enabled", true},
                                   {"status", 1},
                                   {"ipv4", "10.8.0.2"}})});
    auto client = makeClient();
    EXPECT_EQ(client->vpnStatus(), status(State::on, "Home", "10.8.0.2"));

    const VPNStatus after = client->setVPN(false);
    EXPECT_EQ(router->paramsOf("vpn-client.set_tunnel"),
              std::vector<JSONValue>{JSONValue::object({{"enabled", false}, {"tunnel_id", 7}})});
    // Both tunnels are off now: the first one is reported.
    EXPECT_EQ(after, status(State::off, "Office"));
}

// State rules, traced from the cases. Status 1 (or "1") is on whatever enabled says. Status 2 is
// connecting. Status 0 is connecting when enabled is truthy ("yes") and off when it is "off".
// Status 9, or no members at all, is off.
TEST_F(GLiNetVPN, UnifiedEntriesReadAsTheirState) {
    struct Case {
        JSONValue entry;
        State expected;
    };
    const Case cases[] = {
        {JSONValue::object({{"enabled", "yes"}, {"status", 0}}), State::connecting},
        {JSONValue::object({{"enabled", true}, {"status", 2}}), State::connecting},
        {JSONValue::object({{"enabled", false}, {"status", 1}}), State::on},
        {JSONValue::object({{"enabled", false}, {"status", 2}}), State::connecting},
        {JSONValue::object({{"enabled", "off"}, {"status", 0}}), State::off},
        {JSONValue::object({{"enabled", 1}, {"status", "1"}}), State::on},
        {JSONValue::object({{"status", 2}}), State::connecting},
        {JSONValue::object({{"status", 9}}), State::off},
        {JSONValue::object({{"enabled", nullptr}, {"status", 1}}), State::on},
        {JSONValue::object({}), State::off},
    };
    router->setVPNMode(Router::VPNMode::unified);
    auto client = makeClient();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry.serialized());
        // Each case replaces the whole tunnel list with a single entry.
        router->setTunnels({c.entry});
        const auto vpn = client->vpnStatus();
        ASSERT_TRUE(vpn.has_value());
        EXPECT_EQ(vpn->state, c.expected);
    }
    // An entry that is not an object is off, with nothing to switch.
    router->setTunnels({"wg0"});
    EXPECT_EQ(client->vpnStatus(), status(State::off));
    // With no usable entry there is nothing to switch, so switching fails as vpnNotConfigured.
    EXPECT_EQ(errorOf([&] { client->setVPN(true); }), CarrowenError::vpnNotConfigured());
}

TEST_F(GLiNetVPN, APeerIDStandsInForAMissingTunnelID) {
    // The entry has no tunnel_id, so its peer_id 4 is sent as tunnel_id.
    useTunnels({JSONValue::object({{"peer_id", 4}, {"enabled", true}, {"status", 1}})});
    auto client = makeClient();
    // The switch reads the status itself when none was read yet.
    client->setVPN(false);
    // Sequence: sign-in, a status read to find the tunnel, the switch, then a fresh read for the
    // result.
    EXPECT_EQ(received(),
              (std::vector<std::string>{"challenge", "login", "vpn-client.get_status",
                                        "vpn-client.set_tunnel", "vpn-client.get_status"}));
    EXPECT_EQ(router->paramsOf("vpn-client.set_tunnel"),
              std::vector<JSONValue>{JSONValue::object({{"enabled", false}, {"tunnel_id", 4}})});
}

// An empty list means no VPN. Switching is refused before any set_tunnel is sent.
TEST_F(GLiNetVPN, AnEmptyTunnelListIsNoVPNAndNothingIsSwitched) {
    useTunnels({});
    auto client = makeClient();
    EXPECT_EQ(client->vpnStatus(), std::nullopt);
    EXPECT_EQ(errorOf([&] { client->setVPN(true); }), CarrowenError::vpnNotConfigured());
    EXPECT_FALSE(sent("vpn-client.set_tunnel"));
}

// The read that follows the switch lists no tunnels, yet the result is connecting, not none.
TEST_F(GLiNetVPN, SwitchingOnReportsConnectingWhenTheRouterShowsNoTunnelYet) {
    useTunnels({JSONValue::object({{"tunnel_id", 2}, {"enabled", false}, {"status", 0}})});
    auto client = makeClient();
    EXPECT_EQ(client->vpnStatus(), status(State::off));
    router->answerNextWithResult("vpn-client.get_status",
                                 JSONValue::object({{"status_list", JSONValue::Array{}}}));
    EXPECT_EQ(client->setVPN(true), status(State::connecting));
    EXPECT_EQ(router->paramsOf("vpn-client.set_tunnel"),
              std::vector<JSONValue>{JSONValue::object({{"enabled", true}, {"tunnel_id", 2}})});
}

// Legacy firmware: the WireGuard status is used. OpenVPN is never asked once WireGuard answers.
TEST_F(GLiNetVPN, OlderFirmwareFallsBackToWireGuard) {
    router->setVPNMode(Router::VPNMode::legacy);
    router->setWireGuardStatus(JSONValue::object(
        {{"group_id", 1}, {"peer_id", 3}, {"status", 1}, {"name", "Home"}, {"ipv4", "10.9.0.5"}}));
    auto client = makeClient();
    EXPECT_EQ(client->vpnStatus(), status(State::on, "Home", "10.9.0.5"));
    EXPECT_FALSE(sent("ovpn-client.get_status"));

    router->clearRequests();
    // Stopping sends wg-client.stop with an empty object, then re-reads through the unified
    // interface before WireGuard. The result keeps the name and address.
    EXPECT_EQ(client->setVPN(false), status(State::off, "Home", "10.9.0.5"));
    EXPECT_EQ(received(), (std::vector<std::string>{"wg-client.stop", "vpn-client.get_status",
                                                    "wg-client.get_status"}));
    EXPECT_EQ(router->paramsOf("wg-client.stop"), std::vector<JSONValue>{JSONValue::object({})});

    // Starting names the group and peer read from the status.
    client->setVPN(true);
    EXPECT_EQ(router->paramsOf("wg-client.start"),
              std::vector<JSONValue>{JSONValue::object({{"group_id", 1}, {"peer_id", 3}})});
}

// A WireGuard peer_id of 0 is no match, so OpenVPN is used. Its group_id "2" is sent as the number
// 2 in both start and stop.
TEST_F(GLiNetVPN, AWireGuardPeerZeroIsNoMatchAndOpenVPNIsTried) {
    router->setVPNMode(Router::VPNMode::legacy);
    router->setWireGuardStatus(JSONValue::object({{"group_id", 1}, {"peer_id", 0}, {"status", 1}}));
    router->setOpenVPNStatus(
        JSONValue::object({{"group_id", "2"}, {"client_id", 5}, {"status", 0}, {"name", "Work"}}));
    auto client = makeClient();
    EXPECT_EQ(client->vpnStatus(), status(State::off, "Work"));

    EXPECT_EQ(client->setVPN(true), status(State::on, "Work"));
    EXPECT_EQ(client->setVPN(false), status(State::off, "Work"));
    const JSONValue ids = JSONValue::object({{"group_id", 2}, {"client_id", 5}});
    EXPECT_EQ(router->paramsOf("ovpn-client.start"), std::vector<JSONValue>{ids});
    EXPECT_EQ(router->paramsOf("ovpn-client.stop"), std::vector<JSONValue>{ids});
    EXPECT_FALSE(sent("wg-client.start"));
}

// With no VPN interface at all, there is no status and switching is refused.
TEST_F(GLiNetVPN, ARouterWithoutVPNHasNoStatusAndCannotSwitch) {
    router->setVPNMode(Router::VPNMode::none);
    auto client = makeClient();
    EXPECT_EQ(client->vpnStatus(), std::nullopt);
    EXPECT_EQ(errorOf([&] { client->setVPN(true); }), CarrowenError::vpnNotConfigured());

    // Older interfaces that answer without a configuration count as none as well.
    router->setVPNMode(Router::VPNMode::legacy);
    // A legacy interface with no WireGuard configuration also reads as no VPN.
    router->setWireGuardStatus(std::nullopt);
    EXPECT_EQ(client->vpnStatus(), std::nullopt);
}

// When the unified interface refuses and neither older interface answers, both are tried and the
// unified interface's error is reported.
TEST_F(GLiNetVPN, AnotherRefusalOfTheUnifiedInterfaceIsReported) {
    useTunnels({JSONValue::object({{"tunnel_id", 1}, {"status", 1}})});
    auto client = makeClient();
    router->answerNextWithError("vpn-client.get_status",
                                JSONValue::object({{"code", -32602}, {"message", "Bad request"}}));
    EXPECT_EQ(errorOf([&] { client->vpnStatus(); }), CarrowenError::rpc(-32602, "Bad request"));
    EXPECT_TRUE(sent("wg-client.get_status"));
    EXPECT_TRUE(sent("ovpn-client.get_status"));

    // But when an older interface does answer, its status wins.
    router->setWireGuardStatus(JSONValue::object({{"group_id", 1}, {"peer_id", 2}, {"status", 2}}));
    router->answerNextWithError("vpn-client.get_status",
                                JSONValue::object({{"code", -32602}, {"message", "Bad request"}}));
    router->answerNextWithResult(
        "wg-client.get_status",
        JSONValue::object({{"group_id", 1}, {"peer_id", 2}, {"status", 2}}));
    EXPECT_EQ(client->vpnStatus(), status(State::connecting));
}

// VPN calls surface sign-in errors unchanged: a wrong password stays wrongRouterPassword, and a
// stopped router is reported as unreachable.
TEST_F(GLiNetVPN, SignInFailuresPassThrough) {
    useTunnels({JSONValue::object({{"tunnel_id", 1}, {"status", 1}})});
    EXPECT_EQ(errorOf([&] { makeClient("wrong")->vpnStatus(); }),
              CarrowenError::wrongRouterPassword());
    router->stop();
    EXPECT_EQ(errorOf([&] { makeClient()->setVPN(true); }),
              CarrowenError::routerUnreachable("127.0.0.1"));
}
