// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// Automatic handoff against the mocked NetworkManager and notification daemon: the laptop
// moves between networks in NetworkManager, the router is scripted, the model's clock is
// manual.

// GLib's headers before Qt's: Qt's "signals" keyword would break a GLib field of that name.
#include "tests/support/MockNetworkManager.h"

#include "app/platform/NetworkManagerWiFi.h"
#include "app/platform/Notifier.h"
#include "app/tray/AutoHandoff.h"
#include "app/tray/BackgroundRunner.h"
#include "tests/model/ModelFixture.h"
#include "tests/support/MockNotificationDaemon.h"
#include "tests/support/LanguageGuard.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include <atomic>
#include <chrono>

namespace carrowen::modeltest {
namespace {

using Mock = carrowen::testing::MockNetworkManager;
using Daemon = carrowen::testing::MockNotificationDaemon;
using Choice = Questions::HandoffChoice;

// The router's Wi-Fi name in the form the mock access point advertises, while the saved settings
// hold it as " Travel-5G\n"; the tests that expect a question rely on the range check matching the
// two despite the stray blank and line break.
constexpr const char* travelWiFi = "Travel-5G";
// Handed to the automation through setSettleTime; the burst test checks that its single refresh
// comes at least this long after the last change, and then waits twice this long so that any
// second round would show up.
constexpr std::chrono::milliseconds settleTime{1000};

// NetworkManager for everything but the internet probe, which stays on this machine; counts
// the model's reads of the current network (one per refresh).
class NetworkManagerPlatform : public WiFiPlatform {
public:
    // The same NetworkManagerWiFi object is given to AutoHandoff in startAutomation, so the model
    // and the automation read the same Wi-Fi state.
    explicit NetworkManagerPlatform(std::shared_ptr<NetworkManagerWiFi> wifi)
        : wifi_(std::move(wifi)) {}

    // The timestamp is stored under the lock, and the lock is released before the NetworkManager
    // read; reads() copies the list from the test body, possibly while a refresh is appending to
    // it.
    std::optional<CurrentNetwork> currentNetwork() override {
        {
            std::lock_guard lock(mutex_);
            reads_.push_back(std::chrono::steady_clock::now());
        }
        return wifi_->currentNetwork();
    }
    std::optional<std::string> knownPassword(const std::string& ssid) override {
        return wifi_->knownPassword(ssid);
    }
    void join(const std::string& ssid, const std::optional<std::string>& password) override {
        wifi_->join(ssid, password);
    }
    std::optional<std::string> currentMACAddress() override { return wifi_->currentMACAddress(); }
    // Always reports online, so no internet probe leaves the machine and refreshes never depend on
    // a real network.
    InternetCheck checkInternet() override { return InternetCheck::online(); }
    WiFiPresence presence(const std::string& ssid) override { return wifi_->presence(ssid); }

    // Returns a copy taken under the lock, so callers can inspect the timestamps without holding
    // the mutex.
    std::vector<std::chrono::steady_clock::time_point> reads() const {
        std::lock_guard lock(mutex_);
        return reads_;
    }

private:
    std::shared_ptr<NetworkManagerWiFi> wifi_;
    mutable std::mutex mutex_;
    std::vector<std::chrono::steady_clock::time_point> reads_;
};

// The mocked NetworkManager has one Wi-Fi device and two networks: Hotel, WPA2 with a saved
// password, and open Cafe. The scripted router reports whichever network it has joined.
class AutoHandoffTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The mocks are reached through static calls, so their state is reset here; otherwise
        // networks, profiles and notifications from an earlier test would carry over.
        Mock::reset();
        Mock::addWiFi();
        Daemon::clear();
        hotel = Mock::addNetwork("hotel", "Hotel", 2437, 60, Mock::privacy, Mock::wpa2PSK);
        hotelProfile = Mock::addProfile("Hotel", "wpa-psk", "room-42");
        cafe = Mock::addNetwork("cafe", "Cafe", 2412, 70, 0, 0);
        cafeProfile = Mock::addProfile("Cafe", "", "");
        // Shorter join and scan timeouts than the defaults, so a mocked wait that never completes
        // ends within the tests' own waits.
        wifi = std::make_shared<NetworkManagerWiFi>(quick());
        platform = std::make_shared<NetworkManagerPlatform>(wifi);

