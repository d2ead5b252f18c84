// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// The operations: handoffs, forgetting and ignoring networks, the automatic candidate, the
// router test, the networks near the router and the VPN switch.

#include "core/concurrency/Cancellation.h"
#include "tests/model/ModelFixture.h"

#include <thread>

namespace carrowen::modeltest {
namespace {

using Call = FakeWiFiPlatform::Call;

// A router that joins whatever it is told to, at once.
void acceptEveryConnect(ModelRouter& router) {
    // Each status read asks the router which network it last joined: idle until a connect is
    // accepted, then online on that network at 10.1.2.3. The rule captures router by reference, so
    // it relies on the fixture keeping the router alive.
    router.status.rule([&router](int) -> Script<RepeaterStatus>::Answer {
        const auto joined = router.joined();
        if (!joined) {
            return statusOf(State::idle);
        }
        return statusOf(State::online, *joined, "10.1.2.3");
    });
}

class HandoffTest : public ModelTest {
protected:
    // The scan always lists Hotel, and the laptop is on Hotel with the model having read it, so a
    // plain handOff targets Hotel.
    void SetUp() override {
        ModelTest::SetUp();
        createConfiguredModel();
        acceptEveryConnect(*router);
        router->scanAnswer.otherwise({ScannedNetwork{"Hotel", true, -50, false}});
        platform->joinNetwork("Hotel");
        model->refreshNetwork();
    }

    // A prompt that answers `answer` and counts how often it was asked.
    CarrowenModel::PasswordPrompt prompt(std::optional<std::string> answer) {
        // Each call appends the SSID to asked, so tests can check both how many times the prompt
        // was asked and for which networks.
        return [this, answer](const std::string& ssid) {
            asked.push_back(ssid);
            return answer;
        };
    }

