// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// Derived properties, creation from the store, persisting changes and change notifications.

#include "tests/model/ModelFixture.h"

namespace carrowen::modeltest {
namespace {

// Builds a CurrentNetwork from only an SSID and a security, leaving the other two fields empty.
// Security defaults to secured.
CurrentNetwork network(std::string ssid,
                       CurrentNetwork::Security security = CurrentNetwork::Security::secured) {
    return CurrentNetwork{std::move(ssid), security, std::nullopt, std::nullopt};
}

// Builds a HandoffTarget from an SSID and a security. The second and fourth fields stay empty, so
// no password is carried.
HandoffTarget target(std::string ssid, CurrentNetwork::Security security) {
    return HandoffTarget{std::move(ssid), std::nullopt, security, std::nullopt};
}

// Gives a state whose settings name the router's Wi-Fi and hold a non-empty admin password, so
// that the state counts as configured.
ModelState withRouterWiFi(std::string wifiSSID) {
    ModelState state;
    state.settings.wifiSSID = std::move(wifiSSID);
    state.settings.adminPassword = "pw";
    return state;
}

// Only the configured router name is trimmed, not the current SSID. A stored " Travel-Router \n"
// matches "Travel-Router", but a current "Travel-Router " does not.
TEST(ModelStateDerived, RouterWiFiNameIsComparedTrimmed) {
    ModelState state = withRouterWiFi(" Travel-Router \n");
    state.currentNetwork = network("Travel-Router");
    EXPECT_TRUE(state.isOnRouterWiFi());
    state.currentNetwork = network("Travel-Router ");
    EXPECT_FALSE(state.isOnRouterWiFi());
    // A router name that trims to nothing never matches, not even an empty current SSID.
    state = withRouterWiFi("  ");
    state.currentNetwork = network("");
    EXPECT_FALSE(state.isOnRouterWiFi()) << "a blank router name matches nothing";

    // A name pasted from a web page or a document can carry Unicode white space at its ends.
    for (const char* pasted :
         {"Travel-Router\u00A0", "Travel-Router\u2028", "\u3000Travel-Router\u202F\r\n"}) {
        // Trimming has to recognise multi-byte UTF-8 white space as well as ASCII space, carriage
        // return and newline, at either end.
        state = withRouterWiFi(pasted);
        state.currentNetwork = network("Travel-Router");
        EXPECT_TRUE(state.isOnRouterWiFi()) << pasted;
    }
    state = withRouterWiFi("\u00A0\u2029");
    state.currentNetwork = network("");
    EXPECT_FALSE(state.isOnRouterWiFi()) << "a name of white space only matches nothing";
}

// candidateSSID chooses between the pending target and the current network. The pending target
// wins when on the router's Wi-Fi, off Wi-Fi, after a finished phase, or while working on the
// chosen target. The current network wins when idle away from the router or while working on a
// capture.
TEST(ModelStateDerived, CandidateFollowsPendingTargetOnlyWhereTheUserSeesIt) {
    const auto failed = ModelPhase::failed(CarrowenError::connectFailed("Hotel"));
    const auto working = ModelPhase::working(HandoffStep::loggingIn());
    struct Case {
        const char* name;
        std::optional<std::string> current;
        bool pending;
        ModelPhase phase;
        bool isWorking;
        bool chosen;
        std::optional<std::string> candidate;
        CurrentNetwork::Security security;
    };
    using S = CurrentNetwork::Security;
    // The router's own Wi-Fi is never a candidate. With nothing pending there, the result is none
    // with unknown security.
    const Case cases[] = {
        {"nothing at all", std::nullopt, false, ModelPhase::idle(), false, false, std::nullopt,
         S::unknown},
        {"current network", "Cafe", false, ModelPhase::idle(), false, false, "Cafe", S::open},
        {"on router wifi, no pending", "Travel-Router", false, ModelPhase::idle(), false, false,
         std::nullopt, S::unknown},
        {"on router wifi with pending", "Travel-Router", true, ModelPhase::idle(), false, false,
         "Hotel", S::secured},
        {"finished with pending", "Cafe", true, failed, false, false, "Hotel", S::secured},
        {"idle with pending elsewhere", "Cafe", true, ModelPhase::idle(), false, false, "Cafe",
         S::open},
        {"working on chosen target", "Cafe", true, working, true, true, "Hotel", S::secured},
        {"working on capture", "Cafe", true, working, true, false, "Cafe", S::open},
        {"off wifi with pending", std::nullopt, true, ModelPhase::idle(), false, false, "Hotel",
         S::secured},
    };
    // Every current network is open and the pending Hotel is secured, so the expected security
    // shows which source was picked.
    for (const auto& c : cases) {
        ModelState state = withRouterWiFi("Travel-Router");
        if (c.current) {
            state.currentNetwork = network(*c.current, S::open);
        }
        if (c.pending) {
            state.pendingTarget = target("Hotel", S::secured);
        }
        state.phase = c.phase;
        state.isWorking = c.isWorking;
        state.runsChosenTarget = c.chosen;
        EXPECT_EQ(state.candidateSSID(), c.candidate) << c.name;
        EXPECT_EQ(state.candidateSecurity(), c.security) << c.name;
        // Handing off needs a candidate and no work in progress.
        EXPECT_EQ(state.canHandOff(), !c.isWorking && c.candidate.has_value()) << c.name;
    }
}

// The title names the current network in guillemets and leaves inner ones as they are. Switching
// the language changes both titles and summaries. The language is set through a static call, so it
// is put back to English for the tests that follow.
TEST(ModelStateDerived, TitlesAndFinishedPhases) {
    AppLanguages::setCurrent(AppLanguage::english);
    ModelState state = withRouterWiFi("Travel-Router");
    EXPECT_EQ(state.handOffTitle(), "Hand the Wi-Fi to the router");
    state.currentNetwork = network("Hotel «7»");
    EXPECT_EQ(state.handOffTitle(), "Hand «Hotel «7»» to the router");
    AppLanguages::setCurrent(AppLanguage::italian);
    EXPECT_EQ(state.handOffTitle(), "Passa «Hotel «7»» al router");
    EXPECT_EQ(RouterState::unreachable().summary(), "Non raggiungibile da questa rete");
    AppLanguages::setCurrent(AppLanguage::english);

    // A working phase is not finished and has no message. A failed phase shows its error's
    // description, and two failed phases differ when their errors differ.
    EXPECT_FALSE(ModelPhase::working(HandoffStep::scanning()).isFinished());
    EXPECT_FALSE(ModelPhase::working(HandoffStep::scanning()).message());
    const auto error = CarrowenError::joinRouterManually("Travel-Router");
    EXPECT_EQ(ModelPhase::failed(error).message(), error.errorDescription());
    EXPECT_NE(ModelPhase::failed(error), ModelPhase::failed(CarrowenError::notOnWiFi()));

    // A failed phase alone does not wait for the router's Wi-Fi. A pending target is what makes
    // the state wait.
    state.phase = ModelPhase::failed(error);
    EXPECT_FALSE(state.waitsForRouterWiFi()) << "nothing pending to send afterwards";
    state.pendingTarget = target("Hotel", CurrentNetwork::Security::secured);
    EXPECT_TRUE(state.waitsForRouterWiFi());
}

TEST(ModelStateDerived, RouterStateSummaries) {
    AppLanguages::setCurrent(AppLanguage::english);
    EXPECT_EQ(RouterState::notConfigured().summary(), "Not set up");
    EXPECT_EQ(RouterState::unknown().summary(), "Status unknown");
    EXPECT_EQ(RouterState::checking().summary(), "Checking…");
    EXPECT_EQ(RouterState::error("no answer").summary(), "no answer");
    const auto status = statusOf(State::online, "Hotel");
    // A status state's summary is the status's own summary.
    EXPECT_EQ(RouterState::status(status).summary(), status.summary());
}

// The active network comes first, from a connected status, even though it is not in the known
// list. Next come known names in recent order: Airport, then Cafe, with Hotel skipped as already
// placed. The remaining known names follow in stored order: Old, Library.
TEST(ModelStateDerived, KnownNetworksPutTheActiveOneFirstThenTheMostRecent) {
    ModelState state = withRouterWiFi("Travel-Router");
    state.knownSSIDs = {"Old", "Cafe", "Airport", "Library"};
    state.recentSSIDs = {"Airport", "Hotel", "Cafe"};
    state.router = RouterState::status(statusOf(State::connected, "Hotel"));
    const std::vector<KnownNetwork> expected{
        {"Hotel", true}, {"Airport", false}, {"Cafe", false}, {"Old", false}, {"Library", false}};
    EXPECT_EQ(state.knownNetworks(), expected) << "the router's network counts though not saved";

    // A connecting status marks nothing active. Hotel is not in the known list, so it drops out
    // even though it is recent.
    state.router = RouterState::status(statusOf(State::connecting, "Hotel"));
    const std::vector<KnownNetwork> notActive{
        {"Airport", false}, {"Cafe", false}, {"Old", false}, {"Library", false}};
    EXPECT_EQ(state.knownNetworks(), notActive);
}

// hotelNetwork prefers the live router status and falls back to the last snapshot's SSID. It is
// empty when there is neither.
TEST(ModelStateDerived, HotelNetworkAndSignInPage) {
    ModelState state = withRouterWiFi("Travel-Router");
    EXPECT_FALSE(state.hotelNetwork());
    state.lastRouter = RouterSnapshot{"Yesterday", false, dateAt(5)};
    EXPECT_EQ(state.hotelNetwork(), "Yesterday");
    state.router = RouterState::status(statusOf(State::online, "Hotel"));
    EXPECT_EQ(state.hotelNetwork(), "Hotel");

    state.internet = InternetCheck::loginRequired("http://portal.example/login");
    // A sign-in page counts only while on the router's Wi-Fi. A check without a page address falls
    // back to a fixed default address.
    EXPECT_FALSE(state.needsHotelLogin()) << "only behind the router";
    state.currentNetwork = network("Travel-Router");
    EXPECT_TRUE(state.needsHotelLogin());
    EXPECT_EQ(state.hotelLoginURL(), "http://portal.example/login");
    state.internet = InternetCheck::loginRequired();
    EXPECT_EQ(state.hotelLoginURL(), "http://neverssl.com/");
}

// Creation loads every stored field, starts the router state as unknown and the phase as idle. It
// leaves the write counts of both preferences and secrets unchanged.
TEST_F(ModelTest, CreationReadsTheStoreAndWritesNothing) {
    active = makeRouter("Travel");
    store->save(active);
    store->setKnownSSIDs({"Hotel"});
    store->setRecentSSIDs({"Hotel", "Cafe"});
    store->setLastRouter(RouterSnapshot{"Hotel", true, dateAt(100)});
    store->setIgnoredSSIDs({"Phone"});
    store->setAutoMode(AutoMode::ask);
    store->setCloneDeviceMAC(true);
    const auto writes = preferences->writeCount();
    const auto secretWrites = secrets->writeCount();

    createModel();

    const ModelState state = model->state();
    EXPECT_EQ(state.settings, active);
    EXPECT_EQ(state.routers, std::vector<RouterSettings>{active});
    EXPECT_EQ(state.knownSSIDs, std::vector<std::string>{"Hotel"});
    EXPECT_EQ(state.recentSSIDs, (std::vector<std::string>{"Hotel", "Cafe"}));
    EXPECT_EQ(state.lastRouter, (RouterSnapshot{"Hotel", true, dateAt(100)}));
    EXPECT_EQ(state.ignoredSSIDs, std::vector<std::string>{"Phone"});
    EXPECT_EQ(state.autoMode, AutoMode::ask);
    EXPECT_TRUE(state.cloneDeviceMAC);
    EXPECT_EQ(state.router, RouterState::unknown());
    EXPECT_EQ(state.phase, ModelPhase::idle());
    EXPECT_EQ(preferences->writeCount(), writes);
    EXPECT_EQ(secrets->writeCount(), secretWrites);
}

// A rename keeps the network history. A host change clears the known list, the recent list and the
// last snapshot, in both model and store.
TEST_F(ModelTest, EditingTheHostClearsTheHistoryWhileRenamingKeepsIt) {
    createConfiguredModel();
    store->setKnownSSIDs({"Hotel"});
    store->setRecentSSIDs({"Hotel"});
    store->setLastRouter(RouterSnapshot{"Hotel", true, dateAt(100)});
    model->reloadFromStore();
    ASSERT_EQ(model->knownSSIDs(), std::vector<std::string>{"Hotel"});

    RouterSettings renamed = model->settings();
    renamed.name = "Renamed";
    model->setSettings(renamed);
    EXPECT_EQ(model->settings().name, "Renamed");
    EXPECT_EQ(store->loadSettings().name, "Renamed");
    EXPECT_EQ(model->knownSSIDs(), std::vector<std::string>{"Hotel"});
    EXPECT_EQ(model->recentSSIDs(), std::vector<std::string>{"Hotel"});
    EXPECT_TRUE(model->lastRouter());
    EXPECT_EQ(store->knownSSIDs(), std::vector<std::string>{"Hotel"});

    RouterSettings moved = model->settings();
    moved.host = "10.0.0.1";
    model->setSettings(moved);
    EXPECT_TRUE(model->knownSSIDs().empty());
    EXPECT_TRUE(model->recentSSIDs().empty());
    EXPECT_FALSE(model->lastRouter());
    EXPECT_TRUE(store->knownSSIDs().empty());
    EXPECT_TRUE(store->recentSSIDs().empty());
    EXPECT_FALSE(store->lastRouter());
    EXPECT_EQ(store->loadSettings().host, "10.0.0.1");
}

// The router client is made once and shared by refreshes and networksNearRouter. Equal settings
// keep it. A changed password replaces it on the next refresh and is saved.
TEST_F(ModelTest, TheCachedDriverIsDroppedWhenTheSettingsChange) {
    createConfiguredModel();
    model->refreshRouter();
    model->refreshRouter();
    model->networksNearRouter();
    EXPECT_EQ(clientsMade, 1);

    RouterSettings same = model->settings();
    model->setSettings(same);
    model->refreshRouter();
    EXPECT_EQ(clientsMade, 1) << "setting the same value changes nothing";

    same.adminPassword = "new-password";
    model->setSettings(same);
    model->refreshRouter();
    EXPECT_EQ(clientsMade, 2);
    EXPECT_EQ(store->loadSettings().adminPassword, "new-password");
}

// addRouter stores the new router and makes it active. The known lists belong to each router,
// while the ignored list is shared. The new router's empty password gives a notConfigured state.
TEST_F(ModelTest, SwitchingToAnotherRouterBringsItsOwnLists) {
    createConfiguredModel();
    router->keepsSavedNetworks = false; // the refresh after the switch keeps the stored list
    store->setKnownSSIDs({"Hotel"});
    model->reloadFromStore();
    model->ignore("Phone");

    RouterSettings second = makeRouter("Second", "");
    ASSERT_TRUE(model->addRouter(second));
    EXPECT_EQ(model->settings(), second);
    EXPECT_EQ(store->activeRouterID(), second.id);
    EXPECT_EQ(model->routers().size(), 2u);
    EXPECT_TRUE(model->knownSSIDs().empty());
    EXPECT_EQ(model->router(), RouterState::notConfigured());
    EXPECT_EQ(model->ignoredSSIDs(), std::vector<std::string>{"Phone"}) << "shared by all";

    EXPECT_TRUE(model->switchRouter(active.id));
    EXPECT_EQ(model->settings(), active);
    EXPECT_EQ(model->knownSSIDs(), std::vector<std::string>{"Hotel"});
    // An unknown id makes switchRouter return false and leaves the active router as it was.
    EXPECT_FALSE(model->switchRouter("no-such-router"));
    EXPECT_EQ(model->settings(), active);
}

// Deleting the last router is refused without any write or notification.
TEST_F(ModelTest, DeletingTheOnlyRouterDoesNothing) {
    createConfiguredModel();
    ChangeCounter changes(*model);
    const auto writes = preferences->writeCount();
    model->deleteRouter(active.id);
    EXPECT_EQ(model->routers(), std::vector<RouterSettings>{active});
    EXPECT_EQ(store->routers(), std::vector<RouterSettings>{active});
    EXPECT_EQ(model->settings(), active);
    EXPECT_EQ(preferences->writeCount(), writes);
    EXPECT_EQ(changes.total(), 0);
}

// The handoff to an unreachable target leaves a phase and a pending target behind. Deleting the
// active router activates the remaining one, returns to idle and drops the pending target.
TEST_F(ModelTest, DeletingTheActiveRouterMakesTheNextOneActive) {
    createConfiguredModel();
    const RouterSettings second = makeRouter("Second");
    store->save(second);
    model->reloadFromStore();
    ASSERT_EQ(model->routers().size(), 2u);
    model->handOff(std::nullopt, {}, HandoffTarget{"Nowhere", "pw", {}, {}}); // leaves a phase

    model->deleteRouter(active.id);
    EXPECT_EQ(model->routers(), std::vector<RouterSettings>{second});
    EXPECT_EQ(model->settings(), second);
    EXPECT_EQ(store->activeRouterID(), second.id);
    EXPECT_EQ(model->phase(), ModelPhase::idle());
    EXPECT_FALSE(model->pendingTarget());
}

TEST_F(ModelTest, ReloadFromStorePicksUpChangesMadeElsewhere) {
    createConfiguredModel();
    model->setVPN(false); // leaves a VPN status shown
    const RouterSettings second = makeRouter("Second");
    // Another process adds a router, makes it active and edits the shared lists.
    SettingsStore other(preferences, secrets);
    other.save(second);
    other.setActiveRouterID(second.id);
    other.setKnownSSIDs({"Airport"});
    other.setIgnoredSSIDs({"Phone"});
    other.setAutoMode(AutoMode::automatic);

    ChangeCounter changes(*model);
    const auto writes = preferences->writeCount();
    // Reloading adopts the store's active router, resets the router state to unknown and clears
    // the VPN status. The settings change is announced exactly once.
    model->reloadFromStore();
    EXPECT_EQ(model->settings(), second);
    EXPECT_EQ(model->routers().size(), 2u);
    EXPECT_EQ(model->router(), RouterState::unknown());
    EXPECT_FALSE(model->vpn());
    EXPECT_EQ(model->knownSSIDs(), std::vector<std::string>{"Airport"});
    EXPECT_EQ(model->ignoredSSIDs(), std::vector<std::string>{"Phone"});
    EXPECT_EQ(model->autoMode(), AutoMode::automatic);
    EXPECT_EQ(preferences->writeCount(), writes) << "nothing read is saved back";
    EXPECT_EQ(changes.count(ModelField::settings), 1);

    changes.reset();
    model->reloadFromStore();
    EXPECT_EQ(changes.total(), 0) << "an unchanged store announces nothing";
}

// With no router stored, reloading keeps the model's default settings and announces nothing.
TEST_F(ModelTest, ReloadWithoutAnyStoredRouterKeepsTheDefaultInHand) {
    createModel();
    const RouterSettings initial = model->settings();
    ChangeCounter changes(*model);
    model->reloadFromStore();
    EXPECT_EQ(model->settings(), initial);
    EXPECT_EQ(changes.total(), 0);
}

// Each setter notifies only when the value changes. Repeating a call is silent, so unignoring
// twice raises the count only from one to two.
TEST_F(ModelTest, ObserversHearOncePerActualChange) {
    createConfiguredModel();
    ChangeCounter changes(*model);

    model->setAutoMode(AutoMode::ask);
    model->setAutoMode(AutoMode::ask);
    EXPECT_EQ(changes.count(ModelField::autoMode), 1);
    EXPECT_EQ(store->autoMode(), AutoMode::ask);

    model->setCloneDeviceMAC(true);
    model->setCloneDeviceMAC(true);
    EXPECT_EQ(changes.count(ModelField::cloneDeviceMAC), 1);
    EXPECT_TRUE(store->cloneDeviceMAC());

    model->ignore("Phone");
    model->ignore("Phone");
    EXPECT_EQ(changes.count(ModelField::ignoredSSIDs), 1);
    EXPECT_EQ(store->ignoredSSIDs(), std::vector<std::string>{"Phone"});
    model->unignore("Phone");
    model->unignore("Phone");
    EXPECT_EQ(changes.count(ModelField::ignoredSSIDs), 2);
    EXPECT_TRUE(store->ignoredSSIDs().empty());

    platform->joinNetwork("Hotel");
    model->refreshNetwork();
    model->refreshNetwork();
    EXPECT_EQ(changes.count(ModelField::currentNetwork), 1);
    EXPECT_EQ(changes.count(ModelField::networkIssue), 0);
    // Leaving Wi-Fi changes both the network and the issue, so each field is announced once.
    platform->leaveWiFi();
    model->refreshNetwork();
    EXPECT_EQ(changes.count(ModelField::currentNetwork), 2);
    EXPECT_EQ(changes.count(ModelField::networkIssue), 1);

    // Setting equal settings, dismissing with no result and forgetting an absent target change
    // nothing, so none of them notifies.
    model->setSettings(model->settings());
    model->dismissResult();
    model->forgetPendingTarget();
    EXPECT_EQ(changes.count(ModelField::settings), 0);
    EXPECT_EQ(changes.count(ModelField::phase), 0);
    EXPECT_EQ(changes.count(ModelField::pendingTarget), 0);

    // Both counters hear noteOffered, and the outer one grows by exactly one, so only lastAttempt
    // changed.
    const int before = changes.total();
    {
        ChangeCounter second(*model);
        model->noteOffered("Hotel");
        EXPECT_EQ(second.count(ModelField::lastAttempt), 1);
    }
    EXPECT_EQ(changes.total(), before + 1);
}

// The observer reads the model during its notification and already sees the new value, so the
// value is stored before observers are told.
TEST_F(ModelTest, ObserversMayReadTheModelWhileTheyAreTold) {
    createConfiguredModel();
    std::vector<AutoMode> seen;
    auto observation = model->observe([&](ModelField field) {
        if (field == ModelField::autoMode) {
            seen.push_back(model->autoMode());
        }
    });
    model->setAutoMode(AutoMode::automatic);
    EXPECT_EQ(seen, std::vector<AutoMode>{AutoMode::automatic});
    observation.cancel();
    model->setAutoMode(AutoMode::off);
    EXPECT_EQ(seen.size(), 1u) << "a cancelled observation hears nothing more";
}

} // namespace
} // namespace carrowen::modeltest