        // The router's Wi-Fi name as typed, with a stray blank and line break.
        store->save(RouterSettings::make(makeUUID(), "Travel", RouterKind::glinet, "192.168.8.1",
                                         "root", "admin-pw", " Travel-5G\n", "router-wifi"));
        store->setAutoMode(AutoMode::ask);
        // The router is online with an address on the network it joined, and idle until it has
        // joined one; after a handoff the model therefore sees the router online on that network.
        router->status.rule([this](int) -> Script<RepeaterStatus>::Answer {
            const auto joined = router->joined();
            return joined ? statusOf(State::online, *joined, "10.1.2.3") : statusOf(State::idle);
        });
        // Every scan the router runs finds Hotel, secured, at -50.
        router->scanAnswer.otherwise({ScannedNetwork{"Hotel", true, -50, false}});
        // Sleep, clock and date all come from FakeTime, so time->advance moves the model past its
        // quiet periods without the test waiting in real time.
        model = std::make_shared<CarrowenModel>(
            platform, store, ModelTest::timing(), [this](const RouterSettings&) { return router; },
            time->sleepFunction(), time->clockFunction(),
            [clock = time] { return dateAt(clock->now()); });
    }
    // The automation is destroyed first so it can hand no more work to the runner; waitForDone
    // then lets pieces that are still running finish before the fixture members they use are
    // destroyed.
    void TearDown() override {
        automation.reset();
        runner.waitForDone();
    }

    static NetworkManagerWiFi::Options quick() {
        NetworkManagerWiFi::Options options;
        options.joinTimeout = 5;
        options.scanTimeout = 5;
        return options;
    }

    // The router's network exists only after this call, so a test can start with the router out of
    // range.
    void routerInRange() {
        travel = Mock::addNetwork("travel", travelWiFi, 5745, 90, Mock::privacy, Mock::wpa2PSK);
    }

    AutoHandoff& startAutomation() {
        // askHandoff records each network asked about and returns the current answer. askPassword
        // fails the test, because Hotel has a saved profile and Cafe is open. announce posts
        // through Notifier to the mock daemon.
        AutoHandoff::Host host;
        host.askHandoff = [this](const std::string& ssid) {
            asked.push_back(ssid);
            return answer;
        };
        host.askPassword = [](const std::string& ssid) {
            ADD_FAILURE() << "asked for the password of " << ssid;
            return std::optional<std::string>();
        };
        host.announce = [this](const Announcement& a) { notifier.post(a.title, a.body, a.action); };
        automation = std::make_unique<AutoHandoff>(model, wifi, runner, std::move(host));
        automation->setSettleTime(settleTime);
        automation->start();
        return *automation;
    }

    // Puts the laptop on a network and waits until the automation has dealt with it.
    void joinAndSettle(const std::string& accessPoint, const std::string& profile) {
        // The spy is created before the association so that a quick settle is not missed.
        QSignalSpy settled(automation.get(), &AutoHandoff::settled);
        Mock::associate(accessPoint, profile);
        ASSERT_TRUE(settled.wait(10000));
    }

    std::string hotel, hotelProfile, cafe, cafeProfile, travel;
    std::shared_ptr<NetworkManagerWiFi> wifi;
    std::shared_ptr<NetworkManagerPlatform> platform;
    std::shared_ptr<SettingsStore> store = std::make_shared<SettingsStore>(
        std::make_shared<MemoryPreferences>(), std::make_shared<MemorySecretStore>());
    std::shared_ptr<ModelRouter> router = std::make_shared<ModelRouter>();
    std::shared_ptr<FakeTime> time = FakeTime::make(1'000'000);
    std::shared_ptr<CarrowenModel> model;
    Notifier notifier;
    BackgroundRunner runner;
    std::unique_ptr<AutoHandoff> automation;
    std::vector<std::string> asked;
    Choice answer = Choice::notNow;

private:
    carrowen::testing::LanguageGuard language_{AppLanguage::english};
};

TEST_F(AutoHandoffTest, ABurstOfChangesLeadsToOneRefreshAndOneQuestionAfterTheLast) {
    routerInRange();
    // The laptop is already on Cafe when the automation starts; the single read checked below
    // shows that starting did not itself refresh the model.
    Mock::associate(cafe, cafeProfile);
    startAutomation();
    QSignalSpy settled(automation.get(), &AutoHandoff::settled);

    // Three moves, each well within the quiet time of the one before.
    Mock::associate(hotel, hotelProfile);
    // The moves are 200 ms apart, well inside the 1000 ms quiet time, so together they count as
    // one change that ends on Hotel.
    QTest::qWait(200);
    Mock::associate(cafe, cafeProfile);
    QTest::qWait(200);
    const auto lastChange = std::chrono::steady_clock::now();
    Mock::associate(hotel, hotelProfile);

    ASSERT_TRUE(settled.wait(10000));
    // Long enough for a second round, had the burst started one.
    QTest::qWait(static_cast<int>(2 * settleTime.count()));
    const auto reads = platform->reads();
    ASSERT_EQ(reads.size(), 1u) << "one refresh";
    EXPECT_GE(reads[0] - lastChange, settleTime) << "only once the Wi-Fi was quiet";
    EXPECT_EQ(settled.size(), 1);
    EXPECT_EQ(asked, std::vector<std::string>{"Hotel"});
    EXPECT_EQ(model->currentNetwork()->ssid, "Hotel");
}

