// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// The demo from the panel: the demo bar over a panel bound to the demo's model, leaving it,
// a whole simulated handoff, and the simulated hotel's sign-in page in a window of its own.

#include "app/demo/DemoPortal.h"
#include "app/demo/DemoSession.h"
#include "app/tray/Panel.h"
#include "app/tray/SettingsWindow.h"
#include "app/tray/TrayApplication.h"
#include "tests/model/ModelFixture.h"
#include "tests/support/EnvironmentSetting.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <chrono>
#include <cstdlib>

namespace carrowen::modeltest {
namespace {

// Takes what would go to the desktop's browser.
class BrowserStandIn : public QObject {
    Q_OBJECT
public:
    // Every URL the desktop handed to this object, in order; the tests expect it to stay empty, so
    // the demo's sign-in page never reaches a browser.
    QStringList opened;
public slots:
    // QDesktopServices calls this slot by the name "open" given in SetUp, so the name and its
    // single QUrl parameter must stay as they are.
    void open(const QUrl& url) { opened << url.toString(); }
};

class DemoTest : public ModelTest {
protected:
    // Any openUrl for http or https now ends up in browser instead of a real browser.
    void SetUp() override {
        ModelTest::SetUp();
        // configHome already points XDG_CONFIG_HOME at this directory, so a directory that failed
        // to be created would let the application write its settings somewhere else.
        ASSERT_TRUE(config.isValid());
        QDesktopServices::setUrlHandler("http", &browser, "open");
        QDesktopServices::setUrlHandler("https", &browser, "open");
    }
    // Background work is waited for before the application is destroyed, so no worker is left
    // reporting to a deleted object. The handlers are then removed, so browser is not left
    // registered once the fixture is gone.
    void TearDown() override {
        if (application) {
            application->runner().waitForDone();
        }
        application.reset();
        QDesktopServices::unsetUrlHandler("http");
        QDesktopServices::unsetUrlHandler("https");
    }