    std::vector<std::string> asked;
};

TEST_F(HandoffTest, ATypedPasswordIsRememberedAndNotAskedAgain) {
    ASSERT_TRUE(model->handOff(std::nullopt, prompt("typed-secret")));
    EXPECT_EQ(asked, std::vector<std::string>{"Hotel"});
    ASSERT_EQ(router->connects().size(), 1u);
    EXPECT_EQ(router->connects()[0].key, "typed-secret");
    EXPECT_EQ(store->rememberedPassword("Hotel"), "typed-secret");

    const ModelState state = model->state();
    ASSERT_TRUE(state.phase.result());
    EXPECT_EQ(state.phase.result()->ssid, "Hotel");
    EXPECT_FALSE(state.isWorking);
    EXPECT_FALSE(state.pendingTarget);
    EXPECT_EQ(state.router, RouterState::status(statusOf(State::online, "Hotel", "10.1.2.3")));
    EXPECT_EQ(state.knownSSIDs, std::vector<std::string>{"Hotel"});
    EXPECT_EQ(state.recentSSIDs, std::vector<std::string>{"Hotel"});
    EXPECT_EQ(store->knownSSIDs(), std::vector<std::string>{"Hotel"});
    // The snapshot's date is taken from the state, because the model stamps it with the fake date.
    EXPECT_EQ(store->lastRouter(), (RouterSnapshot{"Hotel", true, state.lastRouter->date}));
    EXPECT_EQ(state.lastAttempt->ssid, "Hotel");
    EXPECT_TRUE(state.justHandedOff) << "kept for the first internet check behind the router";

    // The second handoff sends the remembered password, so the "other" answer is never used and
    // the platform's knownPassword is not called again.
    ASSERT_TRUE(model->handOff(std::nullopt, prompt("other")));
    EXPECT_EQ(asked.size(), 1u) << "the remembered password is used";
    EXPECT_EQ(platform->count(Call::Kind::knownPassword), 1u);
    EXPECT_EQ(router->connects().back().key, "typed-secret");
}

TEST_F(HandoffTest, TheDefaultPromptIsAskedWhenTheCallerGivesNone) {
    // The new model replaces the one from SetUp, so it must read the network again before the
    // handoff.
    createModel(prompt("from-host"));
    model->refreshNetwork();
    ASSERT_TRUE(model->handOff());
    EXPECT_EQ(asked, std::vector<std::string>{"Hotel"});
    EXPECT_EQ(router->connects().back().key, "from-host");
}

TEST_F(HandoffTest, JoiningTheRouterByHandAfterAFailureSendsThePendingNetwork) {
    // The router stays unreachable, so the handoff stops before any connect and keeps Hotel
    // pending.
    router->reachable.otherwise(false);
    platform->joinOutcomes.push_back(FakeWiFiPlatform::JoinOutcome::joinRouterManually);
    EXPECT_FALSE(model->handOff(std::nullopt, prompt("hotel-pw")));
    const ModelState failed = model->state();
    ASSERT_TRUE(failed.phase.error());
    EXPECT_EQ(failed.phase.error()->kind(), CarrowenError::Kind::joinRouterManually);
    EXPECT_TRUE(failed.waitsForRouterWiFi());
    EXPECT_EQ(failed.pendingTarget->ssid, "Hotel");
    EXPECT_TRUE(router->connects().empty());

    // The user joins the router's Wi-Fi in the system menu and presses the button again.
    platform->joinNetwork(routerWiFi);
    router->reachable.otherwise(true);
    model->refreshNetwork();
    // Even with the laptop on the router's Wi-Fi, the pending network stays the candidate. The
    // retry reuses "hotel-pw", so asked still holds a single entry.
    EXPECT_EQ(model->candidateSSID(), "Hotel");
    ASSERT_TRUE(model->handOff(std::nullopt, prompt("unused")));
    ASSERT_EQ(router->connects().size(), 1u);
    EXPECT_EQ(router->connects()[0].ssid, "Hotel");
    EXPECT_EQ(router->connects()[0].key, "hotel-pw");
    EXPECT_EQ(asked, std::vector<std::string>{"Hotel"});
    EXPECT_EQ(model->phase().result()->ssid, "Hotel");
}

TEST_F(HandoffTest, AFailedNetworkIsRetriedOnceTheLaptopMovedOn) {
    // Only the first connect fails. A later handOff() with no arguments takes the pending target.
    router->connectAnswer.thenFail(CarrowenError::connectRejected("Hotel", "busy"));
    EXPECT_FALSE(model->handOff(std::nullopt, prompt("hotel-pw")));
    EXPECT_EQ(model->pendingTarget()->ssid, "Hotel");

    // The laptop has moved to Cafe, yet the pending Hotel stays the candidate until the result is
    // dismissed.
    platform->joinNetwork("Cafe");
    model->refreshNetwork();
    EXPECT_EQ(model->candidateSSID(), "Hotel");
    ASSERT_TRUE(model->handOff());
    EXPECT_EQ(router->connects().back().ssid, "Hotel");
    EXPECT_EQ(router->connects().back().key, "hotel-pw") << "the pending target's own password";

    // Once dismissed, the network the laptop is on is the one handed over.
    model->dismissResult();
    ASSERT_TRUE(model->handOff(std::nullopt, prompt("cafe-pw")));
    EXPECT_EQ(router->connects().back().ssid, "Cafe");
}

TEST_F(HandoffTest, AChosenTargetTakesTheGivenPasswordAndANormalisedCloneAddress) {
    store->remember("remembered", "Airport");
    struct Case {
        const char* name;
        std::optional<std::string> password;
        std::optional<std::string> targetPassword;
        CurrentNetwork::Security security;
        std::optional<std::string> clonedMAC;
        std::optional<std::string> sentKey;
        std::optional<std::string> sentMAC;
    };
    using S = CurrentNetwork::Security;
    // Key order: a given non-empty password, then the target's own, then the remembered one; an
    // open target sends no key at all. A clone address in dashes is sent upper-case with colons,
    // and text that is not an address is dropped. No prompt is passed, and none is asked.
    const Case cases[] = {
        {"given password wins", "given", "own", S::secured, "3c-22-fb-01-ab-9e", "given",
         "3C:22:FB:01:AB:9E"},
        {"empty given falls to the target's", "", "own", S::secured, std::nullopt, "own",
         std::nullopt},
        {"then the remembered one", std::nullopt, std::nullopt, S::secured, "not a mac",
         "remembered", std::nullopt},
        {"never for an open network", std::nullopt, std::nullopt, S::open, std::nullopt,
         std::nullopt, std::nullopt},
    };
    router->scanAnswer.otherwise({});
    for (const auto& c : cases) {
        store->remember("remembered", "Airport"); // each success remembers what it sent
        HandoffTarget target{"Airport", c.targetPassword, c.security, std::nullopt};
        ASSERT_TRUE(model->handOff(c.password, {}, target, c.clonedMAC)) << c.name;
        const auto sent = router->connects().back();
        EXPECT_EQ(sent.key, c.sentKey) << c.name;
        EXPECT_EQ(sent.clonedMAC, c.sentMAC) << c.name;
    }
    EXPECT_TRUE(asked.empty());
}

TEST_F(HandoffTest, KnownNetworksAndTheHotelNetworkAreHandedOverWithoutAPrompt) {
    createModel(prompt("never"));
    store->remember("airport-pw", "Airport");
    router->scanAnswer.otherwise({ScannedNetwork{"Airport", true, -50, false}});
    // The stored "airport-pw" is sent without asking the default prompt.
    ASSERT_TRUE(model->useKnownNetwork("Airport"));
    EXPECT_EQ(router->connects().back().key, "airport-pw");

    // A secured network nobody knows a password for fails in the engine, not at a prompt.
    EXPECT_FALSE(model->useKnownNetwork("Unknown"));
    EXPECT_EQ(model->phase(), ModelPhase::failed(CarrowenError::passwordNeeded("Unknown")));
    EXPECT_TRUE(asked.empty());

    // After the successful Airport handoff, the last snapshot names Airport, so the hotel network
    // is Airport and reconnecting sends it again.
    ASSERT_EQ(model->hotelNetwork(), "Airport") << "the last snapshot";
    ASSERT_TRUE(model->reconnectHotelNetwork());
    EXPECT_EQ(router->connects().back().ssid, "Airport");
}

TEST_F(HandoffTest, ReconnectingWithoutAHotelNetworkDoesNothing) {
    // With no handoff yet there is no snapshot, so nothing is sent and the router is never
    // contacted.
    EXPECT_FALSE(model->reconnectHotelNetwork());
    EXPECT_TRUE(router->calls().empty());
}

TEST_F(HandoffTest, HandingOverAGivenNetworkAsksOnlyWhenNothingIsRemembered) {
    const CurrentNetwork open{"Lobby", CurrentNetwork::Security::open, std::nullopt, std::nullopt};
    router->scanAnswer.otherwise({ScannedNetwork{"Lobby", false, -50, false}});
    ASSERT_TRUE(model->handOff(open, prompt("x")));
    EXPECT_TRUE(asked.empty()) << "an open network needs no password";

    const CurrentNetwork secured{"Suite", CurrentNetwork::Security::secured, std::nullopt,
                                 std::nullopt};
    router->scanAnswer.otherwise({ScannedNetwork{"Suite", true, -50, false}});
    // An empty answer counts as no password, so the engine fails with passwordNeeded. Together
    // with the successful retry, the prompt is asked twice.
    ASSERT_FALSE(model->handOff(secured, prompt(""))) << "an empty answer is no password";
    EXPECT_EQ(model->phase(), ModelPhase::failed(CarrowenError::passwordNeeded("Suite")));
    ASSERT_TRUE(model->handOff(secured, prompt("suite-pw")));
    EXPECT_EQ(router->connects().back().key, "suite-pw");
    EXPECT_EQ(asked, (std::vector<std::string>{"Suite", "Suite"}));
}

TEST_F(HandoffTest, ASecondHandoffWhileOneRunsReturnsFalseAndChangesNothing) {
    std::optional<bool> second;
    std::optional<ModelState> before;
    std::optional<ModelState> after;
    int announced = -1;
    // The hook fires only on the first connect, because second is set afterwards. During that call
    // it runs a second handoff on another thread and compares the state before and after it, with
    // a counter watching for change notifications.
    router->onCall = [&](const ScriptedRouter::Call& call) {
        if (call.op != Op::connect || second) {
            return;
        }
        before = model->state();
        ChangeCounter changes(*model);
        std::thread other([&] { second = model->handOff(std::nullopt, prompt("other")); });
        other.join();
        after = model->state();
        announced = changes.total();
    };
    ASSERT_TRUE(model->handOff(std::nullopt, prompt("hotel-pw")));
    ASSERT_TRUE(second);
    EXPECT_FALSE(*second);
    EXPECT_EQ(before, after);
    EXPECT_TRUE(before->isWorking);
    EXPECT_EQ(announced, 0);
    EXPECT_EQ(router->connects().size(), 1u);
    EXPECT_EQ(asked.size(), 1u);
}

TEST_F(HandoffTest, ARefreshDuringAHandoffLeavesTheHandoffAlone) {
    bool refreshed = false;
    std::optional<ModelPhase> phaseDuringRefresh;
    // Waits until a connect has been recorded, so the refresh falls in the wait for the router.
    // Once run, refreshed stops it from running again.
    time->onSleep = [&](double) {
        if (refreshed || router->connects().empty()) {
            return;
        }
        refreshed = true;
        std::thread other([&] { model->refresh(); });
        other.join();
        phaseDuringRefresh = model->phase();
    };
    ASSERT_TRUE(model->handOff(std::nullopt, prompt("hotel-pw")));
    ASSERT_TRUE(refreshed);
    EXPECT_EQ(phaseDuringRefresh, ModelPhase::working(HandoffStep::waitingForRouter("Hotel")));
    EXPECT_EQ(model->phase().result()->ssid, "Hotel");
    EXPECT_FALSE(model->isWorking());
    EXPECT_EQ(model->recentSSIDs(), std::vector<std::string>{"Hotel"});
}

TEST_F(HandoffTest, ProgressStepsAreShownAndTheOutcomeReplacesThem) {
    std::vector<ModelPhase> phases;
    auto observation = model->observe([&](ModelField field) {
        if (field == ModelField::phase) {
            phases.push_back(model->phase());
        }
    });
    ASSERT_TRUE(model->handOff(std::nullopt, prompt("hotel-pw")));
    std::vector<ModelPhase> expected{
        ModelPhase::working(HandoffStep::readingNetwork()),
        ModelPhase::working(HandoffStep::readingPassword("Hotel")),
        ModelPhase::working(HandoffStep::reachingRouter()),
        ModelPhase::working(HandoffStep::loggingIn()),
        ModelPhase::working(HandoffStep::scanning()),
        ModelPhase::working(HandoffStep::sending("Hotel")),
        ModelPhase::working(HandoffStep::waitingForRouter("Hotel")),
    };
    // Exactly seven working steps in this order, then one final phase of kind succeeded.
    ASSERT_EQ(phases.size(), expected.size() + 1);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), phases.begin()));
    EXPECT_EQ(phases.back().kind(), ModelPhase::Kind::succeeded);
}