TEST_F(AutoHandoffTest, WithTheRouterOutOfRangeNothingIsAskedOrRecorded) {
    startAutomation();
    joinAndSettle(hotel, hotelProfile);
    EXPECT_TRUE(asked.empty());
    // Out of range, the automation neither asks nor records an attempt, so joining the same
    // network again is not held back by any waiting period.
    EXPECT_FALSE(model->lastAttempt().has_value());
    EXPECT_GE(Mock::scanRequests(), 1) << "the range check looked for the router's Wi-Fi";

    // Nothing was recorded, so the next change tries again.
    routerInRange();
    joinAndSettle(hotel, hotelProfile);
    EXPECT_EQ(asked, std::vector<std::string>{"Hotel"});
}

TEST_F(AutoHandoffTest, NotNowIsQuietForTenMinutesForThatNetwork) {
    routerInRange();
    startAutomation();
    joinAndSettle(hotel, hotelProfile);
    ASSERT_EQ(asked, std::vector<std::string>{"Hotel"});
    EXPECT_EQ(model->lastAttempt()->ssid, "Hotel");

    // 590 s is under the ten minutes, so Hotel is not asked again, while Cafe, a different
    // network, is still asked.
    time->advance(590);
    joinAndSettle(hotel, hotelProfile);
    EXPECT_EQ(asked.size(), 1u) << "within ten minutes";
    joinAndSettle(cafe, cafeProfile);
    EXPECT_EQ(asked, (std::vector<std::string>{"Hotel", "Cafe"})) << "another network is asked";

    // Hotel's question now lies 590 + 611 = 1201 s back, past ten minutes, so it is asked again;
    // answering notNow never connects the router.
    time->advance(611);
    joinAndSettle(hotel, hotelProfile);
    EXPECT_EQ(asked, (std::vector<std::string>{"Hotel", "Cafe", "Hotel"})) << "after ten minutes";
    EXPECT_TRUE(router->connects().empty());
}

TEST_F(AutoHandoffTest, NeverIgnoresTheNetworkForGood) {
    routerInRange();
    answer = Choice::never;
    startAutomation();
    joinAndSettle(hotel, hotelProfile);
    EXPECT_EQ(model->ignoredSSIDs(), std::vector<std::string>{"Hotel"});
    EXPECT_EQ(store->ignoredSSIDs(), std::vector<std::string>{"Hotel"});

    // An hour later the ignored network is still not asked about, because never is kept in both
    // the model and the store.
    time->advance(3600);
    joinAndSettle(hotel, hotelProfile);
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_TRUE(router->connects().empty());
}

TEST_F(AutoHandoffTest, OnTheRoutersOwnWiFiNothingIsAsked) {
    routerInRange();
    // A saved profile for the router's own Wi-Fi, so the laptop can associate with it.
    const auto travelProfile = Mock::addProfile(travelWiFi, "wpa-psk", "router-wifi");
    startAutomation();
    joinAndSettle(travel, travelProfile);
    // The model is still refreshed once, but on the router's own Wi-Fi nothing is asked and no
    // attempt is recorded.
    EXPECT_EQ(platform->reads().size(), 1u) << "the model was refreshed";
    EXPECT_TRUE(model->isOnRouterWiFi());
    EXPECT_TRUE(asked.empty());
    EXPECT_FALSE(model->lastAttempt().has_value());
}

TEST_F(AutoHandoffTest, AutomaticModeHandsOverWithoutAskingAndAnnouncesTheEnd) {
    routerInRange();
    // In automatic mode the handoff runs without askHandoff, and the password comes from the Hotel
    // profile that NetworkManager keeps.
    model->setAutoMode(AutoMode::automatic);
    startAutomation();
    joinAndSettle(hotel, hotelProfile);
    // The handoff's own moves on the Wi-Fi may settle first: its end is what counts.
    ASSERT_TRUE(QTest::qWaitFor([&] { return model->phase().isFinished(); }, 10000));

    EXPECT_TRUE(asked.empty());
    ASSERT_EQ(router->connects().size(), 1u);
    EXPECT_EQ(router->connects()[0].ssid, "Hotel");
    EXPECT_EQ(router->connects()[0].key, "room-42") << "the password NetworkManager keeps";
    const auto phase = model->phase();
    ASSERT_EQ(phase.kind(), ModelPhase::Kind::succeeded);
    const auto shown = Daemon::notifications(1);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].summary, "Router online");
    // The notification body is the finished phase's message, and the check below makes sure that
    // message is not empty.
    EXPECT_EQ(shown[0].body, phase.message().value_or(""));
    EXPECT_FALSE(shown[0].body.empty());
}

} // namespace
} // namespace carrowen::modeltest
