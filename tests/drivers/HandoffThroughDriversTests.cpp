// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/drivers/RouterDrivers.h"
#include "core/handoff/Handoff.h"
#include "core/records/AppLanguage.h"
#include "tests/support/FakeTime.h"
#include "tests/support/FakeWiFiPlatform.h"
#include "tests/support/LanguageGuard.h"
#include "tools/asus/AsusSimulator.h"
#include "tools/openwrt/OpenWrtSimulator.h"

#include <gtest/gtest.h>

using namespace carrowen;
using namespace carrowen::testing;
using State = RepeaterStatus::State;

namespace {

// Whole handoffs against the simulated routers: the engine with the app's timing, the
// factory's clients over real HTTP, and one fake clock for the engine, the clients' waits
// and the router.
class HandoffThroughDrivers : public ::testing::Test {
protected:
    // Before each test the laptop joins the secured "Hotel" network.
    void SetUp() override { platform->joinNetwork("Hotel", CurrentNetwork::Security::secured); }

    // Builds the engine with fixed timing values. Real curl clients from the driver factory are
    // given the fake sleep, and the engine gets the same sleep and the fake clock, so all waits
    // move the one fake time.
    Handoff handoff(const RouterSettings& settings) {
        auto sleep = time->sleepFunction();
        return Handoff{settings,
                       platform,
                       Handoff::Timing{20, 1.5, 75, 8, 10, 20},
                       [sleep](const RouterSettings& s) {
                           return RouterDrivers::make(s, std::make_shared<CurlTransport>(), sleep);
                       },
                       sleep,
                       time->clockFunction()};
    }

    static RouterSettings settings(RouterKind kind, const std::string& host,
                                   const std::string& user, const std::string& password) {
        // The host is the simulator's base URL, and the router's own Wi-Fi is "Travel-5G" with the
        // password "router-wifi".
        return RouterSettings::make("ID", "Travel", kind, host, user, password, "Travel-5G",
                                    "router-wifi");
    }

    std::shared_ptr<FakeWiFiPlatform> platform = std::make_shared<FakeWiFiPlatform>();
    std::shared_ptr<FakeTime> time = FakeTime::make();

private:
    // Keeps the app language English for the test's messages.
    LanguageGuard language_{AppLanguage::english};
};

} // namespace

TEST_F(HandoffThroughDrivers, OpenWrtJoinsAfterAConfirmThatNeededRetries) {
    tools::OpenWrtSimulator::Options options;
    options.password = "openwrt-secret";
    options.clock = time->clockFunction();
    tools::OpenWrtSimulator router(options);
    // The same hotel SSID on two radios: radio1 with -52, radio0 with -70.
    router.addNetwork({"Hotel", "radio0", -70, "psk2", "room-42"});
    router.addNetwork({"Hotel", "radio1", -52, "psk2", "room-42"});
    // The first three confirms fail, so the engine has to retry before the change sticks.
    router.failConfirms(3);
    router.start();

    auto result = handoff(settings(RouterKind::openwrt, router.baseURL(), "root", "openwrt-secret"))
                      .send(HandoffTarget{"Hotel", "room-42", CurrentNetwork::Security::secured,
                                          std::nullopt},
                            nullptr);
    EXPECT_EQ(result.ssid, "Hotel");
    EXPECT_EQ(result.status.state, State::online);
    EXPECT_EQ(result.status.ipAddress, "10.89.0.23");
    EXPECT_EQ(result.usedPassword, "room-42");
    EXPECT_FALSE(result.joinedRouterWiFi);
    // The confirm was accepted, with no rollback and one restart.
    EXPECT_FALSE(router.awaitingConfirm());
    EXPECT_EQ(router.rollbacks(), 0);
    EXPECT_EQ(router.restarts(), 1);

    auto sleeps = time->sleeps();
    // Finds the first 2.0-second wait. The three waits after it must each be 0.5 seconds, one per
    // retried confirm.
    auto confirmWait = std::find(sleeps.begin(), sleeps.end(), 2.0);
    ASSERT_NE(confirmWait, sleeps.end());
    EXPECT_EQ(std::vector<double>(confirmWait + 1, confirmWait + 4),
              (std::vector<double>{0.5, 0.5, 0.5}));
    bool onRadio1 = false;
    // Looks for a wireless section that has the hotel's SSID on radio1. Sections without an ssid
    // are skipped by the first check.
    for (const auto& section : router.sections("wireless")) {
        onRadio1 |= section["ssid"] && section["ssid"]->asString() == "Hotel" &&
                    section["device"]->asString() == "radio1";
    }
    EXPECT_TRUE(onRadio1);
    router.stop();
}

TEST_F(HandoffThroughDrivers, AsusJoinsAcrossTheRestartWithoutBelievingTheOldLink) {
    tools::AsusSimulator::Options options;
    options.password = "asus-secret";
    options.clock = time->clockFunction();
    // The simulator keeps reporting the old link for 12 seconds, and the restart takes 40.
    options.staleSeconds = 12;
    options.rebootSeconds = 40;
    tools::AsusSimulator router(options);
    router.addAccessPoint({"5G", "Hotel", "WPA2-Personal", "AES", -50, "room-42"});
    router.addAccessPoint({"2.4G", "Old Cafe", "Open System", "NONE", -70, ""});
    // Still on the old network: until it goes down the router reports that link as up.
    router.setVariable("wlc_ssid", "Old Cafe");
    router.setVariable("wlc_state", "2");
    router.setVariable("link_internet", "2");
    router.setVariable("wan0_ipaddr", "10.9.9.9");
    router.start();

    const double startedAt = time->now();
    auto result = handoff(settings(RouterKind::asus, router.baseURL(), "admin", "asus-secret"))
                      .send(HandoffTarget{"Hotel", "room-42", CurrentNetwork::Security::secured,
                                          std::nullopt},
                            nullptr);
    EXPECT_EQ(result.ssid, "Hotel");
    EXPECT_TRUE(result.status.isConnected());
    // The address is the one reported after the restart, not the old link's 10.9.9.9.
    EXPECT_EQ(result.status.ipAddress, "10.20.30.40") << "the status after the restart";
    // At least 12 + 40 fake seconds pass, so the engine waited through both the stale period and
    // the restart.
    EXPECT_GE(time->now() - startedAt, 12 + 40);
    // Stale answers were served during the handoff, yet the result is the new link.
    EXPECT_GT(router.staleAnswers(), 0) << "the old link was reported, and not believed";

    auto applied = router.applied();
    ASSERT_FALSE(applied.empty());
    // The last settings applied name the hotel, its password and band "1".
    EXPECT_EQ(applied.back()["wlc_ssid"]->asString(), "Hotel");
    EXPECT_EQ(applied.back()["wlc_wpa_psk"]->asString(), "room-42");
    EXPECT_EQ(applied.back()["wlc_band"]->asString(), "1");
    router.stop();
}