TEST_F(HandoffTest, ACancelledHandoffShowsCancelled) {
    // The first sleep cancels the handoff. It fails with cancelled, keeps Hotel pending and stops
    // working.
    time->onSleep = [&](double) { model->cancelHandOff(); };
    EXPECT_FALSE(model->handOff(std::nullopt, prompt("hotel-pw")));
    EXPECT_EQ(model->phase(), ModelPhase::failed(CarrowenError::cancelled()));
    EXPECT_EQ(model->pendingTarget()->ssid, "Hotel");
    EXPECT_FALSE(model->isWorking());

    // The caller's own cancellation reaches the run too.
    std::stop_source caller;
    time->onSleep = [&](double) { caller.request_stop(); };
    // This time the stop comes through the caller's token, given to the handoff by the scope.
    CancellationScope scope(caller.get_token());
    EXPECT_FALSE(model->handOff(std::nullopt, prompt("hotel-pw")));
    EXPECT_EQ(model->phase(), ModelPhase::failed(CarrowenError::cancelled()));
}

TEST_F(HandoffTest, ACaptureFailureIsShownAndRefreshesTheNetwork) {
    // Off Wi-Fi, reading the network fails. The error is shown as both the phase and the network
    // issue, and no attempt is recorded.
    platform->leaveWiFi();
    EXPECT_FALSE(model->handOff());
    EXPECT_EQ(model->phase(), ModelPhase::failed(CarrowenError::notOnWiFi()));
    EXPECT_EQ(model->networkIssue(), CarrowenError::notOnWiFi());
    EXPECT_FALSE(model->lastAttempt()) << "nothing was attempted";

    platform->joinNetwork(routerWiFi);
    // On the router's Wi-Fi with nothing pending, there is no network to hand over.
    EXPECT_FALSE(model->handOff()) << "on the router with nothing pending";
    EXPECT_EQ(model->phase(), ModelPhase::failed(CarrowenError::alreadyOnRouter(routerWiFi)));
}