    // The application before any router is set up, with its panel open.
    void startApplication(bool trayAvailable = false) {
        // createModel refills the fixture's model on each call, so the per-language loops can
        // build a fresh application in every round.
        createModel();
        // The fixture gives up its model to a shared_ptr, which leaves `model` empty until the
        // next createModel. Announcements are dropped, and trayAvailable is false by default, so
        // no tray icon is expected.
        application = std::make_unique<TrayApplication>(
            std::shared_ptr<CarrowenModel>(std::move(model)), [](const Announcement&) {},
            trayAvailable);
        // The application is given the fixture's own session, so tests can compare session.model()
        // with what the panels show.
        application->useDemoSession(session);
        application->showPanel();
    }
    // Lets the workers end and their changes reach the windows, until `done` holds.
    bool settle(const std::function<bool()>& done) {
        // Each round waits at most 20 ms for the workers and then delivers queued events, so
        // results reach the widgets before `done` is asked. The function returns false after 10 s,
        // so the callers' ASSERT_TRUE can print what was seen.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            application->runner().waitForDone(20);
            QCoreApplication::processEvents();
            if (done()) {
                return true;
            }
        }
        return false;
    }
    // A missing child records a non-fatal failure with its name and gives null; T defaults to
    // QWidget.
    template <class T = QWidget> T* find(QWidget* in, const char* name) {
        auto* widget = in->findChild<T*>(name);
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    // A null widget counts as not shown.
    bool shown(QWidget* widget) { return widget != nullptr && widget->isVisible(); }
    void click(QWidget* in, const char* name) {
        auto* button = find<QAbstractButton>(in, name);
        // The button must be visible and enabled, so a hidden or disabled button fails the test
        // instead of being pressed.
        ASSERT_TRUE(button != nullptr && button->isVisible() && button->isEnabled()) << name;
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // The top-level window that holds both panels, the demo bar and its leaveDemo button.
    QWidget* root() { return application->panelWindow(); }
    // Only direct children are searched, so a widget named "panel" deeper in the tree is not taken
    // for the application's own panel.
    Panel* realPanel() { return root()->findChild<Panel*>("panel", Qt::FindDirectChildrenOnly); }

    // Shared with the session, so tests read and set the simulated hotel's state (required,
    // asksAfterHandoff) directly.
    std::shared_ptr<DemoPortal> portal = std::make_shared<DemoPortal>();
    // The callback taking a double does nothing here, unlike the gate in the desktop tray tests,
    // so nothing holds the demo's waits.
    DemoSession session{Demo::Options{DemoSituation{}, portal, [](double) {}, nullptr, nullptr}};
    QTemporaryDir config;
    // Declared after config, so the temporary directory exists by the time its path is read.
    const carrowen::testing::EnvironmentSetting configHome{"XDG_CONFIG_HOME",
                                                           config.path().toStdString()};
    BrowserStandIn browser;
    // Declared last, so it is destroyed before the session it was given and before browser.
    std::unique_ptr<TrayApplication> application;
};

// For each language the test goes from the real panel into the demo, checks the demo's bar and
// model, and leaves again.
TEST_F(DemoTest, TheDemoBarShowsOverTheDemoModelAndLeavingBringsTheApplicationBack) {
    struct Case {
        AppLanguage language;
        const char* bar;
        const char* leave;
        const char* lastOnline;
    };
    const Case cases[] = {
        {AppLanguage::english, "Demo: sample network and router", "Leave the demo",
         "Last time it was online on «Agriturismo Le Vigne»"},
        {AppLanguage::italian, "Demo: rete e router di prova", "Esci dalla demo",
         "L'ultima volta era online su «Agriturismo Le Vigne»"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bar);
        // The language is set before the application is built, so its widgets are created in that
        // language.
        AppLanguages::setCurrent(c.language);
        startApplication();
        // The real model is kept to check that it is the one shown again after leaving.
        auto real = application->shownModel();
        ASSERT_FALSE(application->demoActive());
        EXPECT_FALSE(shown(find(root(), "demoBar")));
        // Captured before the demo starts, to prove that leaving restores the real panel
        // unchanged.
        const QString realLine = find<QLabel>(realPanel(), "statusLine")->text();

        click(realPanel(), "tryDemo");
        ASSERT_TRUE(application->demoActive());
        // The simulated hotel asks for a sign-in after a handoff only while the demo is on;
        // leaving turns this off again.
        EXPECT_TRUE(portal->asksAfterHandoff());
        Panel* demo = application->demoPanel();
        ASSERT_NE(demo, nullptr);
        EXPECT_EQ(demo->model(), session.model());
        EXPECT_EQ(application->shownModel(), session.model());
        EXPECT_TRUE(shown(find(root(), "demoBar")));
        EXPECT_EQ(find<QLabel>(root(), "demoBarText")->text(), c.bar);
        EXPECT_EQ(find<QPushButton>(root(), "leaveDemo")->text(), c.leave);
        EXPECT_TRUE(shown(demo));
        EXPECT_FALSE(shown(realPanel()));

        // The demo's own laptop, router and history, once it has looked at them.
        ASSERT_TRUE(settle([&] {
            // The demo panel fills its status line only after its workers have read the demo's
            // history, so it has to be waited for; the failure message shows the text it had.
            return find<QLabel>(demo, "statusLine")->text().contains(c.lastOnline);
        })) << find<QLabel>(demo, "statusLine")->text().toStdString();
        EXPECT_TRUE(find<QLabel>(demo, "networkLine")->text().startsWith("«Hotel Roma»"));
        // Saved networks appear as children named "saved:" followed by the network name.
        EXPECT_NE(demo->findChild<QWidget*>("saved:Coworking Talent Garden"), nullptr);
        EXPECT_FALSE(shown(find(demo, "tryDemo"))) << "the demo has its routers";

        click(root(), "leaveDemo");
        EXPECT_FALSE(application->demoActive());
        // Leaving drops the session's model, not just the demo panel.
        EXPECT_EQ(session.model(), nullptr);
        EXPECT_FALSE(portal->asksAfterHandoff());
        EXPECT_EQ(application->shownModel(), real);
        EXPECT_EQ(application->demoPanel(), nullptr);
        EXPECT_FALSE(shown(find(root(), "demoBar")));
        EXPECT_TRUE(shown(realPanel()));
        EXPECT_EQ(find<QLabel>(realPanel(), "statusLine")->text(), realLine);
        EXPECT_TRUE(shown(find(realPanel(), "tryDemo")));

        // Each language round ends with its own application destroyed after its workers, so the
        // next round starts clean and TearDown finds null.
        application->runner().waitForDone();
        application.reset();
    }
}

TEST_F(DemoTest, TheDemoPanelsSettingsButtonsOpenTheApplicationsOwnSettings) {
    startApplication();
    auto real = application->shownModel();
    click(realPanel(), "tryDemo");
    Panel* demo = application->demoPanel();
    ASSERT_NE(demo, nullptr);
    // Keeps the last SettingsWindow among the top-level widgets, or null if there is none.
    const auto settingsWindow = [] {
        SettingsWindow* found = nullptr;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* settings = qobject_cast<SettingsWindow*>(widget); settings != nullptr) {
                found = settings;
            }
        }
        return found;
    };

