// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/demo/Demo.h"
#include "app/demo/DemoPlatform.h"
#include "app/demo/DemoPortal.h"
#include "app/demo/DemoRouter.h"
#include "app/demo/DemoSession.h"
#include "core/model/CarrowenModel.h"
#include "core/records/AppLanguage.h"
#include "core/settings/FilePreferences.h"
#include "core/settings/MemoryPreferences.h"
#include "tests/support/EnvironmentSetting.h"
#include "tests/support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <mutex>

#include <unistd.h>

using namespace carrowen;

namespace {

// A demo whose waits are instant, on its own portal and preferences.
struct DemoModelFixture : ::testing::Test {
    // The same portal object goes into every demo the fixture builds, so a test can change it (ask
    // for a sign-in after the handoff, sign in) and the demo sees the change.
    std::shared_ptr<DemoPortal> portal = std::make_shared<DemoPortal>();
    // Preferences kept in memory, so the first test can walk every key the demo wrote and check
    // what it contains.
    std::shared_ptr<MemoryPreferences> preferences = std::make_shared<MemoryPreferences>();

    // Several checks compare English message text, so the language is set before each test.
    void SetUp() override { AppLanguages::setCurrent(AppLanguage::english); }

    // Builds the demo's options from a situation, defaulting to no launch flags. The sleep ignores
    // its seconds, so every wait in the demo returns at once.
    Demo::Options options(DemoSituation situation = {}) {
        Demo::Options options;
        options.situation = situation;
        options.portal = portal;
        options.sleep = [](double) {};
        options.preferences = preferences;
        return options;
    }
};

// A configured demo (first argument true) starts with a selected router, a second router, saved
// networks and a last-known router state.
TEST_F(DemoModelFixture, StartsWithTwoRoutersAndTheirHistory) {
    auto parts = Demo::build(true, options());
    auto& model = *parts.model;

    const auto routers = model.routers();
    ASSERT_EQ(routers.size(), 2u);
    // The current settings are the first router, so that router is the selected one.
    EXPECT_EQ(model.settings(), routers[0]);
    EXPECT_EQ(routers[0].name, "");
    EXPECT_EQ(routers[0].kind, RouterKind::glinet);
    EXPECT_EQ(routers[0].host, RouterSettings::defaultHost);
    EXPECT_EQ(routers[0].adminPassword, "vela");
    EXPECT_EQ(routers[0].wifiSSID, "GL-Beryl-AX");
    EXPECT_EQ(routers[0].wifiPassword, "vela");
    EXPECT_EQ(routers[1].name, "Casa");
    EXPECT_EQ(routers[1].wifiSSID, "GL-Flint2");
    EXPECT_EQ(routers[1].wifiPassword, "");

    // Both the known and the recent lists start as the router's three initial saved networks (the
    // many-networks variant is false).
    EXPECT_EQ(model.knownSSIDs(), DemoRouter::initialSaved(false));
    EXPECT_EQ(model.recentSSIDs(), DemoRouter::initialSaved(false));
    const auto snapshot = model.lastRouter();
    ASSERT_TRUE(snapshot.has_value());
    EXPECT_EQ(snapshot->ssid, "Agriturismo Le Vigne");
    EXPECT_TRUE(snapshot->online);
    // The snapshot is dated between 48 and 49 hours before now: about two days old, with an hour
    // of slack for the test's own run time.
    const auto age = std::chrono::system_clock::now() - snapshot->date;
    EXPECT_GE(age, std::chrono::hours(48));
    EXPECT_LT(age, std::chrono::hours(49));

    // The passwords live in the memory secret store only.
    for (const std::string& key : preferences->keys()) {
        // Each stored value is serialized and searched for the admin password "vela". Finding it
        // anywhere fails the test and names the key.
        auto value = preferences->object(key);
        ASSERT_TRUE(value.has_value());
        EXPECT_EQ(value->serialized().find("vela"), std::string::npos) << key;
    }

    // An unconfigured demo has no router yet.
    auto bare = Demo::makeModel(false, options());
    // Built with false, the demo has no router, so setup is needed and no SSIDs are known.
    EXPECT_TRUE(bare->needsSetup());
    EXPECT_TRUE(bare->knownSSIDs().empty());
}

TEST_F(DemoModelFixture, TheHandoffJoinsTheRouterWiFiThenHandsTheHotelOver) {
    // Set before the build, so the hotel will hold the router at its sign-in page once the handoff
    // ends.
    portal->setAsksAfterHandoff(true);
    auto parts = Demo::build(true, options());
    auto& model = *parts.model;

    // From the hotel's Wi-Fi the router cannot be reached at all.
    model.refresh();
    // The laptop starts on the hotel network, so the first refresh finds the router unreachable,
    // and the demo router itself says so.
    EXPECT_EQ(model.router().kind(), RouterState::Kind::unreachable);
    EXPECT_FALSE(parts.router->reachable());

    std::vector<HandoffStep::Kind> steps;
    std::mutex stepsMutex;
    // Records each handoff step the phase passes through, on any field change. A step is appended
    // only when it differs from the last one, so repeated notifications from one step count once.
    // The mutex guards the vector in case notifications arrive from more than one thread.
    auto observation = model.observe([&](ModelField) {
        const auto phase = model.phase();
        if (const HandoffStep* step = phase.step()) {
            std::lock_guard lock(stepsMutex);
            if (steps.empty() || steps.back() != step->kind) {
                steps.push_back(step->kind);
            }
        }
    });
    // With no password and no asker, the handoff uses the password the demo platform knows for the
    // hotel, which is "primavera".
    ASSERT_TRUE(model.handOff());

    const auto phase = model.phase();
    // If there is no result, the phase message is printed to show why.
    ASSERT_NE(phase.result(), nullptr) << phase.message().value_or("");
    EXPECT_EQ(*phase.message(), "The router is connected to «Hotel Roma». Address 10.20.0.37. "
                                "You're now on the router's Wi-Fi.");
    EXPECT_EQ(phase.result()->usedPassword, "primavera");
    // Both steps must appear somewhere in the recorded sequence. Their order and any other steps
    // are not checked.
    EXPECT_NE(std::find(steps.begin(), steps.end(), HandoffStep::Kind::joiningRouterWiFi),
              steps.end());
    EXPECT_NE(std::find(steps.begin(), steps.end(), HandoffStep::Kind::waitingForRouter),
              steps.end());

    // After the handoff the laptop is on the router's own Wi-Fi.
    EXPECT_EQ(parts.platform->currentNetwork()->ssid, "GL-Beryl-AX");
    // The hotel goes to the front of the known list, the recent list and the router's saved list.
    EXPECT_EQ(model.knownSSIDs().front(), "Hotel Roma");
    EXPECT_EQ(model.recentSSIDs().front(), "Hotel Roma");
    EXPECT_EQ(parts.router->saved().front(), "Hotel Roma");

    // The hotel now holds the router at its sign-in page, until the guest connects.
    EXPECT_TRUE(model.needsHotelLogin());
    EXPECT_EQ(model.hotelLoginURL(), DemoPortal::url);
    portal->signIn();
    // Only after the portal sign-in does an internet check clear the login requirement and report
    // online.
    model.checkInternet(std::chrono::system_clock::now());
    EXPECT_FALSE(model.needsHotelLogin());
    EXPECT_EQ(model.internet(), InternetCheck::online());
}

// No preferences are passed here, so the demo uses its own domain, as it does when a person runs
// it. The test watches a real configuration location.
TEST(DemoSettingsTests, NothingReachesTheUsersOwnSettings) {
    AppLanguages::setCurrent(AppLanguage::english);
    const carrowen::testing::TemporaryDirectory home;
    // Points XDG_CONFIG_HOME at an empty temporary directory. Anything the demo wrote to a user
    // configuration file would land there.
    const carrowen::testing::EnvironmentSetting config("XDG_CONFIG_HOME", home.path().string());

    Demo::Options options;
    options.situation = {};
    options.portal = std::make_shared<DemoPortal>();
    options.sleep = [](double) {};
    auto model = Demo::makeModel(true, options); // the demo's own domain, as a person gets it
    ASSERT_TRUE(model->handOff());
    // The handoff and the VPN switch both change state that could be persisted, so both run before
    // the check.
    model->setVPN(false);

    // The directory is still empty, so neither the handoff nor the VPN switch wrote user settings.
    EXPECT_TRUE(std::filesystem::is_empty(home.path()));
}

TEST_F(DemoModelFixture, WithoutAKnownPasswordTheHandoffAsks) {
    DemoSituation situation;
    // The fail flag makes the first handoff ask for the hotel's password.
    situation.fail = true;
    auto parts = Demo::build(true, options(situation));
    auto& model = *parts.model;

    std::vector<std::string> asked;
    // The asker is called once, for "Hotel Roma". It returns no password, so the handoff fails and
    // handOff returns false.
    ASSERT_FALSE(model.handOff(std::nullopt, [&](const std::string& ssid) {
        asked.push_back(ssid);
        return std::optional<std::string>();
    }));
    EXPECT_EQ(asked, std::vector<std::string>{"Hotel Roma"});
    const auto failed = model.phase();
    ASSERT_NE(failed.error(), nullptr);
    // The failure tells the interface to offer password entry.
    EXPECT_EQ(failed.error()->recovery(), CarrowenError::Recovery::enterPassword);

    // Typed, the password is sent and remembered: the next handoff asks nobody.
    ASSERT_TRUE(model.handOff("typed", {}));
    const auto succeeded = model.phase();
    ASSERT_NE(succeeded.result(), nullptr);
    EXPECT_EQ(succeeded.result()->usedPassword, "typed");
    // The store now remembers the typed password for the hotel.
    EXPECT_EQ(model.store()->rememberedPassword("Hotel Roma"), "typed");
}

TEST_F(DemoModelFixture, TheVPNSwitchesOffAndOn) {
    DemoSituation situation;
    // Starting on the router makes it reachable, so the first refresh reads a VPN status.
    situation.onRouter = true;
    auto parts = Demo::build(true, options(situation));
    auto& model = *parts.model;
    model.refresh();
    ASSERT_TRUE(model.vpn().has_value());
    EXPECT_EQ(model.vpn()->state, VPNStatus::State::on);

    // A successful switch returns an empty optional; the status is then read back from the model.
    EXPECT_EQ(model.setVPN(false), std::nullopt);
    EXPECT_EQ(model.vpn()->state, VPNStatus::State::off);
    // A tunnel that is off has no address; the address is read as empty when absent.
    EXPECT_EQ(model.vpn()->ipAddress.value_or(""), "");
    EXPECT_EQ(model.setVPN(true), std::nullopt);
    EXPECT_EQ(model.vpn()->state, VPNStatus::State::on);
    EXPECT_EQ(model.vpn()->ipAddress, "10.64.0.2");
}

TEST_F(DemoModelFixture, ASignInFromTheStartMeansBeingOnTheRouter) {
    DemoSituation situation;
    situation.login = true;
    situation.onRouter = true;
    // Only the login flag and on-router are set. The portal already requires a sign-in before any
    // refresh.
    auto model = Demo::makeModel(true, options(situation));
    EXPECT_TRUE(portal->required());
    model->refresh();
    // The refresh finds the laptop on the router's Wi-Fi and the hotel's sign-in pending.
    EXPECT_TRUE(model->isOnRouterWiFi());
    EXPECT_TRUE(model->needsHotelLogin());
}

TEST(DemoSessionTests, LeavingAndStartingAgainRestoresTheInitialState) {
    AppLanguages::setCurrent(AppLanguage::english);
    // A file domain, so that whatever the first demo wrote is really there the second time.
    const carrowen::testing::TemporaryDirectory directory;
    Demo::Options options;
    options.situation = {};
    options.portal = std::make_shared<DemoPortal>();
    options.sleep = [](double) {};
    // File-backed preferences under the demo's own domain. Whatever the first run writes stays on
    // disk when the second run starts, so the reset is really tested.
    options.preferences =
        std::make_shared<FilePreferences>(directory.path(), std::string(Demo::preferencesDomain));
    DemoSession session(options);

    int announcements = 0;
    // Counts session announcements. By the final check the session has started, stopped and
    // started again, and exactly three are expected.
    session.addObserver([&] { ++announcements; });
    EXPECT_FALSE(session.isRunning());
    session.start();
    ASSERT_TRUE(session.isRunning());
    auto first = session.model();
    ASSERT_TRUE(first->handOff());
    EXPECT_TRUE(options.portal->required()); // the handoff made the hotel ask
    // Forgetting the network "Casa" leaves both routers in place, so adding a third gives three.
    ASSERT_TRUE(first->forget("Casa").ok());
    first->addRouter(RouterSettings::make(makeUUID(), "Third", RouterKind::openwrt, std::nullopt,
                                          std::nullopt, "x", "OpenWrt", ""));
    ASSERT_EQ(first->routers().size(), 3u);

    // Stopping resets the shared portal: no sign-in is required and none is asked for after a
    // handoff.
    session.stop();
    EXPECT_FALSE(session.isRunning());
    EXPECT_FALSE(options.portal->required());
    EXPECT_FALSE(options.portal->asksAfterHandoff());

    session.start();
    auto second = session.model();
    // A restart builds a new model instead of reusing the first.
    ASSERT_NE(second, first);
    // Routers, saved lists and last router are back to their initial values. The first run's
    // changes were written to the file preferences, yet none of them come back.
    EXPECT_EQ(second->routers().size(), 2u);
    EXPECT_EQ(second->knownSSIDs(), DemoRouter::initialSaved(false));
    EXPECT_EQ(second->recentSSIDs(), DemoRouter::initialSaved(false));
    EXPECT_EQ(second->lastRouter()->ssid, "Agriturismo Le Vigne");
    // The second model remembers no password for the hotel.
    EXPECT_EQ(second->store()->rememberedPassword("Hotel Roma"), std::nullopt);
    EXPECT_EQ(announcements, 3);
    session.stop();
}

} // namespace