TEST_F(ModelTest, AnOfferedNetworkIsNotACandidateForTenMinutes) {
    createConfiguredModel();
    model->setAutoMode(AutoMode::ask);
    platform->joinNetwork("Hotel");
    model->refreshNetwork();
    const double t0 = time->now();
    model->noteOffered("Hotel");
    struct Case {
        double after;
        std::optional<std::string> candidate;
    };
    // The note keeps the network out for 600 s: 540 and 599.9 s after it give nothing, while 600
    // and 3600 s give Hotel again.
    for (const auto& c : {Case{540, std::nullopt}, Case{599.9, std::nullopt}, Case{600, "Hotel"},
                          Case{3600, "Hotel"}}) {
        EXPECT_EQ(model->autoHandoffCandidate(dateAt(t0 + c.after)), c.candidate) << c.after;
    }
    // Noting Cafe replaces the note on Hotel, so Hotel is offered again one second later.
    model->noteOffered("Cafe");
    EXPECT_EQ(model->autoHandoffCandidate(dateAt(t0 + 1)), "Hotel") << "another network offered";
}

TEST_F(ModelTest, TheAutomaticCandidateNeedsEveryCondition) {
    struct Case {
        const char* name;
        std::function<void(ModelTest&)> arrange;
        bool offered;
    };
    const Case cases[] = {
        {"all hold", [](ModelTest&) {}, true},
        {"mode off", [](ModelTest& t) { t.model->setAutoMode(AutoMode::off); }, false},
        {"router not set up",
         [](ModelTest& t) {
             auto s = t.model->settings();
             s.adminPassword.clear();
             t.model->setSettings(s);
         },
         false},
        {"router wifi blank",
         [](ModelTest& t) {
             auto s = t.model->settings();
             // A Wi-Fi name of only blanks counts as not set.
             s.wifiSSID = " \n";
             t.model->setSettings(s);
         },
         false},
        {"ignored", [](ModelTest& t) { t.model->ignore("Hotel"); }, false},
        {"on the router",
         [](ModelTest& t) {
             t.platform->joinNetwork(routerWiFi);
             t.model->refreshNetwork();
         },
         false},
        {"off wifi",
         [](ModelTest& t) {
             t.platform->leaveWiFi();
             t.model->refreshNetwork();
         },
         false},
    };
    // Each case gets fresh preferences, a fresh store and a fresh model, so the setting changed by
    // one case does not carry into the next; the secrets are shared.
    for (const auto& c : cases) {
        preferences = std::make_shared<MemoryPreferences>();
        store = std::make_shared<SettingsStore>(preferences, secrets);
        createConfiguredModel();
        model->setAutoMode(AutoMode::automatic);
        platform->joinNetwork("Hotel");
        model->refreshNetwork();
        c.arrange(*this);
        EXPECT_EQ(model->autoHandoffCandidate(now()).has_value(), c.offered) << c.name;
    }
}

