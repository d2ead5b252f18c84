// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// The refresh cycle: network, router, VPN, internet and the hotel sign-in record.

#include "tests/model/ModelFixture.h"

namespace carrowen::modeltest {
namespace {

// A joined network fills currentNetwork and clears the issue. Leaving Wi-Fi gives no network and a
// notOnWiFi issue. An error reported by the platform becomes the issue as it stands. An exception
// thrown by the platform is caught inside refreshNetwork and never reaches the caller.
TEST_F(ModelTest, RefreshNetworkTurnsEveryAnswerIntoFields) {
    createConfiguredModel();
    platform->joinNetwork("Hotel");
    model->refreshNetwork();
    EXPECT_EQ(model->currentNetwork()->ssid, "Hotel");
    EXPECT_FALSE(model->networkIssue());

    platform->leaveWiFi();
    model->refreshNetwork();
    EXPECT_FALSE(model->currentNetwork());
    EXPECT_EQ(model->networkIssue(), CarrowenError::notOnWiFi());

    platform->networkError = CarrowenError::locationDenied();
    model->refreshNetwork();
    EXPECT_FALSE(model->currentNetwork());
    EXPECT_EQ(model->networkIssue(), CarrowenError::locationDenied());

    platform->networkError.reset();
    // The hook throws only for the currentNetwork query, so every other platform call in the
    // refresh still answers normally.
    platform->onCall = [](const FakeWiFiPlatform::Call& call) {
        if (call.kind == FakeWiFiPlatform::Call::Kind::currentNetwork) {
            throw std::runtime_error("host failure");
        }
    };
    model->refreshNetwork();
    // A thrown host failure is shown as notOnWiFi, not as the exception's text, and currentNetwork
    // stays empty from the previous step.
    EXPECT_EQ(model->networkIssue(), CarrowenError::notOnWiFi());
}

// A router saved with an empty admin password counts as not configured. refreshRouter then builds
// no client and sends nothing, and the VPN issue reads outOfReach, as it does for an unreachable
// router.
TEST_F(ModelTest, WithoutAdminPasswordTheRouterIsNotAsked) {
    active = makeRouter("Travel", "");
    store->save(active);
    createModel();
    model->refreshRouter();
    EXPECT_EQ(model->router(), RouterState::notConfigured());
    EXPECT_EQ(model->router().summary(), "Not set up");
    EXPECT_EQ(model->vpnIssue(), VPNIssue::outOfReach());
    EXPECT_EQ(clientsMade, 0);
    EXPECT_TRUE(router->calls().empty());
    // networksNearRouter also answers empty without reaching the router.
    EXPECT_TRUE(model->networksNearRouter().empty());
}

TEST_F(ModelTest, AnUnreachableRouterClearsTheVPN) {
    createConfiguredModel();
    // The first refresh leaves a VPN status in place, so the unreachable refresh below has one to
    // clear.
    router->vpnAnswer.otherwise(VPNStatus{VPNStatus::State::on, "Home", std::nullopt});
    model->refreshRouter();
    ASSERT_TRUE(model->vpn());

    router->reachable.otherwise(false);
    model->refreshRouter();
    EXPECT_EQ(model->router(), RouterState::unreachable());
    EXPECT_EQ(model->router().summary(), "Out of reach from this network");
    EXPECT_FALSE(model->vpn());
    EXPECT_EQ(model->vpnIssue(), VPNIssue::outOfReach());
    // The last recorded router call carries a timeout of 1.5, and the test pins that value.
    EXPECT_EQ(router->calls().back().timeout, 1.5);
}

// A failed status read becomes an error state holding the failure's description text. The refresh
// stops there, so neither the VPN nor the saved networks are read.
TEST_F(ModelTest, AFailedStatusReadShowsItsTextAndLeavesTheVPNUnread) {
    createConfiguredModel();
    router->status.otherwiseFail(CarrowenError::wrongRouterPassword());
    model->refreshRouter();
    EXPECT_EQ(model->router(),
              RouterState::error(CarrowenError::wrongRouterPassword().errorDescription()));
    EXPECT_EQ(router->vpnReads(), 0);
    EXPECT_EQ(router->count(Op::savedNetworks), 0);
}

// A successful status is kept as the router state and as a snapshot (SSID, connected flag, current
// time) in both model and store. Its SSID goes into the recent list, and the router's saved
// networks become the known list.
TEST_F(ModelTest, AStatusIsRememberedAndItsNetworkNotedAsUsed) {
    createConfiguredModel();
    router->status.otherwise(statusOf(State::online, "Hotel", "10.1.2.3"));
    // The saved-networks answer succeeds once and then fails, so the second refresh below takes
    // the failing path.
    router->savedAnswer.then({{"Cafe", std::nullopt}, {"Hotel", "pw"}})
        .thenFail(CarrowenError::routerUnreachable("192.168.8.1"));
    model->refreshRouter();

    EXPECT_EQ(model->router(), RouterState::status(statusOf(State::online, "Hotel", "10.1.2.3")));
    const RouterSnapshot snapshot{"Hotel", true, now()};
    EXPECT_EQ(model->lastRouter(), snapshot);
    EXPECT_EQ(store->lastRouter(), snapshot);
    EXPECT_EQ(model->recentSSIDs(), std::vector<std::string>{"Hotel"});
    EXPECT_EQ(model->knownSSIDs(), (std::vector<std::string>{"Cafe", "Hotel"}));
    EXPECT_EQ(store->knownSSIDs(), (std::vector<std::string>{"Cafe", "Hotel"}));
    EXPECT_EQ(model->vpnIssue(), VPNIssue::notConfigured()) << "the family has no VPN control";

    // A failed saved-networks read leaves the list alone.
    model->refreshRouter();
    EXPECT_EQ(model->knownSSIDs(), (std::vector<std::string>{"Cafe", "Hotel"}));

    // A router that is not connected is remembered offline and notes nothing.
    router->status.otherwise(statusOf(State::connecting, "Airport"));
    time->advance(60);
    model->refreshRouter();
    EXPECT_EQ(model->lastRouter(), (RouterSnapshot{"Airport", false, now()}));
    EXPECT_EQ(model->recentSSIDs(), std::vector<std::string>{"Hotel"});
}

// Fifty-one distinct names are seen, newest first. The fifty-first pushes Net1, the oldest, off
// the end, which leaves Net51 through Net2.
TEST_F(ModelTest, RecentNetworksKeepFiftyMostRecentFirstWithoutDuplicates) {
    createConfiguredModel();
    for (int i = 1; i <= 51; ++i) {
        router->status.otherwise(statusOf(State::connected, "Net" + std::to_string(i)));
        model->refreshRouter();
    }
    auto recent = model->recentSSIDs();
    ASSERT_EQ(recent.size(), 50u);
    EXPECT_EQ(recent.front(), "Net51");
    EXPECT_EQ(recent.back(), "Net2") << "the oldest dropped";

    // Seeing Net30 again moves it to the front instead of adding a copy. The size stays 50, and
    // the stored list matches the model's.
    router->status.otherwise(statusOf(State::connected, "Net30"));
    model->refreshRouter();
    recent = model->recentSSIDs();
    EXPECT_EQ(recent.size(), 50u);
    EXPECT_EQ(recent.front(), "Net30");
    EXPECT_EQ(std::count(recent.begin(), recent.end(), "Net30"), 1);
    EXPECT_EQ(store->recentSSIDs(), recent);
}

TEST_F(ModelTest, TheVPNIsReadUnlessASwitchRuns) {
    createConfiguredModel();
    // The VPN answer succeeds once and then fails with an RPC error. The second refresh clears the
    // shown status and records an unreadable issue that carries the error's description.
    router->vpnAnswer.then(VPNStatus{VPNStatus::State::on, "Home", "10.8.0.2"})
        .thenFail(CarrowenError::rpc(-32000, "Access denied"));
    model->refreshRouter();
    EXPECT_EQ(model->vpn(), (VPNStatus{VPNStatus::State::on, "Home", "10.8.0.2"}));
    EXPECT_FALSE(model->vpnIssue());

    model->refreshRouter();
    EXPECT_FALSE(model->vpn());
    ASSERT_TRUE(model->vpnIssue());
    EXPECT_EQ(model->vpnIssue()->kind, VPNIssue::Kind::unreadable);
    EXPECT_EQ(model->vpnIssue()->failure,
              CarrowenError::rpc(-32000, "Access denied").errorDescription());
}

// The observer records the router state at each router notification. Two refreshes with the same
// status produce exactly checking and then the status. The second refresh neither falls back to
// checking nor announces the equal status again.
TEST_F(ModelTest, AStatusShownStaysWhileCheckedAgain) {
    createConfiguredModel();
    std::vector<RouterState> seen;
    auto observation = model->observe([&](ModelField field) {
        if (field == ModelField::router) {
            seen.push_back(model->router());
        }
    });
    const auto status = statusOf(State::online, "Hotel");
    router->status.otherwise(status);
    model->refreshRouter();
    model->refreshRouter();
    EXPECT_EQ(seen,
              (std::vector<RouterState>{RouterState::checking(), RouterState::status(status)}));
}

// On a network other than the router's, checkInternet returns nothing and never asks the platform.
// It also clears the result noted earlier. Once the phone joins the router's Wi-Fi, the platform
// is asked once and its answer is stored.
TEST_F(ModelTest, TheInternetIsCheckedOnlyBehindTheRouter) {
    createConfiguredModel();
    platform->internet = InternetCheck::online();
    model->noteInternet(InternetCheck::online(), now());
    platform->joinNetwork("Hotel");
    model->refreshNetwork();
    EXPECT_FALSE(model->checkInternet(now()));
    EXPECT_FALSE(model->internet());
    EXPECT_EQ(platform->count(FakeWiFiPlatform::Call::Kind::checkInternet), 0u);

    platform->joinNetwork("Travel-Router");
    model->refreshNetwork();
    EXPECT_EQ(model->checkInternet(now()), InternetCheck::online());
    EXPECT_EQ(model->internet(), InternetCheck::online());
    EXPECT_EQ(platform->count(FakeWiFiPlatform::Call::Kind::checkInternet), 1u);
}

TEST_F(ModelTest, InternetChecksKeepTheSignInRecordOfTheNetworkBehindTheRouter) {
    createConfiguredModel();
    platform->joinNetwork("Travel-Router");
    router->status.otherwise(statusOf(State::online, "Hotel"));
    // refresh runs both the network and the router reads, and hotelNetwork takes the SSID from the
    // router's status.
    model->refresh();
    ASSERT_EQ(model->hotelNetwork(), "Hotel");

    const double t0 = time->now();
    model->noteInternet(InternetCheck::online(), dateAt(t0));
    EXPECT_EQ(store->loginSession("Hotel"),
              (HotelLoginSession{std::nullopt, dateAt(t0), std::nullopt}))
        << "online without a sign-in only moves the last-online time";

    // The sign-in page is seen at t0+10. Going online at t0+100 counts as a new sign-in, so both
    // signedIn and lastOnline take that time.
    model->noteInternet(InternetCheck::loginRequired("http://portal/"), dateAt(t0 + 10));
    EXPECT_TRUE(model->needsHotelLogin());
    model->noteInternet(InternetCheck::online(), dateAt(t0 + 100));
    EXPECT_EQ(model->hotelLogin(),
              (HotelLoginSession{dateAt(t0 + 100), dateAt(t0 + 100), std::nullopt}))
        << "online after the sign-in page: a new sign-in";

    // Last seen online at t0+3580, offline at t0+3600 and the page back at t0+3880. The session
    // keeps lastOnline t0+3580, drops signedIn and records a length of 3600. That lies between the
    // 3480 seconds seen online and the 3780 seconds until the page returned.
    model->noteInternet(InternetCheck::online(), dateAt(t0 + 100 + 3480));
    model->noteInternet(InternetCheck::offline(), dateAt(t0 + 100 + 3500));
    const auto beforeOffline = store->loginSession("Hotel");
    EXPECT_EQ(beforeOffline->lastOnline, dateAt(t0 + 100 + 3480)) << "offline writes nothing";
    model->noteInternet(InternetCheck::loginRequired(), dateAt(t0 + 100 + 3780));
    EXPECT_EQ(model->hotelLogin(),
              (HotelLoginSession{std::nullopt, dateAt(t0 + 100 + 3480), 3600.0}))
        << "58 minutes seen online, page back at 63: a sign-in lasts an hour";
}

// The configured model has no router status and no snapshot, so there is no hotel network. The
// internet result is kept, but no session is written and no preference key starts with
// hotelLogin:.
TEST_F(ModelTest, WithoutANetworkBehindTheRouterNothingIsRecorded) {
    createConfiguredModel();
    model->noteInternet(InternetCheck::online(), now());
    EXPECT_EQ(model->internet(), InternetCheck::online());
    EXPECT_FALSE(model->hotelLogin());
    for (const auto& key : preferences->keys()) {
        EXPECT_NE(key.rfind("hotelLogin:", 0), 0u) << key;
    }
}

} // namespace
} // namespace carrowen::modeltest
