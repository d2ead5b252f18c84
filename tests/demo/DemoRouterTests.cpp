// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/demo/DemoPlatform.h"
#include "app/demo/DemoPortal.h"
#include "app/demo/DemoRouter.h"
#include "core/concurrency/Cancellation.h"
#include "core/drivers/glinet/GLiNetClient.h"
#include "core/records/CarrowenError.h"
#include "core/transport/TransportError.h"

#include <gtest/gtest.h>

#include <mutex>
#include <stop_token>

using namespace carrowen;

namespace {

// A demo router whose pauses are recorded instead of waited, and a GL.iNet client on it.
struct DemoRouterFixture : ::testing::Test {
    // Shared by the routers and platforms the fixture creates, so a connect can make the hotel ask
    // for a sign-in.
    std::shared_ptr<DemoPortal> portal = std::make_shared<DemoPortal>();
    // Every pause the router asks for is recorded here instead of slept. The mutex guards the
    // vector.
    std::vector<double> pauses;
    std::mutex pausesMutex;
    // Members are built in declaration order, so the portal, pause list and mutex exist before
    // makeRouter uses them.
    std::shared_ptr<DemoRouter> router = makeRouter(true);
    // A GL.iNet client with an empty host that speaks to the demo router directly, logging in as
    // root with "vela".
    GLiNetClient client{"", "root", "vela", router};

    // Creates a demo router with the given reachability. With many set, the router starts with the
    // eight saved networks instead of three. Its pauses go to the shared list.
    std::shared_ptr<DemoRouter> makeRouter(bool reachable, bool many = false) {
        return std::make_shared<DemoRouter>(reachable, many, portal, [this](double seconds) {
            std::lock_guard lock(pausesMutex);
            pauses.push_back(seconds);
        });
    }