    // The signals are emitted directly, so the test does not depend on where the demo panel puts
    // its buttons.
    emit demo->settingsRequested();
    SettingsWindow* window = settingsWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    // The window edits the real model's settings, which differ from the demo's.
    EXPECT_EQ(window->draft(), real->settings());
    EXPECT_NE(window->draft(), session.model()->settings());

    // Hidden first, so being visible again proves addRouterRequested showed the same window rather
    // than making another.
    window->hide();
    emit demo->addRouterRequested();
    EXPECT_EQ(settingsWindow(), window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->isNew());
}

TEST_F(DemoTest, TheTrayFollowsTheModelThePanelShows) {
    // Built with a tray, so the tooltip can follow the shown model. "Agriturismo Le Vigne" comes
    // only from the demo's history, so it marks the demo model.
    startApplication(true);
    QSystemTrayIcon* tray = application->trayIcon();
    ASSERT_NE(tray, nullptr);
    const QString real = tray->toolTip();
    EXPECT_FALSE(real.contains("Agriturismo Le Vigne"));

    application->startDemo();
    ASSERT_TRUE(settle([&] { return tray->toolTip().contains("Agriturismo Le Vigne"); }))
        << tray->toolTip().toStdString();

    application->leaveDemo();
    // Right after leaving, the tooltip is back to the exact real text, with no wait in between.
    EXPECT_EQ(tray->toolTip(), real);
}

TEST_F(DemoTest, ADemoHandoffEndsOnlineAndTheHotelSignInHappensInTheDemoWindow) {
    startApplication();
    // One change on start, then one on leave and one on the second start, which gives the 3
    // checked further down.
    QSignalSpy switches(application.get(), &TrayApplication::demoActiveChanged);
    application->startDemo();
    EXPECT_EQ(switches.count(), 1);
    Panel* demo = application->demoPanel();
    ASSERT_NE(demo, nullptr);
    // handOff becomes enabled only once the demo's workers have looked at the network.
    ASSERT_TRUE(settle([&] { return find<QPushButton>(demo, "handOff")->isEnabled(); }));

    click(demo, "handOff");
    ASSERT_TRUE(settle([&] { return shown(find(demo, "outcome")); }));
    EXPECT_EQ(find<QLabel>(demo, "outcomeTitle")->text(), "Router online");
    EXPECT_TRUE(find<QLabel>(demo, "outcomeMessage")->text().contains("Hotel Roma"))
        << find<QLabel>(demo, "outcomeMessage")->text().toStdString();
    // The simulated router took the network and put it first among its saved ones.
    EXPECT_NE(demo->findChild<QWidget*>("saved:Hotel Roma"), nullptr);

    // After the handoff the simulated hotel holds the guests at its sign-in page.
    EXPECT_TRUE(portal->required());
    ASSERT_TRUE(settle([&] { return shown(find(demo, "hotelSignIn")); }));
    click(demo, "openSignIn");
    // The hotel page is a separate top-level window titled with the network name, opened in the
    // application and not passed to the browser.
    QWidget* page = application->demoSignInWindow();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->isVisible());
    EXPECT_TRUE(page->isWindow());
    EXPECT_EQ(page->windowTitle(), "Hotel Roma");
    EXPECT_TRUE(browser.opened.isEmpty()) << "the demo's page never goes to the browser";

    // Opening it again brings the same window forward.
    click(demo, "openSignIn");
    // A second open returns the same window object.
    EXPECT_EQ(application->demoSignInWindow(), page);