TEST_F(ModelTest, ForgettingOnAFamilyWithoutSavedNetworksOnlyEditsTheList) {
    createConfiguredModel();
    // With a duplicate in the list, forgetting "Hotel" removes only the first entry, leaving
    // {"Cafe", "Hotel"} in both the model and the store.
    store->setKnownSSIDs({"Hotel", "Cafe", "Hotel"});
    model->reloadFromStore();
    router->keepsSavedNetworks = false;
    const auto result = model->forget("Hotel");
    EXPECT_TRUE(result.ok());
    EXPECT_EQ(model->knownSSIDs(), (std::vector<std::string>{"Cafe", "Hotel"}));
    EXPECT_EQ(store->knownSSIDs(), (std::vector<std::string>{"Cafe", "Hotel"}));
    EXPECT_TRUE(router->calls().empty()) << "nothing asked of the router";
}

TEST_F(ModelTest, ForgettingOnTheRouter) {
    createConfiguredModel();
    store->setKnownSSIDs({"Hotel", "Cafe"});
    model->reloadFromStore();

    router->reachable.then(false);
    // When the router cannot be reached, the call fails with notOnRouterNetwork. The reach check
    // uses a 2 s timeout.
    EXPECT_EQ(model->forget("Hotel").error(), CarrowenError::notOnRouterNetwork());
    EXPECT_EQ(router->calls().back().timeout, 2.0);

    // Removing Cafe on the router throws, so forget returns that error and the list keeps both
    // names.
    router->onCall = [](const ScriptedRouter::Call& call) {
        if (call.op == Op::removeSaved && call.ssid == "Cafe") {
            throw CarrowenError::rpc(-1, "busy");
        }
    };
    EXPECT_EQ(model->forget("Cafe").error(), CarrowenError::rpc(-1, "busy"));
    EXPECT_EQ(model->knownSSIDs().size(), 2u);

    EXPECT_TRUE(model->forget("Hotel").ok());
    EXPECT_EQ(router->calls().back().op, Op::removeSaved);
    EXPECT_EQ(model->knownSSIDs(), std::vector<std::string>{"Cafe"});
    EXPECT_EQ(store->knownSSIDs(), std::vector<std::string>{"Cafe"});
}

