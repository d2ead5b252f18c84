// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// The application's start: the panel as a window where there is no tray, the first-start
// notes, and desktop actions.

#include "app/actions/PendingAction.h"
#include "app/tray/TrayApplication.h"
#include "tests/model/ModelFixture.h"
#include "tests/support/EnvironmentSetting.h"

#include "core/settings/FilePreferences.h"

#include <QTemporaryDir>
#include <QWidget>

#include <cstdlib>

namespace carrowen::modeltest {
namespace {

// Each test builds its model with createModel or createConfiguredModel before startApplication,
// because startApplication moves the fixture's model into the application and leaves the fixture
// without one.
class TrayApplicationTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        // Without the temporary folder the first-start record and the action record would land in
        // the user's real configuration.
        ASSERT_TRUE(config.isValid());
    }

    // The callback stores only the announcement title, under the mutex that titles() also takes,
    // so reads from the test thread see a consistent list; waitForDone lets the work that start()
    // hands to the runner finish before any expectation runs.
    std::unique_ptr<TrayApplication> startApplication(bool trayAvailable) {
        auto application = std::make_unique<TrayApplication>(
            std::shared_ptr<CarrowenModel>(std::move(model)),
            [this](const Announcement& announcement) {
                std::lock_guard lock(mutex);
                posted.push_back(announcement.title);
            },
            trayAvailable);
        application->start();
        application->runner().waitForDone();
        return application;
    }
    std::vector<std::string> titles() {
        std::lock_guard lock(mutex);
        return posted;
    }

    // The record of desktop actions goes to the user's configuration folder.
    QTemporaryDir config;
    // Declared after config, so the folder already exists when its path is read, since members are
    // built in declaration order.
    const carrowen::testing::EnvironmentSetting configHome{"XDG_CONFIG_HOME",
                                                           config.path().toStdString()};
    std::mutex mutex;
    std::vector<std::string> posted;
};

TEST_F(TrayApplicationTest, WithoutATrayThePanelIsAWindowAndTheNoteComesOnce) {
    createConfiguredModel();
    auto application = startApplication(false);
    QWidget* panel = application->panelWindow();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->windowType(), Qt::Window);
    EXPECT_EQ(titles(), std::vector<std::string>{"Carrowen is open in a window"});
    // The model's refresh asks the platform for the current network at least once during start.
    EXPECT_GE(platform->count(FakeWiFiPlatform::Call::Kind::currentNetwork), 1u)
        << "the start refreshes the model";

    // The next start says nothing more.
    application.reset();
    createModel();
    auto again = startApplication(false);
    EXPECT_EQ(titles().size(), 1u);
    EXPECT_TRUE(again->panelWindow()->isVisible());
}

TEST_F(TrayApplicationTest, AFirstStartInTheTraySaysWhereTheIconIs) {
    // An unconfigured model in the tray counts as a first start, and the note's title follows the
    // current language.
    AppLanguages::setCurrent(AppLanguage::italian);
    createModel();
    auto application = startApplication(true);
    EXPECT_FALSE(application->panelWindow()->isVisible());
    EXPECT_EQ(application->panelWindow()->windowType(), Qt::Popup);
    EXPECT_EQ(titles(), std::vector<std::string>{"Carrowen è nella barra dei menu"});
}

// Configured and in the tray: neither the window note nor the tray note is due.
TEST_F(TrayApplicationTest, AConfiguredStartInTheTrayIsQuiet) {
    createConfiguredModel();
    auto application = startApplication(true);
    EXPECT_TRUE(titles().empty());
}

TEST_F(TrayApplicationTest, DesktopActionsAreRecordedThenCarriedOut) {
    createConfiguredModel();
    platform->joinNetwork(routerWiFi);
    // The router reports the VPN as off for every switch, so the vpn-off action can complete.
    router->switchAnswer.otherwise(VPNStatus{VPNStatus::State::off, std::nullopt, std::nullopt});
    auto application = startApplication(false);

    application->activateAction("vpn-off");
    application->runner().waitForDone();
    // The action is kept both in memory and in the preferences file under the configuration
    // folder, stored by the name "vpnOff".
    EXPECT_EQ(PendingAction::shared().value(), CarrowenAction::vpnOff);
    EXPECT_EQ(router->switches(), std::vector<bool>{false});
    FilePreferences suite(config.path().toStdString() + "/carrowen",
                          "group.com.quillmere.carrowen");
    EXPECT_EQ(suite.string("widget.pendingAction"), "vpnOff");

    // Only the count of switches is checked, so this shows that no further switch was made.
    application->activateAction("unknown-action");
    application->runner().waitForDone();
    EXPECT_EQ(router->switches().size(), 1u) << "an unknown action only shows the panel";
}

} // namespace
} // namespace carrowen::modeltest
