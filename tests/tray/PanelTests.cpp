// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// The panel: what each state of the model shows, and what each control runs.

#include "app/tray/BackgroundRunner.h"
#include "app/tray/Panel.h"
#include "tests/model/ModelFixture.h"

#include <QAction>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

namespace carrowen::modeltest {
namespace {

using Call = FakeWiFiPlatform::Call;

// Drives the tray Panel against ModelTest's fake platform and scripted router, checking what its
// named child widgets show for each model state and which signals or model operations its controls
// trigger. `showPanel` moves the model into `shared` and builds the panel with the
// BackgroundRunner and a password callback that records each SSID it is asked for and returns
// `typedPassword`. Controls that start model work run it on the runner, so each test calls
// `settle` before checking results. `TearDown` waits for the runner before destroying the panel,
// so no worker outlives it.
class PanelTest : public ModelTest {
protected:
    void TearDown() override {
        runner.waitForDone();
        panel.reset();
    }

    void showPanel() {
        shared = std::shared_ptr<CarrowenModel>(model.release());
        // Each call records the asked SSID in `asked` and returns whatever `typedPassword` holds
        // at that moment; nullopt stands for a question answered without a password.
        panel = std::make_unique<Panel>(shared, runner, [this](const std::string& ssid) {
            asked.push_back(ssid);
            return typedPassword;
        });
        panel->show();
    }
    // Lets the workers end and their changes reach the panel.
    void settle() {
        runner.waitForDone();
        QCoreApplication::processEvents();
        // A second pass delivers events that were posted while the first pass was handling the
        // workers' results.
        QCoreApplication::processEvents();
    }
    template <class T = QWidget> T* find(const char* name) {
        auto* widget = panel->findChild<T*>(name);
        // EXPECT rather than ASSERT because gtest's ASSERT macros only compile in functions
        // returning void; the name is streamed so the failure says which widget is missing.
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    QString text(const char* name) { return find<QLabel>(name)->text(); }
    // Visibility relative to the panel, so the answer does not depend on whether the panel window
    // itself is on screen.
    bool shown(const char* name) { return find<QWidget>(name)->isVisibleTo(panel.get()); }
    void click(const char* name) {
        auto* button = find<QAbstractButton>(name);
        // A click on a hidden or disabled button would silently do nothing, so the test stops here
        // with the button's name instead.
        ASSERT_TRUE(button->isVisible() && button->isEnabled()) << name;
        QTest::mouseClick(button, Qt::LeftButton);
    }
    QStringList menuTexts(const char* menu) {
        QStringList texts;
        for (auto* action : find<QMenu>(menu)->actions()) {
            // Separators have empty text, so skipping them lets tests compare only the real
            // entries.
            if (!action->isSeparator()) {
                texts << action->text();
            }
        }
        return texts;
    }

    // The router joins whatever it is told to.
    void routerAcceptsEveryConnect() {
        router->status.rule([this](int) -> Script<RepeaterStatus>::Answer {
            const auto joined = router->joined();
            return joined ? statusOf(State::online, *joined, "10.1.2.3") : statusOf(State::idle);
        });
        // Scans not otherwise scripted answer with a single network named "Hotel".
        router->scanAnswer.otherwise({ScannedNetwork{"Hotel", true, -50, false}});
    }

    BackgroundRunner runner;
    std::shared_ptr<CarrowenModel> shared;
    std::unique_ptr<Panel> panel;
    std::vector<std::string> asked;
    std::optional<std::string> typedPassword;
};

TEST_F(PanelTest, BeforeSetupTheDemoIsOfferedAndNothingCanBeHandedOver) {
    createModel();
    // The computer is on "Hotel" but no router is set up, so the handoff block must stay hidden.
    platform->joinNetwork("Hotel");
    showPanel();
    shared->refresh();
    settle();
    EXPECT_EQ(find<QToolButton>("routerPicker")->text(),
              "Router: " + QString::fromStdString(shared->settings().displayName()));
    EXPECT_EQ(text("statusLine"), "Router not set up.");
    EXPECT_TRUE(shown("tryDemo"));
    EXPECT_EQ(find<QPushButton>("tryDemo")->text(), "Try it without a router");
    EXPECT_EQ(text("savedNone"), "None yet");
    EXPECT_FALSE(shown("hotelSignIn"));
    EXPECT_FALSE(shown("outcome"));

    // The spy records each emission, so the count shows that one click emitted the signal once.
    QSignalSpy demo(panel.get(), &Panel::demoRequested);
    click("tryDemo");
    EXPECT_EQ(demo.count(), 1);
}

TEST_F(PanelTest, HeaderMenusListTheRoutersAndTheOtherActions) {
    active = makeRouter("Travel");
    store->save(makeRouter("Home"));
    store->save(active);
    store->setActiveRouterID(active.id);
    createModel();
    showPanel();
    EXPECT_EQ(menuTexts("routerMenu"),
              QStringList({"Home", "Travel", "Add a router…", "Router settings…"}));
    const auto actions = find<QMenu>("routerMenu")->actions();
    // `actions()` includes separators: the raw index of "Add a router…" is 3 while it is third in
    // the filtered list, so a separator sits at index 2.
    EXPECT_FALSE(actions[0]->isChecked());
    EXPECT_TRUE(actions[1]->isChecked());
    EXPECT_EQ(find<QToolButton>("routerPicker")->toolTip(), "Opens the list of routers");
    EXPECT_EQ(menuTexts("moreMenu"),
              QStringList({"Refresh", "Open the router panel", "Settings", "Quit Carrowen"}));

    QSignalSpy urls(panel.get(), &Panel::urlRequested);
    QSignalSpy settings(panel.get(), &Panel::settingsRequested);
    QSignalSpy adding(panel.get(), &Panel::addRouterRequested);
    QSignalSpy quitting(panel.get(), &Panel::quitRequested);
    const auto more = find<QMenu>("moreMenu")->actions();
    // The spies below expect one URL, one settings request and one quit from these three triggers;
    // "Refresh" at index 0 is left alone.
    more[1]->trigger();
    more[2]->trigger();
    more[3]->trigger();
    actions[3]->trigger(); // Add a router…
    ASSERT_EQ(urls.count(), 1);
    // The requested URL is the active router's admin address.
    EXPECT_EQ(urls.at(0).at(0).toString().toStdString(), active.adminURL());
    EXPECT_EQ(settings.count(), 1);
    EXPECT_EQ(quitting.count(), 1);
    EXPECT_EQ(adding.count(), 1);

    // Choosing the other router switches to it on a worker.
    actions[0]->trigger();
    // The switch runs on a worker, so the picker's text and check mark only change once its result
    // is delivered.
    settle();
    EXPECT_EQ(shared->settings().name, "Home");
    EXPECT_EQ(find<QToolButton>("routerPicker")->text(), "Router: Home");
    EXPECT_TRUE(find<QMenu>("routerMenu")->actions()[0]->isChecked());
}

TEST_F(PanelTest, AHandoffShowsItsProgressThenItsResultUntilClosed) {
    createConfiguredModel();
    routerAcceptsEveryConnect();
    platform->joinNetwork("Hotel");
    // The platform knows this network's password, unlike the failure test where it does not.
    platform->passwords["Hotel"] = "known";
    showPanel();
    shared->refreshNetwork();
    settle();
    EXPECT_EQ(text("networkLine"), "«Hotel» · " + QString::fromStdString(CurrentNetwork::shortLabel(
                                                      CurrentNetwork::Security::secured)));
    EXPECT_EQ(find<QPushButton>("handOff")->text(), "Hand «Hotel» to the router");
    EXPECT_FALSE(shown("progress"));

    // The progress as the engine reports it, seen from inside the run.
    QStringList progress;
    // The hook runs on the worker for each router call. On connect it blocks the worker until the
    // interface thread has redrawn and read the progress labels, capturing the panel mid-run.
    router->onCall = [&](const ScriptedRouter::Call& call) {
        if (call.op == Op::connect) {
            QMetaObject::invokeMethod(
                panel.get(),
                [&] {
                    panel->redraw();
                    progress << text("progress") + " | " + text("stepText");
                },
                Qt::BlockingQueuedConnection);
        }
    };
    click("handOff");
    // The worker blocks on the interface thread once: serve it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !progress.isEmpty(); }, 5000));
    settle();
    ASSERT_EQ(progress.size(), 1);
    // The connect happens at the third of the run's four steps, so that is the step shown while it
    // is in progress.
    EXPECT_TRUE(progress[0].startsWith("Step 3 of 4 | ")) << progress[0].toStdString();
    EXPECT_EQ(router->connects().size(), 1u);

    EXPECT_TRUE(shown("outcome"));
    EXPECT_EQ(text("outcomeTitle"), "Router online");
    EXPECT_EQ(text("outcomeMessage").toStdString(), shared->phase().message());
    EXPECT_FALSE(shown("recovery"));
    EXPECT_FALSE(shown("progress"));
    // Dismissing clears the outcome and returns the model's phase to idle.
    click("dismiss");
    settle();
    EXPECT_FALSE(shown("outcome"));
    EXPECT_EQ(shared->phase(), ModelPhase::idle());
}

TEST_F(PanelTest, AFailureShowsItsTitleMessageAndRecoveryThatAsksForThePassword) {
    // Italian is selected before the model and panel are built, so every expected text is Italian.
    AppLanguages::setCurrent(AppLanguage::italian);
    createConfiguredModel();
    routerAcceptsEveryConnect();
    platform->joinNetwork("Hotel");
    showPanel();
    shared->refreshNetwork();
    settle();
    // No password is stored on the platform for "Hotel" and none is typed, so the handoff ends in
    // an error whose recovery asks for one.
    typedPassword = std::nullopt;
    click("handOff");
    settle();
    ASSERT_TRUE(shared->phase().error());
    EXPECT_EQ(text("outcomeTitle"), "Serve la password");
    EXPECT_EQ(text("outcomeMessage").toStdString(), shared->phase().error()->errorDescription());
    EXPECT_EQ(find<QPushButton>("recovery")->text(), "Inserisci la password…");
    EXPECT_EQ(find<QPushButton>("dismiss")->text(), "Chiudi");

    asked.clear();
    // The recovery button asks through the callback again; its SSID is recorded in `asked` and the
    // typed text becomes the router's connect key.
    typedPassword = "typed-now";
    click("recovery");
    settle();
    EXPECT_EQ(asked, std::vector<std::string>{"Hotel"});
    ASSERT_EQ(router->connects().size(), 1u);
    EXPECT_EQ(router->connects()[0].key, "typed-now");
    EXPECT_TRUE(shared->phase().result());
}

TEST_F(PanelTest, TheHotelBlockShowsWhileTheHotelAsksForASignIn) {
    createConfiguredModel();
    platform->joinNetwork(routerWiFi);
    // The internet check reports a sign-in page while the router is online on "Hotel", which is
    // what makes the model need a hotel login.
    platform->internet = InternetCheck::loginRequired("http://portal.test/login");
    router->status.otherwise(statusOf(State::online, "Hotel", "10.1.2.3"));
    router->savedAnswer.otherwise({SavedNetwork{"Hotel", std::nullopt}});
    showPanel();
    shared->refresh();
    settle();
    ASSERT_TRUE(shared->needsHotelLogin());
    EXPECT_TRUE(shown("hotelSignIn"));
    EXPECT_EQ(text("routerLine"), "Asks you to sign in");
    EXPECT_TRUE(text("hotelInfo").startsWith("Many hotels ask you to accept their terms"));
    EXPECT_EQ(text("statusLine"), "Router online on «Hotel» · IP 10.1.2.3.");

    QSignalSpy signIn(panel.get(), &Panel::signInPageRequested);
    // Opening the sign-in page only emits a signal; nothing is asked of the router.
    click("openSignIn");
    EXPECT_EQ(signIn.count(), 1);
    // Reconnecting asks the router to join "Hotel" again, which the connect list records.
    click("reconnectHotel");
    settle();
    ASSERT_EQ(router->connects().size(), 1u);
    EXPECT_EQ(router->connects()[0].ssid, "Hotel");

    platform->internet = InternetCheck::online();
    // Once the check reports online, the hotel block hides again.
    shared->checkInternet(now());
    settle();
    EXPECT_FALSE(shown("hotelSignIn"));
}

TEST_F(PanelTest, SavedNetworksAreUsedAndForgottenFromTheirRows) {
    createConfiguredModel();
    store->setActiveRouterID(active.id);
    store->setKnownSSIDs({"Casa", "Ufficio"});
    router->savedAnswer.otherwise(
        {SavedNetwork{"Casa", std::nullopt}, SavedNetwork{"Ufficio", std::nullopt}});
    // A second model is created after the store changes.
    createModel();
    router->status.otherwise(statusOf(State::online, "Casa"));
    showPanel();
    shared->refreshRouter();
    settle();
    auto* casa = find<QWidget>("saved:Casa");
    auto* ufficio = find<QWidget>("saved:Ufficio");
    ASSERT_TRUE(casa && ufficio);
    // The router's status says it is online on "Casa", so only that row is marked as in use.
    EXPECT_TRUE(casa->findChild<QLabel*>()->text().contains("in use by the router"));
    EXPECT_FALSE(ufficio->findChild<QLabel*>()->text().contains("in use by the router"));
    EXPECT_EQ(find<QWidget>("savedNetworks")->toolTip(),
              "«Use» switches the router back to a saved network, no password needed. To "
              "remove one, secondary-click and choose «Forget».");

    // Each row has its own "use" button, found inside the row widget.
    QTest::mouseClick(ufficio->findChild<QPushButton*>("use"), Qt::LeftButton);
    settle();
    ASSERT_EQ(router->connects().size(), 1u);
    EXPECT_EQ(router->connects()[0].ssid, "Ufficio");

    // "Forget" is an action held by the row, found by its object name rather than by a visible
    // button.
    auto* forget = find<QWidget>("saved:Casa")->findChild<QAction*>("forget");
    ASSERT_NE(forget, nullptr);
    EXPECT_EQ(forget->text(), "Forget on the router");
    forget->trigger();
    settle();
    // Forgetting removes the network on the router and drops it from the stored known SSIDs.
    EXPECT_EQ(router->count(Op::removeSaved), 1);
    EXPECT_EQ(store->knownSSIDs(), std::vector<std::string>{"Ufficio"});
}

TEST_F(PanelTest, TheAutomaticModeAndTheVPNSwitchRunTheirOperations) {
    createConfiguredModel();
    platform->joinNetwork(routerWiFi);
    router->vpnAnswer.otherwise(VPNStatus{VPNStatus::State::off, "Home", std::nullopt});
    // The first VPN switch fails as not configured, which is what brings up the retry button.
    router->switchAnswer.thenFail(CarrowenError::vpnNotConfigured());
    showPanel();
    shared->refreshRouter();
    settle();
    // Each automatic mode has a checkable button named `autoMode:` followed by the mode.
    EXPECT_TRUE(find<QPushButton>("autoMode:off")->isChecked());
    click("autoMode:ask");
    settle();
    EXPECT_EQ(store->autoMode(), AutoMode::ask);
    EXPECT_TRUE(find<QPushButton>("autoMode:ask")->isChecked());

    EXPECT_EQ(text("vpnState"), "Off");
    EXPECT_FALSE(find<QCheckBox>("vpnSwitch")->isChecked());
    EXPECT_FALSE(shown("vpnRetry"));
    click("vpnSwitch");
    settle();
    // `switches()` records each requested state; the click asked for the VPN to turn on.
    EXPECT_EQ(router->switches(), std::vector<bool>{true});
    EXPECT_TRUE(shown("vpnRetry")) << "a failed switch offers to try again";
    EXPECT_EQ(find<QPushButton>("vpnRetry")->text(), "Try again");

    // The next switch succeeds, so the retry both calls the router again and clears the retry
    // button.
    router->switchAnswer.then(VPNStatus{VPNStatus::State::on, "Home", "10.0.0.2"});
    click("vpnRetry");
    settle();
    EXPECT_EQ(router->switches(), (std::vector<bool>{true, true}));
    EXPECT_FALSE(shown("vpnRetry"));
    EXPECT_TRUE(find<QCheckBox>("vpnSwitch")->isChecked());
    // The state label shows the model's VPN summary.
    EXPECT_EQ(text("vpnState").toStdString(), shared->vpn()->summary());
}

TEST_F(PanelTest, AnUnreachableRouterSaysWhereItWasLastOnline) {
    AppLanguages::setCurrent(AppLanguage::italian);
    createConfiguredModel();
    // A snapshot 48 hours old is shown as "2 giorni fa" in the status line.
    store->setLastRouter(RouterSnapshot{"Agriturismo", true, now() - std::chrono::hours(48)});
    shared.reset();
    createModel();
    // The router can't be reached and has no VPN answer, so the status line explains where to
    // reach it from and where it was last online.
    router->reachable.otherwise(false);
    router->vpnAnswer.otherwise(std::nullopt);
    showPanel();
    shared->refreshRouter();
    settle();
    EXPECT_EQ(text("statusLine"), "Il router si raggiunge dal suo Wi-Fi: Carrowen ti ci porta "
                                  "durante il passaggio. L'ultima volta era online su "
                                  "«Agriturismo», 2 giorni fa.");
    EXPECT_EQ(find<QToolButton>("moreActions")->text(), "Altre azioni");
    // With a router set up, the demo is not offered.
    EXPECT_FALSE(shown("tryDemo"));
}

} // namespace
} // namespace carrowen::modeltest
