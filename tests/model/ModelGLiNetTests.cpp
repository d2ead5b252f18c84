// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// The model running real handoffs: the engine and the GL.iNet client against the simulated
// router over HTTP on 127.0.0.1. Only the waits are simulated.

#include "core/drivers/glinet/GLiNetClient.h"
#include "core/transport/CurlTransport.h"
#include "tests/model/ModelFixture.h"
#include "tools/glinet/GLiNetSimulator.h"

#include <thread>

namespace carrowen::modeltest {
namespace {

using Simulator = tools::GLiNetSimulator;
using Call = FakeWiFiPlatform::Call;

// The simulator accepts only this password, and the saved settings carry the same one.
constexpr const char* adminPassword = "Tr4vel-router!";
constexpr const char* hotelKey = "canal-view-42";

class ModelOnGLiNet : public ModelTest {
public:
    // The simulator is started before the settings are made, because they take its host. "Hotel
    // Ponte" is secured with hotelKey, and "Piazza Free WiFi" is open. Last, the laptop joins the
    // hotel network and the model reads it, so every test starts with the laptop on the hotel
    // network and the router reachable.
    void SetUp() override {
        ModelTest::SetUp();
        simulator = std::make_unique<Simulator>(adminPassword);
        simulator->start();
        simulator->addNetwork({"Hotel Ponte", std::string(hotelKey), -52});
        simulator->addNetwork({"Piazza Free WiFi", std::nullopt, -70});
        simulator->setConnectReads(2);
        active = RouterSettings::make(makeUUID(), "Beryl", RouterKind::glinet, simulator->host(),
                                      "root", adminPassword, routerWiFi, "router-wifi-pw");
        store->save(active);
        createModel();
        platform->joinNetwork("Hotel Ponte");
        model->refreshNetwork();
    }

    // Stops the simulator at the end of every test, including a test that stopped and restarted
    // it.
    void TearDown() override { simulator->stop(); }

    // Every driver is a real GLiNetClient that talks HTTP through curl to the simulator. Driver
    // creation still goes through the factory in createModel, so clientsMade keeps counting.
    std::shared_ptr<RouterDriver> makeClient(const RouterSettings& settings) override {
        return std::make_shared<GLiNetClient>(settings.host, settings.username,
                                              settings.adminPassword,
                                              std::make_shared<CurlTransport>());
    }

    // Records each SSID asked for under askedMutex and returns the fixed answer; std::nullopt is
    // no password.
    CarrowenModel::PasswordPrompt prompt(std::optional<std::string> answer) {
        return [this, answer](const std::string& ssid) {
            std::lock_guard lock(askedMutex);
            asked.push_back(ssid);
            return answer;
        };
    }