    click(page, "connect");
    // Connecting clears the portal's requirement at once, but the window closes later, so that
    // part is waited for.
    EXPECT_FALSE(portal->required());
    ASSERT_TRUE(settle([&] { return application->demoSignInWindow() == nullptr; }));
    EXPECT_TRUE(settle([&] { return !shown(find(demo, "hotelSignIn")); }))
        << "the demo sees the internet again";
    EXPECT_TRUE(browser.opened.isEmpty());

    // A demo started again begins from the same sample state, in a panel of its own.
    const auto first = demo->model();
    application->leaveDemo();
    application->startDemo();
    EXPECT_EQ(switches.count(), 3);
    Panel* again = application->demoPanel();
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again->model(), first);
    // The new demo starts with no sign-in required and no outcome shown. Hotel Roma is not saved
    // yet, and the sample's own saved networks are present.
    EXPECT_FALSE(portal->required());
    ASSERT_TRUE(settle([&] { return find<QPushButton>(again, "handOff")->isEnabled(); }));
    EXPECT_FALSE(shown(find(again, "outcome")));
    EXPECT_EQ(again->findChild<QWidget*>("saved:Hotel Roma"), nullptr);
    EXPECT_NE(again->findChild<QWidget*>("saved:Agriturismo Le Vigne"), nullptr);
}

TEST_F(DemoTest, TheSimulatedSignInPageInBothLanguages) {
    struct Case {
        AppLanguage language;
        std::vector<std::pair<const char*, QString>> labels;
        const char* room;
        const char* terms;
        const char* connect;
    };
    // The hotel's title is the same in both languages; the note, the heading and the form texts
    // are translated.
    const Case cases[] = {
        {AppLanguage::english,
         {{"portalTitle", "Hotel Roma Ospiti"},
          {"portalNote", "The demo's sample page"},
          {"portalHeading", "Guest Wi-Fi"}},
         "Room number",
         "I accept the terms of use",
         "Connect"},
        {AppLanguage::italian,
         {{"portalTitle", "Hotel Roma Ospiti"},
          {"portalNote", "Pagina d'esempio della demo"},
          {"portalHeading", "Wi-Fi per gli ospiti"}},
         "Numero di camera",
         "Accetto le condizioni d'uso",
         "Connetti"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.connect);
        AppLanguages::setCurrent(c.language);
        startApplication();
        application->startDemo();
        Panel* demo = application->demoPanel();
        ASSERT_TRUE(settle([&] { return find<QPushButton>(demo, "handOff")->isEnabled(); }));
        click(demo, "handOff");
        ASSERT_TRUE(settle([&] { return shown(find(demo, "hotelSignIn")); }));
        // Called directly rather than through the openSignIn button, which the previous test
        // covers.
        application->openSignInPage();
        QWidget* page = application->demoSignInWindow();
        ASSERT_NE(page, nullptr);
        for (const auto& [name, text] : c.labels) {
            EXPECT_EQ(find<QLabel>(page, name)->text(), text) << name;
        }
        auto* room = find<QLineEdit>(page, "room");
        // The room field comes filled in with 214.
        EXPECT_EQ(room->text(), "214");
        bool roomLabelled = false;
        // Passes only if some label with the translated room text has the room field as its buddy,
        // so the text labels that field.
        for (auto* label : page->findChildren<QLabel*>()) {
            roomLabelled = roomLabelled || (label->text() == c.room && label->buddy() == room);
        }
        EXPECT_TRUE(roomLabelled) << c.room;
        auto* terms = find<QCheckBox>(page, "terms");
        EXPECT_EQ(terms->text(), c.terms);
        // The terms box starts checked, so connecting works without touching it.
        EXPECT_TRUE(terms->isChecked());
        auto* connect = find<QPushButton>(page, "connect");
        EXPECT_EQ(connect->text(), c.connect);

        // Nobody gets through without accepting the terms.
        terms->click();
        // Unchecking the terms disables connect; checking it again lets the click clear the
        // requirement.
        EXPECT_FALSE(connect->isEnabled());
        terms->click();
        connect->click();
        EXPECT_FALSE(portal->required());

        // Leaving the demo closes a page left open.
        portal->setRequired(true);
        application->openSignInPage();
        ASSERT_NE(application->demoSignInWindow(), nullptr);
        application->leaveDemo();
        EXPECT_TRUE(settle([&] { return application->demoSignInWindow() == nullptr; }));
        application.reset();
    }
}

} // namespace
} // namespace carrowen::modeltest

#include "DemoTests.moc"
