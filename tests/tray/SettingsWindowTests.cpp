// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// The settings window: what it shows of the model, in both languages, and what its controls
// store; and how the application opens it.

#include "app/platform/LaunchAtLogin.h"
#include "app/tray/BackgroundRunner.h"
#include "app/tray/Panel.h"
#include "app/tray/SettingsWindow.h"
#include "app/tray/TrayApplication.h"
#include "tests/model/ModelFixture.h"
#include "tests/support/EnvironmentSetting.h"
#include "tests/support/LanguageGuard.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>
#include <filesystem>

namespace carrowen::modeltest {
namespace {

using carrowen::testing::LanguageGuard;
using Call = FakeWiFiPlatform::Call;

// Checks the SettingsWindow against ModelTest's fakes: the texts of every section in English and
// Italian, how the draft follows the router family and the user's edits, what Save, Test, Add,
// Delete and the router picker store, and which behaviour switches apply at once; a second fixture
// checks how TrayApplication opens the single settings window and updates the tray tooltip.
// `openWindow` moves the model into `shared`, builds a LaunchAtLogin over a temporary directory,
// and shows the window. Work started by the window runs on the BackgroundRunner, so tests call
// `settle` before reading the model or the store, and `TearDown` waits for it before destroying
// the window.
QString q(const std::string& text) {
    return QString::fromStdString(text);
}

// Clicks a button where its box or text is: a switch's row is wider than its text.
void clickButton(QAbstractButton* button) {
    // For a button 24 pixels tall the click lands at (6, 12), on the switch's box; the centre of a
    // wide row can miss both box and text.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

class SettingsWindowTest : public ModelTest {
protected:
    void TearDown() override {
        // Workers finish before the window goes, so none delivers a result to a destroyed window.
        runner.waitForDone();
        window.reset();
    }

    void openWindow() {
        shared = std::shared_ptr<CarrowenModel>(model.release());
        // The entry path is rooted in the temporary directory, the command is "carrowen-tray", and
        // the callback ignores its argument.
        launch = std::make_shared<LaunchAtLogin>(config.path().toStdString(),
                                                 std::vector<std::string>{"carrowen-tray"},
                                                 [](const std::string&) {});
        window = std::make_unique<SettingsWindow>(shared, runner, launch);
        window->show();
    }
    // Empty stores, for each case of a table.
    void freshStores() {
        // Each table case starts from empty preferences and secrets, with a new store over them,
        // so no case sees a router saved by the one before.
        preferences = std::make_shared<MemoryPreferences>();
        secrets = std::make_shared<MemorySecretStore>();
        store = std::make_shared<SettingsStore>(preferences, secrets);
    }
    // Two routers, "Travel" active, and the window over them.
    void openWithTwoRouters() {
        // "Home" is saved before "Travel", which is the order the picker lists them in.
        store->save(makeRouter("Home"));
        active = makeRouter("Travel");
        store->save(active);
        store->setActiveRouterID(active.id);
        createModel();
        openWindow();
    }
    // Lets the workers end and their changes reach the window.
    void settle() {
        runner.waitForDone();
        QCoreApplication::processEvents();
        // A second pass delivers events posted while the first pass was handling the workers'
        // results.
        QCoreApplication::processEvents();
    }
    template <class T = QWidget> T* find(const char* name) {
        auto* widget = window->findChild<T*>(name);
        // EXPECT rather than ASSERT because gtest's ASSERT macros only compile in functions
        // returning void; the name identifies which widget is missing.
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    QString text(const char* name) {
        // Tries a label, then a line edit, then a group box's title, and last a button; a name
        // that matches none falls through to `find`, which records the failure.
        if (auto* label = window->findChild<QLabel*>(name)) {
            return label->text();
        }
        if (auto* edit = window->findChild<QLineEdit*>(name)) {
            return edit->text();
        }
        if (auto* box = window->findChild<QGroupBox*>(name)) {
            return box->title();
        }
        return find<QAbstractButton>(name)->text();
    }
    bool shown(const char* name) { return find<QWidget>(name)->isVisibleTo(window.get()); }
    void click(const char* name) {
        auto* button = find<QAbstractButton>(name);
        // Visibility is taken relative to the window, so a row hidden by its own layout fails here
        // even though the window is shown.
        ASSERT_TRUE(button->isVisibleTo(window.get()) && button->isEnabled()) << name;
        clickButton(button);
    }
    // Replaces a field's text the way a person does, by selecting it and typing (or pasting,
    // for tabs and line breaks).
    void type(const char* name, const QString& typed) {
        auto* edit = find<QLineEdit>(name);
        edit->selectAll();
        // Backspace on a selection deletes it through the key handler, as a person's key would.
        QTest::keyClick(edit, Qt::Key_Backspace);
        edit->insert(typed);
    }
    void choose(const char* name, int index) {
        auto* combo = find<QComboBox>(name);
        combo->setCurrentIndex(index);
        // `setCurrentIndex` does not emit `activated`, which Qt emits only for a user's pick, so
        // it is emitted here to run the handlers bound to choosing.
        emit combo->activated(index);
    }
    QStringList items(const char* name) {
        QStringList texts;
        auto* combo = find<QComboBox>(name);
        for (int i = 0; i < combo->count(); ++i) {
            texts << combo->itemText(i);
        }
        return texts;
    }
    bool userFieldShown() {
        auto* user = find<QLineEdit>("username");
        auto* form = qobject_cast<QFormLayout*>(find<QWidget>("routerSignIn")->layout());
        // The username field sits in a form row; the row's visibility is what changes with the
        // family, so the form is asked and not the field.
        return form->isRowVisible(user);
    }

    // The temporary directory lives as long as the fixture, holding the launch-at-login entry of
    // each test.
    QTemporaryDir config;
    BackgroundRunner runner;
    std::shared_ptr<CarrowenModel> shared;
    std::shared_ptr<LaunchAtLogin> launch;
    std::unique_ptr<SettingsWindow> window;
};

TEST_F(SettingsWindowTest, EverySectionSpeaksTheCurrentLanguage) {
    struct Case {
        AppLanguage language;
        std::map<std::string, QString> texts;
        QStringList families;
    };
    const std::vector<Case> cases = {
        {AppLanguage::english,
         {{"routersInfo", "Your travel router, the one at home, the one at the office: each with "
                          "its own saved networks. Switch from the menu at the top of Carrowen's "
                          "panel."},
          {"routersTitle", "Routers"},
          {"addRouter", "Add a router"},
          {"cancelNew", "Cancel"},
          {"deleteRouter", "Delete"},
          {"confirmDelete", "Delete"},
          {"deleteText", "Its passwords and the saved networks it remembered are removed from "
                         "this Mac. The router doesn't change."},
          {"routerSignIn", "Router sign-in"},
          {"familyFooter", "Firmware 4 or later: Beryl AX, Slate AX, Slate 7, Opal and the other "
                           "recent ones. The password is the one for the router's panel, which "
                           "opens from its Wi-Fi."},
          {"openRouterPanel", "Open the router panel"},
          {"routerWiFi", "Router's Wi-Fi"},
          {"routerWiFiInfo", "Carrowen joins the Mac to this Wi-Fi to hand a network to the "
                             "router."},
          {"useCurrentNetwork", "Use the network this computer is on now"},
          {"behaviour", "Behavior"},
          {"menuBarStatus", "Router's network in the menu bar"},
          {"menuBarStatusInfo", "While the Mac is on the router's Wi-Fi, the network the router "
                                "is using shows next to Carrowen's icon, with «VPN» while the VPN "
                                "is on."},
          {"launchAtLogin", "Open Carrowen when the Mac starts"},
          {"cloneMAC", "The router uses this Mac's MAC"},
          {"cloneMACInfo", "For hotel networks that accept a single device: accept the terms on "
                           "the Mac and the router shows up with the Mac's address (GL.iNet 4.6 "
                           "or later, or OpenWrt)."},
          {"ignoredNetworks", "Networks not to offer"},
          {"remove", "Remove"},
          {"testConnection", "Test the connection"},
          {"save", "Save"}},
         {"GL.iNet", "OpenWrt", "ASUS (in testing)"}},
        {AppLanguage::italian,
         {{"routersInfo", "Il router di viaggio, quello di casa, quello dell'ufficio: ognuno con "
                          "le sue reti salvate. Lo cambi dal menu in alto nel pannello di "
                          "Carrowen."},
          {"routersTitle", "Router"},
          {"addRouter", "Aggiungi un router"},
          {"cancelNew", "Annulla"},
          {"deleteRouter", "Elimina"},
          {"confirmDelete", "Elimina"},
          {"deleteText", "Spariscono da questo Mac le sue password e le reti salvate che "
                         "ricordava. Il router non cambia."},
          {"routerSignIn", "Accesso al router"},
          {"familyFooter", "Firmware 4 o successivo: Beryl AX, Slate AX, Slate 7, Opal e gli "
                           "altri recenti. La password è quella del pannello del router, che si "
                           "apre dal suo Wi-Fi."},
          {"openRouterPanel", "Apri il pannello del router"},
          {"routerWiFi", "Wi-Fi del router"},
          {"routerWiFiInfo", "Carrowen collega il Mac a questo Wi-Fi per passare una rete al "
                             "router."},
          {"useCurrentNetwork", "Usa la rete a cui è collegato ora questo computer"},
          {"behaviour", "Comportamento"},
          {"menuBarStatus", "Rete del router nella barra dei menu"},
          {"menuBarStatusInfo", "Mentre il Mac è sul Wi-Fi del router, la rete che il router sta "
                                "usando compare accanto all'icona di Carrowen, con «VPN» quando "
                                "la VPN è accesa."},
          {"launchAtLogin", "Apri Carrowen all'accensione del Mac"},
          {"cloneMAC", "Il router usa il MAC di questo Mac"},
          {"cloneMACInfo", "Per le reti d'albergo che accettano un solo dispositivo: accetti le "
                           "condizioni sul Mac e il router si presenta con l'indirizzo del Mac "
                           "(GL.iNet 4.6 o successivo, oppure OpenWrt)."},
          {"ignoredNetworks", "Reti da non proporre"},
          {"remove", "Rimuovi"},
          {"testConnection", "Prova la connessione"},
          {"save", "Salva"}},
         {"GL.iNet", "OpenWrt", "ASUS (in prova)"}},
    };
    for (const auto& c : cases) {
        // The trace names the language, so a failed text says which case it came from.
        SCOPED_TRACE(AppLanguages::rawValue(c.language));
        LanguageGuard language(c.language);
        freshStores();
        createConfiguredModel();
        // An ignored network gives the window a row with a "remove" button, whose text the table
        // checks.
        model->ignore("Airport");
        openWindow();
        for (const auto& [name, expected] : c.texts) {
            EXPECT_EQ(text(name.c_str()), expected) << name;
        }
        EXPECT_EQ(items("family"), c.families);
        QStringList modes;
        for (const auto mode : AutoModes::allCases) {
            // The expected mode labels are built from every `AutoMode` in `allCases` order, so the
            // combo must list them in that order and language.
            modes << q(AutoModes::label(mode));
        }
        EXPECT_EQ(items("autoMode"), modes);

        // The footer follows the family, in the same language.
        choose("family", 2);
        EXPECT_TRUE(text("familyFooter").startsWith(q(RouterKinds::detail(RouterKind::asus))));
        // `section(". ", -1)` keeps the text after the last ". ": for English "The password is the
        // one for the router's panel, which opens from its Wi-Fi." The ASUS footer must start with
        // its own detail and end with that same sentence.
        EXPECT_TRUE(text("familyFooter").endsWith(c.texts.at("familyFooter").section(". ", -1)));
        click("addRouter");
        // Adding a router changes the title from "Routers" to "New router", or to "Nuovo router"
        // in Italian.
        EXPECT_EQ(text("routersTitle"),
                  c.language == AppLanguage::english ? "New router" : "Nuovo router");
        runner.waitForDone();
        // The window goes before `freshStores` replaces the stores for the next case.
        window.reset();
    }
}

TEST_F(SettingsWindowTest, ShowsTheActiveRouterAndTheApplicationsChoices) {
    store->setAutoMode(AutoMode::ask);
    store->setCloneDeviceMAC(true);
    store->setIgnoredSSIDs({"Airport", "Station"});
    openWithTwoRouters();

    // The picker lists the routers in stored order, with the active one selected.
    EXPECT_EQ(items("routerPicker"), QStringList({"Home", "Travel"}));
    EXPECT_EQ(find<QComboBox>("routerPicker")->currentText(), "Travel");
    EXPECT_EQ(text("routersTitle"), "Routers");
    EXPECT_FALSE(shown("cancelNew"));
    EXPECT_FALSE(shown("deleteConfirmation"));
    // Index 0 of the family list is GL.iNet, the kind `makeRouter` gives.
    EXPECT_EQ(find<QComboBox>("family")->currentIndex(), 0);
    EXPECT_EQ(text("name"), "Travel");
    EXPECT_EQ(text("host"), "192.168.8.1");
    EXPECT_EQ(find<QLineEdit>("host")->placeholderText(), "192.168.8.1");
    EXPECT_FALSE(userFieldShown()) << "GL.iNet has no user to choose";
    // The admin password is filled from the store but shown masked.
    EXPECT_EQ(text("adminPassword"), "admin-pw");
    EXPECT_EQ(find<QLineEdit>("adminPassword")->echoMode(), QLineEdit::Password);
    EXPECT_EQ(text("wifiSSID"), routerWiFi);
    EXPECT_EQ(find<QLineEdit>("wifiPassword")->echoMode(), QLineEdit::Password);

    EXPECT_EQ(find<QComboBox>("autoMode")->currentText(), q(AutoModes::label(AutoMode::ask)));
    EXPECT_TRUE(find<QCheckBox>("cloneMAC")->isChecked());
    EXPECT_TRUE(find<QCheckBox>("menuBarStatus")->isChecked()) << "on until turned off";
    EXPECT_FALSE(find<QCheckBox>("launchAtLogin")->isChecked());
    // Each ignored network has a row named `ignored:` followed by its SSID.
    EXPECT_NE(window->findChild<QWidget*>("ignored:Airport"), nullptr);
    EXPECT_NE(window->findChild<QWidget*>("ignored:Station"), nullptr);
}

TEST_F(SettingsWindowTest, ChangingTheFamilyCarriesItsDefaultsAndShowsTheUserWhereItCounts) {
    createConfiguredModel();
    openWindow();
    struct Step {
        int family;
        const char* host;
        const char* user;
        bool userShown;
    };
    // An untouched address follows the family; one the user typed stays.
    for (const auto& step : std::vector<Step>{{1, "192.168.1.1", "root", true},
                                              {2, "192.168.50.1", "admin", true},
                                              {0, "192.168.8.1", "root", false}}) {
        choose("family", step.family);
        EXPECT_EQ(text("host"), step.host);
        EXPECT_EQ(find<QLineEdit>("host")->placeholderText(), step.host);
        // The draft's username follows the family even where its row is hidden.
        EXPECT_EQ(window->draft().username, step.user);
        EXPECT_EQ(userFieldShown(), step.userShown) << step.family;
        // `rfind(x, 0) == 0` is a starts-with check: the footer opens with the chosen family's
        // detail.
        EXPECT_EQ(text("familyFooter")
                      .toStdString()
                      .rfind(RouterKinds::detail(RouterKinds::allCases[step.family]), 0),
                  0u);
    }
    // Once an address has been typed, changing the family no longer replaces it.
    type("host", "10.0.0.1");
    choose("family", 1);
    EXPECT_EQ(text("host"), "10.0.0.1");
    EXPECT_EQ(window->draft().kind, RouterKind::openwrt);
    EXPECT_EQ(shared->settings().kind, RouterKind::glinet) << "nothing is stored before Save";
}

TEST_F(SettingsWindowTest, SaveTrimsTheNamesAndFillsTheFamilysDefaults) {
    struct Case {
        int family;
        QString host, user, ssid;
        std::string storedHost, storedUser, storedSSID;
    };
    const std::vector<Case> cases = {
        {0, "  ", "", " Travel \t", "192.168.8.1", "root", "Travel"},
        {1, " 10.0.0.2\n", "", "Beryl\n", "10.0.0.2", "root", "Beryl"},
        {2, "", "  ", "Go", "192.168.50.1", "admin", "Go"},
        {1, "router.lan", "  luci ", " ", "router.lan", "luci", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.storedHost);
        freshStores();
        createConfiguredModel();
        openWindow();
        // The read count is taken before saving, so growth afterwards shows the save read the
        // current network again.
        const auto readsBefore = platform->count(Call::Kind::currentNetwork);
        choose("family", c.family);
        type("host", c.host);
        // GL.iNet hides the username row, so it is only typed for the other families.
        if (c.family != 0) {
            type("username", c.user);
        }
        type("wifiSSID", c.ssid);
        // Surrounding spaces in the password are kept where every other field is trimmed.
        type("adminPassword", " new pw ");
        click("save");
        settle();

        const RouterSettings saved = shared->settings();
        EXPECT_EQ(saved.id, active.id);
        EXPECT_EQ(saved.kind, RouterKinds::allCases[c.family]);
        EXPECT_EQ(saved.host, c.storedHost);
        EXPECT_EQ(saved.username, c.storedUser);
        EXPECT_EQ(saved.wifiSSID, c.storedSSID);
        EXPECT_EQ(saved.adminPassword, " new pw ") << "passwords are kept as typed";
        // What the model now holds is also what the store gives back.
        EXPECT_EQ(store->loadSettings(), saved);
        EXPECT_EQ(text("host"), q(c.storedHost)) << "the window shows what was stored";
        EXPECT_GT(platform->count(Call::Kind::currentNetwork), readsBefore)
            << "saving reads the network again";
        // Each case closes its window before `freshStores` replaces the stores.
        window.reset();
    }
}

TEST_F(SettingsWindowTest, ANewRouterIsAddedOnSaveOrDroppedOnCancel) {
    createConfiguredModel();
    openWindow();
    // The name is edited before adding, so the cancel below can show that the edit is dropped.
    type("name", "Edited");
    click("addRouter");
    EXPECT_TRUE(window->isNew());
    EXPECT_EQ(text("routersTitle"), "New router");
    EXPECT_TRUE(shown("cancelNew"));
    EXPECT_FALSE(shown("addRouter"));
    EXPECT_FALSE(shown("deleteRouter"));
    // The picker is disabled while a new router is being drafted.
    EXPECT_FALSE(find<QComboBox>("routerPicker")->isEnabled());
    EXPECT_NE(window->draft().id, active.id);
    EXPECT_EQ(text("name"), "");
    // The new draft starts with GL.iNet's defaults and empty name, password and SSID.
    EXPECT_EQ(text("host"), "192.168.8.1");
    EXPECT_EQ(window->draft().username, "root");
    EXPECT_EQ(text("adminPassword"), "");
    EXPECT_EQ(text("wifiSSID"), "");

    click("cancelNew");
    EXPECT_FALSE(window->isNew());
    EXPECT_EQ(text("routersTitle"), "Routers");
    EXPECT_EQ(window->draft(), active) << "back to the stored router, edits dropped";

    click("addRouter");
    type("name", "Office");
    type("adminPassword", "office-pw");
    click("save");
    // The window leaves the new state at once, before the worker has stored anything.
    EXPECT_FALSE(window->isNew());
    settle();
    ASSERT_EQ(store->routers().size(), 2u);
    EXPECT_EQ(shared->settings().name, "Office");
    EXPECT_EQ(store->activeRouterID(), shared->settings().id);
    EXPECT_EQ(store->routers()[0], active) << "the first router is left as it was";
    // The new router is appended after "Travel" and becomes the selected one.
    EXPECT_EQ(items("routerPicker"), QStringList({"Travel", "Office"}));
    EXPECT_EQ(find<QComboBox>("routerPicker")->currentText(), "Office");
}

TEST_F(SettingsWindowTest, DeletingAsksFirstThenTheDraftFollowsTheRouterLeft) {
    openWithTwoRouters();
    click("deleteRouter");
    EXPECT_TRUE(shown("deleteConfirmation"));
    // "keepRouter" closes the confirmation without deleting anything.
    click("keepRouter");
    EXPECT_FALSE(shown("deleteConfirmation"));
    EXPECT_EQ(store->routers().size(), 2u);

    click("deleteRouter");
    click("confirmDelete");
    settle();
    ASSERT_EQ(store->routers().size(), 1u);
    // With "Travel" deleted, "Home", the router left, becomes active and fills the draft.
    EXPECT_EQ(shared->settings().name, "Home");
    EXPECT_EQ(text("name"), "Home");
    EXPECT_EQ(items("routerPicker"), QStringList({"Home"}));
    EXPECT_FALSE(find<QPushButton>("deleteRouter")->isEnabled()) << "the last router stays";
}

TEST_F(SettingsWindowTest, ThePickerSwitchesRoutersAndTheDraftKeepsEditsUntilThen) {
    openWithTwoRouters();
    type("name", "Travel (edited)");
    // Changes of the model that leave the active router alone keep the user's edits.
    shared->refresh();
    // These model changes don't touch the active router, so the typed name survives while the mode
    // combo follows the model.
    shared->setAutoMode(AutoMode::automatic);
    settle();
    EXPECT_EQ(text("name"), "Travel (edited)");
    EXPECT_EQ(find<QComboBox>("autoMode")->currentText(), q(AutoModes::label(AutoMode::automatic)));

    // Picking index 0, "Home", makes it active and replaces the draft with it.
    choose("routerPicker", 0);
    settle();
    EXPECT_EQ(shared->settings().name, "Home");
    EXPECT_EQ(store->activeRouterID(), shared->settings().id);
    EXPECT_EQ(text("name"), "Home");
    EXPECT_EQ(window->draft(), shared->settings());
    EXPECT_EQ(store->routers()[1].name, "Travel") << "unsaved edits are not stored";
}

TEST_F(SettingsWindowTest, TestSavesThenShowsTheRoutersAnswerOrTheError) {
    createConfiguredModel();
    router->status.otherwise(statusOf(State::online, "Hotel", "10.1.2.3"));
    openWindow();
    // The spaced host is trimmed when the test saves it, as the host check below shows.
    type("host", " 192.168.8.1 ");
    click("testConnection");
    // The test is marked running and its button disabled until the worker's answer is delivered.
    EXPECT_TRUE(window->isTesting());
    EXPECT_FALSE(find<QPushButton>("testConnection")->isEnabled());
    settle();
    EXPECT_FALSE(window->isTesting());
    ASSERT_TRUE(window->testResult().has_value());
    ASSERT_TRUE(window->testResult()->ok());
    // A passing test shows a check mark and the result's text, which names the network the router
    // is on.
    EXPECT_EQ(text("testOutcome"), "✓ " + q(window->testResult()->value()));
    EXPECT_TRUE(text("testOutcome").contains("Hotel"));
    EXPECT_EQ(shared->settings().host, "192.168.8.1");
    EXPECT_GE(router->count(Op::login), 1);

    // From now on every login fails with a wrong password.
    router->loginAnswer.otherwiseFail(CarrowenError::wrongRouterPassword());
    type("adminPassword", "wrong");
    click("testConnection");
    settle();
    ASSERT_TRUE(window->testResult().has_value());
    EXPECT_FALSE(window->testResult()->ok());
    EXPECT_EQ(text("testOutcome"), q(CarrowenError::wrongRouterPassword().errorDescription()));
    EXPECT_EQ(store->loadSettings().adminPassword, "wrong") << "the tested draft was saved";

    // A test of a router without a password says so without asking the router.
    const int logins = router->count(Op::login);
    type("adminPassword", "");
    click("testConnection");
    settle();
    EXPECT_EQ(text("testOutcome"), q(CarrowenError::routerNotConfigured().errorDescription()));
    EXPECT_EQ(router->count(Op::login), logins);
}

TEST_F(SettingsWindowTest, TheRoutersWiFiNameComesFromTheNetworkThisComputerIsOn) {
    struct Case {
        const char* situation;
        std::function<void(FakeWiFiPlatform&)> prepare;
        QString expected;
    };
    const std::vector<Case> cases = {
        {"on a network", [](FakeWiFiPlatform& p) { p.joinNetwork("GL-Beryl-AX"); }, "GL-Beryl-AX"},
        {"on none", [](FakeWiFiPlatform& p) { p.leaveWiFi(); }, routerWiFi},
        {"unreadable",
         [](FakeWiFiPlatform& p) { p.networkError = CarrowenError::locationDenied(); }, routerWiFi},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.situation);
        // Each case gets a new fake platform, prepared before the model is built over it.
        platform = std::make_shared<FakeWiFiPlatform>();
        c.prepare(*platform);
        freshStores();
        createConfiguredModel();
        openWindow();
        click("useCurrentNetwork");
        settle();
        // On no network or an unreadable one, the field keeps the stored router Wi-Fi name.
        EXPECT_EQ(text("wifiSSID"), c.expected);
        EXPECT_EQ(q(window->draft().wifiSSID), c.expected);
        // The button is enabled again once the read has ended, whatever its result.
        EXPECT_TRUE(find<QPushButton>("useCurrentNetwork")->isEnabled());
        EXPECT_EQ(store->loadSettings().wifiSSID, routerWiFi) << "nothing stored before Save";
        window.reset();
    }
}

TEST_F(SettingsWindowTest, BehaviourSwitchesTakeEffectAtOnce) {
    store->setIgnoredSSIDs({"Airport"});
    createConfiguredModel();
    openWindow();

    // Index 2 of the mode combo is automatic, as the checks below show.
    choose("autoMode", 2);
    click("cloneMAC");
    // The spy is made after the cloneMAC click, so only the menu-bar switch's emission is counted.
    QSignalSpy statusText(window.get(), &SettingsWindow::menuBarStatusChanged);
    click("menuBarStatus");
    click("launchAtLogin");
    settle();
    EXPECT_EQ(shared->autoMode(), AutoMode::automatic);
    EXPECT_EQ(store->autoMode(), AutoMode::automatic);
    EXPECT_TRUE(store->cloneDeviceMAC());
    // Turning the menu-bar status off stores false under `menuBarStatus.enabled`.
    EXPECT_EQ(preferences->value("menuBarStatus.enabled"), PreferenceValue(false));
    ASSERT_EQ(statusText.count(), 1);
    EXPECT_EQ(statusText.at(0).at(0).toBool(), false);
    // Turning on launch at login writes the entry file; the second click below removes it.
    EXPECT_TRUE(std::filesystem::exists(launch->entryPath()));

    click("launchAtLogin");
    settle();
    EXPECT_FALSE(std::filesystem::exists(launch->entryPath()));

    // Reopened, the window shows what was stored.
    window->hide();
    // Hiding and showing again re-reads the switches from what was stored.
    window->show();
    EXPECT_FALSE(find<QCheckBox>("menuBarStatus")->isChecked());
    EXPECT_FALSE(find<QCheckBox>("launchAtLogin")->isChecked());

    auto* row = find<QWidget>("ignored:Airport");
    clickButton(row->findChild<QPushButton*>("remove"));
    settle();
    EXPECT_TRUE(shared->ignoredSSIDs().empty());
    EXPECT_TRUE(store->ignoredSSIDs().empty());
    EXPECT_EQ(window->findChild<QWidget*>("ignored:Airport"), nullptr);
    // With the last ignored network removed, its row goes and the "None yet" label takes its
    // place.
    EXPECT_EQ(text("ignoredNone"), "None yet");
}

TEST_F(SettingsWindowTest, OpenTheRouterPanelUsesTheAddressBeingEdited) {
    createConfiguredModel();
    openWindow();
    QSignalSpy urls(window.get(), &SettingsWindow::urlRequested);
    choose("family", 1);
    type("host", "10.0.0.9:8080");
    click("openRouterPanel");
    ASSERT_EQ(urls.count(), 1);
    EXPECT_EQ(urls.at(0).at(0).toString(), "http://10.0.0.9:8080/cgi-bin/luci/");
}

// The application opens one settings window from the panel, a new router from "Add a router…",
// and its tray text follows the window's switch.
class SettingsFromTheApplicationTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        // The configuration home points at this directory, so the tests need it to exist.
        ASSERT_TRUE(config.isValid());
    }