    std::unique_ptr<Simulator> simulator;
    std::mutex askedMutex;
    std::vector<std::string> asked;
};

// The second handoff gets a keyring password and a prompt that would answer "other", yet still
// sends hotelKey. The remembered password comes first, so neither the prompt nor the platform is
// asked again, and the counts stay at one from the first handoff.
TEST_F(ModelOnGLiNet, ATypedPasswordIsRememberedAndTheNextHandoffAsksNobody) {
    ASSERT_TRUE(model->handOff(std::nullopt, prompt(hotelKey)));
    EXPECT_EQ(asked, std::vector<std::string>{"Hotel Ponte"});
    EXPECT_EQ((*simulator->lastConnect())["key"]->asString(), hotelKey);
    EXPECT_EQ(store->rememberedPassword("Hotel Ponte"), hotelKey);

    const ModelState state = model->state();
    ASSERT_TRUE(state.phase.result());
    EXPECT_EQ(state.phase.message(),
              "The router is connected to «Hotel Ponte». Address 10.71.4.23.");
    EXPECT_EQ(state.router.repeaterStatus()->ssid, "Hotel Ponte");
    EXPECT_EQ(state.knownSSIDs, std::vector<std::string>{"Hotel Ponte"});
    EXPECT_EQ(state.recentSSIDs, std::vector<std::string>{"Hotel Ponte"});
    EXPECT_EQ(store->lastRouter()->ssid, "Hotel Ponte");
    EXPECT_TRUE(store->lastRouter()->online);
    EXPECT_EQ(state.vpnIssue->kind, VPNIssue::Kind::notConfigured)
        << "read after the handoff: no tunnel is set up on the router";

    platform->passwords["Hotel Ponte"] = "from-the-keyring";
    ASSERT_TRUE(model->handOff(std::nullopt, prompt("other")));
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_EQ(platform->count(Call::Kind::knownPassword), 1u) << "the host is not asked either";
    EXPECT_EQ((*simulator->lastConnect())["key"]->asString(), hotelKey);
}

TEST_F(ModelOnGLiNet, JoiningTheRouterByHandSendsThePendingNetwork) {
    const int port = simulator->port();
    // The port is saved before the stop, so start(port) below brings the simulator back at the
    // address stored in the settings.
    simulator->stop(); // not reachable from the hotel network
    // The platform's join outcome reports that the router's Wi-Fi must be joined by hand, so the
    // handoff fails with that kind and keeps its target pending.
    platform->joinOutcomes.push_back(FakeWiFiPlatform::JoinOutcome::joinRouterManually);
    EXPECT_FALSE(model->handOff(std::nullopt, prompt(hotelKey)));
    ASSERT_TRUE(model->phase().error());
    EXPECT_EQ(model->phase().error()->kind(), CarrowenError::Kind::joinRouterManually);
    EXPECT_TRUE(model->waitsForRouterWiFi());

    platform->joinNetwork(routerWiFi);
    simulator->start(port);
    model->refreshNetwork();
    // The retry sends the pending network with the key typed in the first attempt. The prompt is
    // not asked again, and the pending target is cleared.
    ASSERT_TRUE(model->handOff(std::nullopt, prompt("unused")));
    const auto connect = simulator->lastConnect();
    ASSERT_TRUE(connect);
    EXPECT_EQ((*connect)["ssid"]->asString(), "Hotel Ponte");
    EXPECT_EQ((*connect)["key"]->asString(), hotelKey);
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_FALSE(model->pendingTarget());
}

TEST_F(ModelOnGLiNet, ARefreshDuringAHandoffSeesTheRouterAndLeavesTheHandoffAlone) {
    bool refreshed = false;
    std::optional<ModelPhase> phaseAfterRefresh;
    // Only the first sleep of the handoff runs a refresh, on a second thread joined at once, so
    // the refresh happens while the handoff is still in progress.
    time->onSleep = [&](double) {
        if (refreshed) {
            return;
        }
        refreshed = true;
        std::thread other([&] { model->refresh(); });
        other.join();
        phaseAfterRefresh = model->phase();
    };
    ASSERT_TRUE(model->handOff(std::nullopt, prompt(hotelKey)));
    ASSERT_TRUE(refreshed);
    EXPECT_EQ(phaseAfterRefresh, ModelPhase::working(HandoffStep::waitingForRouter("Hotel Ponte")));
    EXPECT_EQ(model->phase().result()->ssid, "Hotel Ponte");
    EXPECT_EQ(model->router().repeaterStatus()->ssid, "Hotel Ponte");
    EXPECT_FALSE(model->isWorking());
}

TEST_F(ModelOnGLiNet, TestingTheRouterSignsIn) {
    simulator->setConnected("Hotel Ponte");
    const auto result = model->testRouter();
    ASSERT_TRUE(result.ok()) << result.error().errorDescription();
    // rfind with position 0 returns 0 only when the result starts with "Signed in. ", which makes
    // this a prefix check.
    EXPECT_EQ(result.value().rfind("Signed in. ", 0), 0u);
    EXPECT_EQ(model->router().repeaterStatus()->ssid, "Hotel Ponte");

    auto wrong = model->settings();
    wrong.adminPassword = "not-the-password";
    // The wrong password is set through the model, so testRouter signs in with it and gets
    // wrongRouterPassword from the simulator.
    model->setSettings(wrong);
    EXPECT_EQ(model->testRouter().error(), CarrowenError::wrongRouterPassword());
}

TEST_F(ModelOnGLiNet, NetworksNearTheRouterComeFromItsScan) {
    // Names come in the simulator's scan order. Once the simulator stops, the call gives an empty
    // list rather than an error.
    EXPECT_EQ(model->networksNearRouter(),
              (std::vector<std::string>{"Hotel Ponte", "Piazza Free WiFi"}));
    simulator->stop();
    EXPECT_TRUE(model->networksNearRouter().empty());
}

} // namespace
} // namespace carrowen::modeltest
