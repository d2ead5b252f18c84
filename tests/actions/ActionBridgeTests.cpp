// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// What links and actions do to the model and the windows around it.

#include "app/actions/ActionBridge.h"
#include "tests/model/ModelFixture.h"

namespace carrowen::modeltest {
namespace {

// Records every window, page and notification; runs background work at once, in order.
class RecordingHost : public ActionHost {
public:
    // Returned by every openSettings call; while false no settings window is counted, and the
    // bridge must fall back to something else.
    bool hasSettings = true;
    // What every askPassword call returns; it stays nullopt unless a test sets it.
    std::optional<std::string> password;

    // Counters and lists that the tests compare after a link or action, one for each host entry
    // point.
    int panels = 0;
    int settingsWindows = 0;
    std::vector<std::string> urls;
    std::vector<Announcement> announcements;
    std::vector<std::string> asked;
    int backgroundRuns = 0;

    void openPanel() override { ++panels; }
    bool openSettings() override {
        if (hasSettings) {
            ++settingsWindows;
        }
        return hasSettings;
    }
    void openURL(const std::string& url) override { urls.push_back(url); }
    // Runs the work synchronously on the caller's thread, so everything the background work does
    // is visible as soon as open or perform returns.
    void runInBackground(std::function<void()> work) override {
        ++backgroundRuns;
        work();
    }
    void announce(const Announcement& announcement) override {
        announcements.push_back(announcement);
    }
    std::optional<std::string> askPassword(const std::string& ssid) override {
        asked.push_back(ssid);
        return password;
    }
};

class ActionBridgeTest : public ModelTest {
protected:
    // A fresh host for each test, so the counts start at zero.
    void SetUp() override {
        ModelTest::SetUp();
        host = std::make_shared<RecordingHost>();
    }
    // Must come after createModel or createConfiguredModel: it takes ownership of the fixture's
    // model through release(), and from then on tests reach the model through shared.
    void makeBridge() {
        shared = std::shared_ptr<CarrowenModel>(model.release());
        bridge = std::make_unique<ActionBridge>(shared, host);
    }