    // Scans every top-level widget for settings windows, counting them to check there is at most
    // one.
    static SettingsWindow* settingsWindow() {
        SettingsWindow* found = nullptr;
        int count = 0;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* settings = qobject_cast<SettingsWindow*>(widget)) {
                found = settings;
                ++count;
            }
        }
        EXPECT_LE(count, 1) << "one settings window at most";
        return found;
    }

    QTemporaryDir config;
    // Members initialise in declaration order, so the directory exists before `XDG_CONFIG_HOME` is
    // pointed at it.
    const carrowen::testing::EnvironmentSetting configHome{"XDG_CONFIG_HOME",
                                                           config.path().toStdString()};
};

TEST_F(SettingsFromTheApplicationTest, ThePanelOpensOneWindowAndAddingStartsANewRouter) {
    createConfiguredModel();
    TrayApplication application(
        std::shared_ptr<CarrowenModel>(std::move(model)), [](const Announcement&) {}, false);
    // The panel is found as a child of the application's panel window.
    auto* panel = application.panelWindow()->findChild<Panel*>();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(settingsWindow(), nullptr);

    // The panel's signal is emitted directly; the panel's own test shows its Settings action sends
    // it.
    emit panel->settingsRequested();
    SettingsWindow* window = settingsWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->isNew());
    EXPECT_EQ(window->draft(), active);

    window->hide();
    emit panel->addRouterRequested();
    // Adding a router reuses the same window, switched to a new draft.
    EXPECT_EQ(settingsWindow(), window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->isNew());
    EXPECT_NE(window->draft().id, active.id);
    // Workers end before the application is destroyed.
    application.runner().waitForDone();
}