TEST_F(ModelTest, TestingTheRouterWithoutPasswordContactsNothing) {
    // An empty admin password means the router is not configured, so no driver is created and no
    // call is made.
    active = makeRouter("Travel", "");
    store->save(active);
    createModel();
    const auto result = model->testRouter();
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), CarrowenError::routerNotConfigured());
    EXPECT_EQ(clientsMade, 0);
    EXPECT_TRUE(router->calls().empty());
}

TEST_F(ModelTest, TestingTheRouterSignsInWithAFreshDriver) {
    createConfiguredModel();
    // The refresh creates the first driver; testRouter creates a second one, and signs in with it
    // and then reads the status.
    model->refreshRouter();
    ASSERT_EQ(clientsMade, 1);
    router->status.otherwise(statusOf(State::online, "Hotel"));
    const auto result = model->testRouter();
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result.value(), "Signed in. " + statusOf(State::online, "Hotel").summary());
    EXPECT_EQ(clientsMade, 2);
    const auto ops = router->ops();
    EXPECT_EQ(std::vector<Op>(ops.end() - 2, ops.end()),
              (std::vector<Op>{Op::login, Op::repeaterStatus}));
    // The status read during the test replaces the model's router state.
    EXPECT_EQ(model->router(), RouterState::status(statusOf(State::online, "Hotel")));

    router->loginAnswer.thenFail(CarrowenError::wrongRouterPassword());
    EXPECT_EQ(model->testRouter().error(), CarrowenError::wrongRouterPassword());
}

TEST_F(ModelTest, NetworksNearTheRouterInTheRoutersOrder) {
    createConfiguredModel();
    // B then A are returned in the router's order. The second scan fails and gives an empty list;
    // when the router is unreachable, the call gives an empty list without scanning, so only two
    // scans are recorded.
    router->scanAnswer
        .then({ScannedNetwork{"B", true, -40, false}, ScannedNetwork{"A", false, -70, false}})
        .thenFail(CarrowenError::routerUnreachable("192.168.8.1"));
    EXPECT_EQ(model->networksNearRouter(), (std::vector<std::string>{"B", "A"}));
    EXPECT_TRUE(model->networksNearRouter().empty());
    router->reachable.then(false);
    EXPECT_TRUE(model->networksNearRouter().empty());
    EXPECT_EQ(router->count(Op::scan), 2);
}