    std::shared_ptr<RecordingHost> host;
    std::shared_ptr<CarrowenModel> shared;
    std::unique_ptr<ActionBridge> bridge;
};

// A query (even "?x=1"), a capital letter in the scheme or host, an empty host and an unknown name
// are all refused; open returns false, and no window, URL, background run or router call follows.
TEST_F(ActionBridgeTest, LinksThatAreNotOursDoNothing) {
    createConfiguredModel();
    makeBridge();
    for (const char* link : {"carrowen://handoff?x=1", "carrowen://Handoff", "CARROWEN://vpn/off",
                             "carrowen://", "carrowen://nothing"}) {
        EXPECT_FALSE(bridge->open(link)) << link;
    }
    EXPECT_EQ(host->panels + host->settingsWindows + host->backgroundRuns, 0);
    EXPECT_TRUE(host->urls.empty());
    EXPECT_TRUE(router->calls().empty());
}

// Without a configured router, each action link is still accepted but only opens the settings
// window (3 links, 3 windows); with no settings window available the panel opens instead; nothing
// runs in the background and neither fake is called.
TEST_F(ActionBridgeTest, BeforeSetupActionsOpenTheSettingsOrElseThePanelAndRunNothing) {
    createModel();
    makeBridge();
    for (const char* link : {"carrowen://handoff", "carrowen://vpn/on", "carrowen://open"}) {
        EXPECT_TRUE(bridge->open(link)) << link;
    }
    EXPECT_EQ(host->settingsWindows, 3);
    EXPECT_EQ(host->panels, 0);

    host->hasSettings = false;
    EXPECT_TRUE(bridge->open("carrowen://vpn/off"));
    EXPECT_EQ(host->panels, 1);
    EXPECT_EQ(host->backgroundRuns, 0);
    EXPECT_TRUE(router->calls().empty());
    EXPECT_TRUE(platform->calls().empty());
}

TEST_F(ActionBridgeTest, ThePanelLinkOpensTheAdminPageEvenBeforeSetup) {
    createModel();
    makeBridge();
    EXPECT_TRUE(bridge->open("carrowen://panel"));
    // The admin page URL comes from the model's settings and is handed to the host to open; no
    // panel or settings window is involved.
    EXPECT_EQ(host->urls, std::vector<std::string>{shared->settings().adminURL()});
    EXPECT_EQ(host->panels + host->settingsWindows, 0);
}

TEST_F(ActionBridgeTest, OpenShowsThePanelOnceARouterIsSetUp) {
    createConfiguredModel();
    makeBridge();
    EXPECT_TRUE(bridge->open("carrowen://open"));
    EXPECT_EQ(host->panels, 1);
    EXPECT_EQ(host->settingsWindows, 0);
    EXPECT_EQ(host->backgroundRuns, 0);
}

// After leaving Wi-Fi there is no current network to hand over, so the link only opens the panel;
// nothing is announced, no connect is sent and the phase stays idle.
TEST_F(ActionBridgeTest, AHandoffLinkWithoutACandidateOnlyOpensThePanel) {
    createConfiguredModel();
    makeBridge();
    platform->leaveWiFi();
    EXPECT_TRUE(bridge->open("carrowen://handoff"));
    EXPECT_EQ(host->panels, 1);
    EXPECT_TRUE(host->announcements.empty());
    EXPECT_TRUE(router->connects().empty());
    EXPECT_EQ(shared->phase(), ModelPhase::idle());
}

TEST_F(ActionBridgeTest, AHandoffLinkHandsOverAndAnnouncesTheOutcome) {
    createConfiguredModel();
    makeBridge();
    // The scripted status reports online with the joined network once the router has joined one,
    // and idle before that, so the handoff can reach its end.
    router->status.rule([this](int) -> Script<RepeaterStatus>::Answer {
        const auto joined = router->joined();
        return joined ? statusOf(State::online, *joined) : statusOf(State::idle);
    });
    router->scanAnswer.otherwise({ScannedNetwork{"Hotel", true, -50, false}});
    platform->joinNetwork("Hotel");
    // Nothing remembered for Hotel is set up here, so the key has to come from the host's prompt.
    host->password = "typed";

    EXPECT_TRUE(bridge->open("carrowen://handoff"));
    // The prompt is asked once, for the network the Mac is on, and the key typed into it is the
    // one sent in the router's connect.
    EXPECT_EQ(host->asked, std::vector<std::string>{"Hotel"}) << "the host's prompt is asked";
    ASSERT_EQ(router->connects().size(), 1u);
    EXPECT_EQ(router->connects()[0].key, "typed");
    ASSERT_EQ(host->announcements.size(), 1u);
    EXPECT_EQ(host->announcements[0].title, "Router online");
    EXPECT_EQ(host->announcements[0].body, shared->phase().message());
}

// Setting Italian before the model is made shows that the announcement's title is localized, while
// its body is exactly the model's error description.
TEST_F(ActionBridgeTest, AFailedHandoffIsAnnouncedWithTheErrorsMessage) {
    AppLanguages::setCurrent(AppLanguage::italian);
    createConfiguredModel();
    makeBridge();
    // An unreachable router and a join outcome of routerWiFiNotFound make the handoff fail;
    // Hotel's password is already known, so no prompt is needed.
    router->reachable.otherwise(false);
    platform->joinOutcomes.push_back(FakeWiFiPlatform::JoinOutcome::routerWiFiNotFound);
    platform->joinNetwork("Hotel");
    platform->passwords["Hotel"] = "known";

    // perform starts the action directly, bypassing link parsing.
    bridge->perform(CarrowenAction::handOff);
    ASSERT_EQ(host->announcements.size(), 1u);
    ASSERT_TRUE(shared->phase().error());
    EXPECT_EQ(host->announcements[0].title, "Carrowen non ce l'ha fatta");
    EXPECT_EQ(host->announcements[0].body, shared->phase().error()->errorDescription());
}

TEST_F(ActionBridgeTest, AFailedVPNSwitchPostsExactlyOneRouterVPNNotification) {
    createConfiguredModel();
    makeBridge();
    platform->joinNetwork(routerWiFi);
    router->switchAnswer.thenFail(CarrowenError::vpnNotConfigured());

    EXPECT_TRUE(bridge->open("carrowen://vpn/OFF"));
    // Link parsing is case-sensitive: only a last segment of exactly "off" switches off, so "OFF"
    // asks for on.
    EXPECT_EQ(router->switches(), std::vector<bool>{true}) << "OFF in capitals switches on";
    ASSERT_EQ(host->announcements.size(), 1u);
    EXPECT_EQ(host->announcements[0].title, "Router VPN");
    EXPECT_EQ(host->announcements[0].body, CarrowenError::vpnNotConfigured().errorDescription());
    // A failed switch still opens the panel once and posts exactly one notification, whose body is
    // the error's description.
    EXPECT_EQ(host->panels, 1);
    // The refresh ran first, in its order.
    EXPECT_GE(platform->count(FakeWiFiPlatform::Call::Kind::currentNetwork), 1u);
    EXPECT_GE(router->count(Op::repeaterStatus), 1);
}

TEST_F(ActionBridgeTest, ASuccessfulVPNSwitchPostsNothing) {
    createConfiguredModel();
    makeBridge();
    router->switchAnswer.then(VPNStatus{VPNStatus::State::off, "Home", std::nullopt});
    EXPECT_TRUE(bridge->open("carrowen://vpn/off"));
    EXPECT_EQ(router->switches(), std::vector<bool>{false});
    EXPECT_TRUE(host->announcements.empty());
    // After a successful switch the model holds the VPN status the router answered.
    EXPECT_EQ(shared->vpn(), (VPNStatus{VPNStatus::State::off, "Home", std::nullopt}));
}

} // namespace
} // namespace carrowen::modeltest