    // One call as the client sends it, answered directly: the result member.
    JSONValue call(const std::string& object, const std::string& method,
                   std::optional<JSONValue> arguments = std::nullopt) {
        // The params array holds "vela", the object name, the method name and, only when given,
        // the arguments.
        JSONValue::Array params{JSONValue("vela"), JSONValue(object), JSONValue(method)};
        if (arguments) {
            params.push_back(*arguments);
        }
        const JSONValue request = JSONValue::object(
            {{"jsonrpc", "2.0"}, {"id", 1}, {"method", "call"}, {"params", JSONValue(params)}});
        // The serialized request goes straight to the router's answer function. The reply must be
        // JSON-RPC 2.0, and its result member is returned.
        const JSONValue answer = JSONValue::parse(router->answer(request.serialized()));
        EXPECT_EQ(answer["jsonrpc"]->asString(), "2.0");
        return *answer["result"];
    }
};

TEST_F(DemoRouterFixture, OutOfReachEveryCallTimesOutLikeARealRouter) {
    // Replaces the fixture's router with an unreachable one and builds a client on it.
    router = makeRouter(false);
    GLiNetClient unreachable{"", "root", "vela", router};
    try {
        // A raw post with a 5-second timeout fails with a timeout, not a refusal.
        router->post(R"({"method":"challenge"})", GLiNetClient::endpointFor(""), 5);
        FAIL() << "an unreachable router answered";
    } catch (const TransportError& error) {
        EXPECT_EQ(error.kind(), TransportError::Kind::timedOut);
    }
    EXPECT_FALSE(unreachable.isReachable(1.5));
    try {
        unreachable.repeaterStatus();
        FAIL() << "an unreachable router answered";
    } catch (const CarrowenError& error) {
        // Through the client, the timeout becomes the router-unreachable error naming the client's
        // display host.
        EXPECT_EQ(error, CarrowenError::routerUnreachable(unreachable.displayHost()));
    }

    // Joining the router's Wi-Fi through the laptop brings it in reach.
    DemoPlatform platform(router, true, false, portal);
    platform.join("GL-Beryl-AX", "vela");
    EXPECT_TRUE(unreachable.isReachable(1.5));
    EXPECT_NO_THROW(unreachable.login());
}

TEST_F(DemoRouterFixture, EveryAnswerTakesAQuarterSecond) {
    // Login sends a challenge and then a login. Each answer records one pause of answerDelay,
    // which is 0.25 seconds.
    client.login(); // challenge and login: two exchanges
    ASSERT_EQ(pauses.size(), 2u);
    EXPECT_EQ(pauses[0], DemoRouter::answerDelay);
    EXPECT_EQ(DemoRouter::answerDelay, 0.25);
}

TEST_F(DemoRouterFixture, TheRealPauseEndsWhenTheOperationIsCancelled) {
    // Built without a sleep function, so the router uses its default pause. The pause is expected
    // to honour cancellation.
    DemoRouter real(true, false, portal); // the operation's own cancellable sleep
    std::stop_source stop;
    // Stop is requested before the scope opens, so the very first pause sees it and the post
    // throws CancellationError.
    stop.request_stop();
    CancellationScope scope(stop.get_token());
    // A pause deaf to cancellation would end normally and answer the challenge.
    EXPECT_THROW(real.post(R"({"method":"challenge"})", GLiNetClient::endpointFor(""), 5),
                 CancellationError);
}

TEST_F(DemoRouterFixture, ConnectShowsThreeConnectingPollsThenConnected) {
    const auto before = client.repeaterStatus();
    EXPECT_EQ(before.ssid, "Agriturismo Le Vigne");
    EXPECT_TRUE(before.isConnected());

    // After the connect, the next connectingPolls status reads report connecting to the new SSID.
    // The read after that reports connected with an address and signal.
    client.connect("Hotel Roma", "primavera", false);
    for (int poll = 0; poll < DemoRouter::connectingPolls; ++poll) {
        const auto status = client.repeaterStatus();
        EXPECT_EQ(status.state, RepeaterStatus::State::connecting) << "poll " << poll;
        EXPECT_EQ(status.ssid, "Hotel Roma");
    }
    const auto after = client.repeaterStatus();
    EXPECT_EQ(after.state, RepeaterStatus::State::connected);
    EXPECT_EQ(after.ssid, "Hotel Roma");
    EXPECT_EQ(after.ipAddress, "10.20.0.37");
    EXPECT_EQ(after.signal, -54);
    // Connected stays connected.
    EXPECT_EQ(client.repeaterStatus(), after);
}

TEST_F(DemoRouterFixture, ConnectListsANewNetworkFirstAndNeverTwice) {
    // Connecting to a network already saved leaves the saved list unchanged.
    client.connect("Casa", std::nullopt, false);
    EXPECT_EQ(router->saved(), DemoRouter::initialSaved(false));

    client.connect("Hotel Roma", "primavera", false);
    // A second connect to the same new network adds nothing. The three initial networks plus
    // "Hotel Roma" make four, with the new one at the front.
    client.connect("Hotel Roma", "primavera", false);
    const auto saved = client.savedNetworks();
    ASSERT_EQ(saved.size(), 4u);
    EXPECT_EQ(saved[0].ssid, "Hotel Roma");
    EXPECT_EQ(saved[1].ssid, "Agriturismo Le Vigne");
    EXPECT_EQ(saved[3].ssid, "Coworking Talent Garden");
}

TEST_F(DemoRouterFixture, RemoveSavedDropsTheNetwork) {
    // Removing "Casa" leaves the other two in order. Removing a name that is not saved changes
    // nothing.
    client.removeSaved("Casa");
    EXPECT_EQ(router->saved(),
              (std::vector<std::string>{"Agriturismo Le Vigne", "Coworking Talent Garden"}));
    client.removeSaved("Not saved");
    EXPECT_EQ(router->saved().size(), 2u);
}

TEST_F(DemoRouterFixture, ManySavedNetworksFollowTheFirstThree) {
    const auto many = DemoRouter::initialSaved(true);
    // The eight-network list begins with the same three networks as the short list and ends with
    // "Ufficio Milano".
    ASSERT_EQ(many.size(), 8u);
    EXPECT_EQ(std::vector<std::string>(many.begin(), many.begin() + 3),
              DemoRouter::initialSaved(false));
    EXPECT_EQ(many.back(), "Ufficio Milano");
    EXPECT_EQ(makeRouter(true, true)->saved(), many);
}

TEST_F(DemoRouterFixture, TheTunnelSwitchedOffReportsOffWithoutAddress) {
    // The router starts with its tunnel on, named, and with an address.
    auto on = client.vpnStatus();
    ASSERT_TRUE(on.has_value());
    EXPECT_EQ(on->state, VPNStatus::State::on);
    EXPECT_EQ(on->name, "Mullvad Milano");
    EXPECT_EQ(on->ipAddress, "10.64.0.2");

    // Switches the tunnel off with a raw call, bypassing the client.
    call("vpn-client", "set_tunnel", JSONValue::object({{"enabled", false}}));
    const JSONValue status = call("vpn-client", "get_status");
    const JSONValue& tunnel = status["status_list"]->asArray()->at(0);
    // If "enabled" is not a boolean, the check reads it as true, so a missing flag fails the test.
    EXPECT_EQ(tunnel["enabled"]->ifBool() ? *tunnel["enabled"]->ifBool() : true, false);
    // Off reports status 0 and an empty IPv4 address, and the router's own flag agrees.
    EXPECT_EQ(tunnel["status"]->asInt(), 0);
    EXPECT_EQ(tunnel["ipv4"]->asString(), "");
    EXPECT_FALSE(router->vpnOn());

    // A switch without a boolean changes nothing; the client switches it back on.
    call("vpn-client", "set_tunnel", JSONValue::object({{"enabled", "yes"}}));
    EXPECT_FALSE(router->vpnOn());
    auto back = client.setVPN(true);
    EXPECT_TRUE(back.isOn());
    EXPECT_TRUE(router->vpnOn());
}

TEST_F(DemoRouterFixture, AHandoffMakesTheHotelAskForASignInOnlyWhenSetTo) {
    // A connect leaves the portal alone until the portal is told to ask after a handoff; the next
    // connect then requires a sign-in.
    call("repeater", "connect", JSONValue::object({{"ssid", "Hotel Roma"}}));
    EXPECT_FALSE(portal->required());
    portal->setAsksAfterHandoff(true);
    call("repeater", "connect", JSONValue::object({{"ssid", "Hotel Roma"}}));
    EXPECT_TRUE(portal->required());
}

TEST_F(DemoRouterFixture, ScanAndUnknownRequests) {
    // A scan finds the hotel's two networks, the main one first.
    const auto networks = client.scan();
    ASSERT_EQ(networks.size(), 2u);
    EXPECT_EQ(networks[0].ssid, "Hotel Roma");
    EXPECT_EQ(networks[1].ssid, "Hotel Roma Ospiti");

    // Whatever the router does not know answers null, as does a body that is not JSON.
    EXPECT_TRUE(call("system", "reboot").isNull());
    for (const char* body :
         {R"({"method":"logout"})", "not json", R"({"method":"call","params":[1]})"}) {
        const JSONValue answer = JSONValue::parse(router->answer(body));
        ASSERT_NE(answer["result"], nullptr) << body;
        EXPECT_TRUE(answer["result"]->isNull()) << body;
    }
    // A connect without a name still answers.
    EXPECT_TRUE(call("repeater", "connect", JSONValue::object({})).isNull());
    EXPECT_EQ(router->saved().front(), "");
}

TEST(DemoPlatformTests, StartsOnTheHotelOrOnTheRouter) {
    auto portal = std::make_shared<DemoPortal>();
    // Starts unreachable with no pauses, so only a join on the router's Wi-Fi can make it
    // reachable.
    auto router = std::make_shared<DemoRouter>(false, false, portal, [](double) {});
    // The third argument chooses the starting network: false starts on the hotel (secured, 5 GHz,
    // -61) and true on the router's Wi-Fi (no band or signal).
    DemoPlatform hotel(router, true, false, portal);
    EXPECT_EQ(hotel.currentNetwork(),
              (CurrentNetwork{"Hotel Roma", CurrentNetwork::Security::secured, "5 GHz", -61}));
    DemoPlatform onRouter(router, true, true, portal);
    EXPECT_EQ(onRouter.currentNetwork(),
              (CurrentNetwork{"GL-Beryl-AX", CurrentNetwork::Security::secured, std::nullopt,
                              std::nullopt}));

    // The hotel network is the current one, and the router's network is in range but not joined.
    EXPECT_EQ(hotel.presence("Hotel Roma"), WiFiPresence::on);
    EXPECT_EQ(hotel.presence("GL-Beryl-AX"), WiFiPresence::elsewhere);
    // Joining needs no password here. Afterwards the router's network is current, has no band, and
    // the router is reachable.
    hotel.join("GL-Beryl-AX", std::nullopt);
    EXPECT_EQ(hotel.presence("GL-Beryl-AX"), WiFiPresence::on);
    EXPECT_EQ(hotel.currentNetwork()->band, std::nullopt);
    EXPECT_TRUE(router->reachable());
}

TEST(DemoPlatformTests, KnowsTheSamePasswordForEveryNetworkUnlessToldNot) {
    auto portal = std::make_shared<DemoPortal>();
    auto router = std::make_shared<DemoRouter>(false, false, portal, [](double) {});
    // With the second argument true, every SSID gets the password "primavera"; with false, none is
    // known.
    DemoPlatform knows(router, true, false, portal);
    EXPECT_EQ(knows.knownPassword("Hotel Roma"), "primavera");
    EXPECT_EQ(knows.knownPassword("Anything"), "primavera");
    DemoPlatform forgets(router, false, false, portal);
    EXPECT_EQ(forgets.knownPassword("Hotel Roma"), std::nullopt);
}

TEST(DemoPlatformTests, TheInternetCheckFollowsTheHotel) {
    auto portal = std::make_shared<DemoPortal>();
    auto router = std::make_shared<DemoRouter>(true, false, portal, [](double) {});
    DemoPlatform platform(router, true, true, portal);
    // The platform's internet check follows the portal: online, then login required at the portal
    // URL, then online again after the sign-in.
    EXPECT_EQ(platform.checkInternet(), InternetCheck::online());
    portal->setRequired(true);
    EXPECT_EQ(platform.checkInternet(), InternetCheck::loginRequired(std::string(DemoPortal::url)));
    portal->signIn();
    EXPECT_EQ(platform.checkInternet(), InternetCheck::online());
}

} // namespace