TEST_F(SettingsFromTheApplicationTest, BeforeAnyRouterIsSetUpLinksAndActionsOpenTheSettings) {
    createModel();
    TrayApplication application(
        std::shared_ptr<CarrowenModel>(std::move(model)), [](const Announcement&) {}, true);
    // With no router set up, the link opens the settings and leaves the panel hidden.
    application.openLinks({"carrowen://open"});
    SettingsWindow* window = settingsWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(application.panelWindow()->isVisible());

    window->hide();
    // The VPN action also opens the settings, and no switch reaches the router.
    application.activateAction("vpn-on");
    application.runner().waitForDone();
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(router->switches().empty()) << "nothing runs without a router";
}

TEST_F(SettingsFromTheApplicationTest, TheTrayTextFollowsTheSwitch) {
    createConfiguredModel();
    platform->joinNetwork(routerWiFi);
    router->status.otherwise(statusOf(State::online, "Hotel Roma", "10.1.2.3"));
    TrayApplication application(
        std::shared_ptr<CarrowenModel>(std::move(model)), [](const Announcement&) {}, true);
    application.start();
    // Waiting for the runner and then processing events lets the refreshed status reach the tray
    // tooltip.
    application.runner().waitForDone();
    QCoreApplication::processEvents();
    ASSERT_NE(application.trayIcon(), nullptr);
    EXPECT_TRUE(application.trayIcon()->toolTip().startsWith("Carrowen · Hotel Roma\n"));

    application.showSettings();
    auto* window = settingsWindow();
    ASSERT_NE(window, nullptr);
    // Turning the menu-bar status off drops the network name, leaving "Carrowen" before the line
    // break; turning it back on restores "Carrowen · Hotel Roma".
    clickButton(window->findChild<QCheckBox*>("menuBarStatus"));
    application.runner().waitForDone();
    QCoreApplication::processEvents();
    EXPECT_TRUE(application.trayIcon()->toolTip().startsWith("Carrowen\n"));

    clickButton(window->findChild<QCheckBox*>("menuBarStatus"));
    application.runner().waitForDone();
    QCoreApplication::processEvents();
    EXPECT_TRUE(application.trayIcon()->toolTip().startsWith("Carrowen · Hotel Roma\n"));
}

} // namespace
} // namespace carrowen::modeltest
