// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// Whole handoffs: the engine and the real GL.iNet client against the simulated router over
// HTTP. Only the waits are simulated (a manual clock), so the polls run at once.
#include "tests/glinet/GLiNetFixture.h"

#include "core/handoff/Handoff.h"
#include "tests/support/FakeTime.h"
#include "tests/support/FakeWiFiPlatform.h"

using namespace carrowen;
using namespace carrowen::testing;
using Security = CurrentNetwork::Security;
using PCall = FakeWiFiPlatform::Call;

namespace {
// The hotel's key, used both as the simulated network's key and as the password the phone sends.
constexpr const char* hotelKey = "canal-view-42";

class GLiNetHandoff : public GLiNetFixture {
protected:
    void SetUp() override {
        GLiNetFixture::SetUp();
        router->addNetwork({"Hotel Ponte", std::string(hotelKey), -52});
        router->addNetwork({"Piazza Free WiFi", std::nullopt, -70});
        // The router answers "connecting" twice before it reports the link.
        router->setConnectReads(2);
        // The phone starts on the hotel network being handed off.
        platform->joinNetwork("Hotel Ponte", Security::secured);
    }

    // Builds a Handoff that uses the real GLiNetClient over libcurl. Sleeps and the clock come
    // from FakeTime, so the polls do not wait in real time. Every reported step is appended to
    // steps.
    HandoffResult send(const HandoffTarget& target) {
        const RouterSettings settings =
            RouterSettings::make("ID", "Beryl", RouterKind::glinet, router->host(), "root",
                                 adminPassword, "Beryl-5G", "router-wifi-pw");
        Handoff handoff{settings,
                        platform,
                        Handoff::Timing{20, 1.5, 75, 8, 10, 20},
                        [](const RouterSettings& s) -> std::shared_ptr<RouterDriver> {
                            return std::make_shared<GLiNetClient>(
                                s.host, s.username, s.adminPassword,
                                std::make_shared<CurlTransport>());
                        },
                        time->sleepFunction(),
                        time->clockFunction()};
        return handoff.send(target, [this](const HandoffStep& step) { steps.push_back(step); });
    }

    static HandoffTarget hotel(std::optional<std::string> password) {
        return {"Hotel Ponte", std::move(password), Security::secured, std::nullopt};
    }

    std::shared_ptr<FakeWiFiPlatform> platform = std::make_shared<FakeWiFiPlatform>();
    std::shared_ptr<FakeTime> time = FakeTime::make();
    std::vector<HandoffStep> steps;
};
} // namespace

// The router answers directly, so the phone joins nothing. The connect carries the key and the
// cloned MAC.
TEST_F(GLiNetHandoff, AReachableRouterJoinsTheNetwork) {
    HandoffTarget target = hotel(hotelKey);
    target.clonedMAC = "3C:22:FB:01:AB:9E";
    const HandoffResult result = send(target);

    EXPECT_EQ(result.ssid, "Hotel Ponte");
    EXPECT_FALSE(result.joinedRouterWiFi);
    EXPECT_EQ(result.usedPassword, hotelKey);
    EXPECT_EQ(result.status.state, RepeaterStatus::State::connected);
    EXPECT_EQ(result.status.ipAddress, "10.71.4.23");
    EXPECT_EQ(platform->count(PCall::Kind::join), 0u);

    EXPECT_EQ(router->lastConnect(),
              JSONValue::object(
                  {{"ssid", "Hotel Ponte"},
                   {"remember", true},
                   {"manual", false},
                   {"protocol", "dhcp"},
                   {"key", hotelKey},
                   {"macaddr",
                    JSONValue::object({{"mode", "manual"}, {"macaddr", "3C:22:FB:01:AB:9E"}})}}));
    // Two "connecting" answers, then the link: three polls one interval apart.
    EXPECT_EQ(router->statusReads(), 3);
    // Each of the three status reads is preceded by one 1.5 wait.
    EXPECT_EQ(time->sleeps(), (std::vector<double>{1.5, 1.5, 1.5}));
    EXPECT_EQ(router->paramsOf("login").size(), 1u);
    // Because the order asked to remember the network, it ends up saved on the router with its
    // key.
    EXPECT_EQ(router->savedNetworks(),
              (std::vector<SavedNetwork>{{"Hotel Ponte", std::string(hotelKey)}}));
}

// No password is given, but the router already has the network saved. The key comes from that
// saved entry and is sent back in the connect.
TEST_F(GLiNetHandoff, ANetworkSavedOnTheRouterNeedsNoPassword) {
    router->setSavedNetworks({{"Hotel Ponte", std::string(hotelKey)}});
    const HandoffResult result = send(hotel(std::nullopt));
    EXPECT_EQ(result.usedPassword, hotelKey);
    EXPECT_EQ((*router->lastConnect())["key"]->asString(), hotelKey);
}

TEST_F(GLiNetHandoff, AWrongKeyEndsInConnectFailedAfterTheGrace) {
    // A key the router accepts in the order but cannot join with ends as connectFailed, not as a
    // password error.
    EXPECT_EQ(errorOf([&] { send(hotel("not-the-key")); }),
              CarrowenError::connectFailed("Hotel Ponte"));
    // The router reported the failure from the third read on; the engine believed it only
    // after its failure grace (8 s at 1.5 s polls: from the seventh poll).
    EXPECT_EQ(router->statusReads(), 7);
}

// A secured network with no password, and none saved on the router, fails as passwordNeeded before
// any connect is sent.
TEST_F(GLiNetHandoff, ASecuredNetworkWithoutPasswordIsNotSent) {
    EXPECT_EQ(errorOf([&] { send(hotel(std::nullopt)); }),
              CarrowenError::passwordNeeded("Hotel Ponte"));
    EXPECT_EQ(router->lastConnect(), std::nullopt);
}

// The router's refusal reason is passed through, and no status is polled after a refused order.
TEST_F(GLiNetHandoff, ARouterRefusingTheOrderIsReported) {
    router->rejectConnects(-1, "Unsupported encryption");
    EXPECT_EQ(errorOf([&] { send(hotel(hotelKey)); }),
              CarrowenError::connectRejected("Hotel Ponte", "Unsupported encryption"));
    EXPECT_EQ(router->statusReads(), 0);
}

// The router starts stopped. The platform hook restarts it on the same port only when the phone
// joins Beryl-5G, so the handoff has to join the router's own Wi-Fi first.
TEST_F(GLiNetHandoff, ARouterOnlyReachableFromItsOwnWiFiIsJoinedFirst) {
    const int port = router->port();
    router->stop();
    platform->onCall = [&](const PCall& call) {
        if (call.kind == PCall::Kind::join && call.ssid == "Beryl-5G") {
            router->start(port);
        }
    };
    const HandoffResult result = send(hotel(hotelKey));
    EXPECT_TRUE(result.joinedRouterWiFi);
    // That join is the platform's first call, using the router's Wi-Fi password from the settings.
    EXPECT_EQ(platform->calls().front(), (PCall{PCall::Kind::join, "Beryl-5G", "router-wifi-pw"}));
}