TEST_F(ModelTest, SwitchingTheVPNOnPollsTwelveTimesWhileItStaysConnecting) {
    createConfiguredModel();
    const VPNStatus connecting{VPNStatus::State::connecting, "Home", std::nullopt};
    router->switchAnswer.otherwise(connecting);
    router->vpnAnswer.otherwise(connecting);
    std::vector<bool> switching;
    auto observation = model->observe([&](ModelField field) {
        if (field == ModelField::isSwitchingVPN) {
            switching.push_back(model->isSwitchingVPN());
        }
    });

    // A tunnel that stays connecting is read twelve times with a 1.0 s sleep before each read. The
    // switch itself returns no error, and isSwitchingVPN is announced true, then false.
    EXPECT_FALSE(model->setVPN(true));
    EXPECT_EQ(router->vpnReads(), 12);
    EXPECT_EQ(time->sleeps(), std::vector<double>(12, 1.0));
    EXPECT_EQ(model->vpn(), connecting);
    EXPECT_FALSE(model->vpnError());
    EXPECT_EQ(switching, (std::vector<bool>{true, false}));
}

TEST_F(ModelTest, TheVPNPollStopsOnceTheTunnelIsUp) {
    createConfiguredModel();
    const VPNStatus connecting{VPNStatus::State::connecting, "Home", std::nullopt};
    const VPNStatus on{VPNStatus::State::on, "Home", "10.8.0.2"};
    router->switchAnswer.otherwise(connecting);
    // The third read reports on, so polling stops after three reads.
    router->vpnAnswer.then(connecting).then(connecting).otherwise(on);
    EXPECT_FALSE(model->setVPN(true));
    EXPECT_EQ(router->vpnReads(), 3);
    EXPECT_EQ(model->vpn(), on);

    // Switching off is not followed.
    router->switchAnswer.otherwise(VPNStatus{VPNStatus::State::connecting, {}, {}});
    // Switching off is not polled, so the read count stays at 3.
    EXPECT_FALSE(model->setVPN(false));
    EXPECT_EQ(router->vpnReads(), 3);
}

TEST_F(ModelTest, VPNSwitchFailuresGoToTheErrorField) {
    active = makeRouter("Travel", "");
    store->save(active);
    createModel();
    // With no admin password, the switch contacts nothing and the error also goes to vpnError.
    EXPECT_EQ(model->setVPN(true), CarrowenError::routerNotConfigured());
    EXPECT_EQ(model->vpnError(), CarrowenError::routerNotConfigured());
    EXPECT_TRUE(router->calls().empty());

    auto s = model->settings();
    s.adminPassword = "pw";
    model->setSettings(s);
    router->reachable.then(false);
    EXPECT_EQ(model->setVPN(true), CarrowenError::notOnRouterNetwork());
    EXPECT_EQ(model->vpnError(), CarrowenError::notOnRouterNetwork());

    router->switchAnswer.thenFail(CarrowenError::vpnNotConfigured());
    EXPECT_EQ(model->setVPN(true), CarrowenError::vpnNotConfigured());
    EXPECT_FALSE(model->isSwitchingVPN());

    router->switchAnswer.otherwise(VPNStatus{VPNStatus::State::on, {}, {}});
    // A successful switch returns no error and clears the vpnError left by the earlier failures.
    EXPECT_FALSE(model->setVPN(true));
    EXPECT_FALSE(model->vpnError());
}

TEST_F(ModelTest, ASecondVPNSwitchWhileOneRunsDoesNothing) {
    createConfiguredModel();
    router->switchAnswer.otherwise(VPNStatus{VPNStatus::State::connecting, {}, {}});
    router->vpnAnswer.otherwise(VPNStatus{VPNStatus::State::connecting, {}, {}});
    std::optional<std::optional<CarrowenError>> second;
    // At the first poll sleep, a switch-off is tried on another thread. It returns no error and
    // sends nothing, so the only switch recorded is the first one.
    time->onSleep = [&](double) {
        if (!second) {
            std::thread other([&] { second = model->setVPN(false); });
            other.join();
        }
    };
    EXPECT_FALSE(model->setVPN(true));
    ASSERT_TRUE(second);
    EXPECT_FALSE(*second);
    EXPECT_EQ(router->switches(), std::vector<bool>{true});
}

} // namespace
} // namespace carrowen::modeltest
