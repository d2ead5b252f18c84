// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/handoff/HandoffResult.h"
#include "core/handoff/HandoffStep.h"
#include "core/handoff/WiFiPlatform.h"
#include "core/records/AppLanguage.h"
#include "core/records/CarrowenError.h"
#include "tests/support/LanguageGuard.h"

#include <gtest/gtest.h>

namespace carrowen {
namespace {

// Each test sets the language it checks; the guard holds the language for the fixture's lifetime.
class Texts : public ::testing::Test {
    testing::LanguageGuard language_;
};

// One step's stage, its full text in English and Italian, and its short sign line in both,
// rendered with the router name "GL".
struct StepCase {
    HandoffStep step;
    HandoffStage stage;
    const char* english;
    const char* italian;
    const char* signEnglish;
    const char* signItalian;
};

// Each step is checked in both languages. Full texts quote the network name in guillemets. Sign
// lines drop it, and some put the given router name where the full text says "the router".
TEST_F(Texts, StepsInBothLanguages) {
    const StepCase cases[] = {
        {HandoffStep::readingPassword("Hotel"), HandoffStage::network,
         "Finding the password for «Hotel»…", "Recupero la password di «Hotel»…",
         "Finding the password…", "Recupero la password…"},
        {HandoffStep::joiningRouterWiFi("Beryl"), HandoffStage::routerWiFi,
         "Joining the router's Wi-Fi «Beryl»…", "Mi collego al Wi-Fi del router «Beryl»…",
         "Joining the router's Wi-Fi…", "Passo al Wi-Fi del router…"},
        {HandoffStep::sending("Hotel"), HandoffStage::sending, "Handing «Hotel» to the router…",
         "Passo «Hotel» al router…", "Sending to GL…", "Invio a GL…"},
        {HandoffStep::waitingForRouter("Hotel"), HandoffStage::online,
         "The router is connecting to «Hotel»…", "Il router si sta collegando a «Hotel»…",
         "GL is connecting…", "GL si collega…"},
        {HandoffStep::routerRestarting("Hotel"), HandoffStage::online,
         "The router is restarting to join «Hotel»: 1-3 minutes…",
         "Il router si riavvia per collegarsi a «Hotel»: 1-3 minuti…",
         "GL is restarting: 1-3 minutes…", "GL si riavvia: 1-3 minuti…"},
        {HandoffStep::readingNetwork(), HandoffStage::network, "Reading the network you're on…",
         "Leggo la rete a cui sei collegato…", "Reading the network…", "Leggo la rete…"},
        {HandoffStep::reachingRouter(), HandoffStage::routerWiFi, "Looking for the router…",
         "Cerco il router…", "Looking for GL…", "Cerco GL…"},
        {HandoffStep::loggingIn(), HandoffStage::sending, "Signing in to the router…",
         "Accedo al router…", "Signing in to GL…", "Accedo a GL…"},
        {HandoffStep::scanning(), HandoffStage::sending, "The router is scanning for networks…",
         "Il router cerca le reti intorno…", "GL is scanning…", "GL cerca le reti…"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.english);
        // The stage does not depend on the language.
        EXPECT_EQ(c.step.stage(), c.stage);
        AppLanguages::setCurrent(AppLanguage::english);
        EXPECT_EQ(c.step.text(), c.english);
        EXPECT_EQ(c.step.signLine("GL"), c.signEnglish);
        AppLanguages::setCurrent(AppLanguage::italian);
        EXPECT_EQ(c.step.text(), c.italian);
        EXPECT_EQ(c.step.signLine("GL"), c.signItalian);
    }
}

// Stages run network, routerWiFi, sending, online, with online at 3. allCases lists them in that
// order, which the title vectors rely on.
TEST_F(Texts, StagesAreOrderedAndTitled) {
    EXPECT_LT(HandoffStage::network, HandoffStage::routerWiFi);
    EXPECT_LT(HandoffStage::sending, HandoffStage::online);
    EXPECT_EQ(static_cast<int>(HandoffStage::online), 3);
    AppLanguages::setCurrent(AppLanguage::english);
    std::vector<std::string> titles, running;
    for (auto stage : HandoffStages::allCases) {
        titles.push_back(HandoffStages::title(stage));
        running.push_back(HandoffStages::progressTitle(stage));
    }
    EXPECT_EQ(titles, (std::vector<std::string>{"Network and password", "Router's Wi-Fi",
                                                "Sending to the router", "Router online"}));
    // The progress titles differ from the plain titles only for the first and last stages.
    EXPECT_EQ(running, (std::vector<std::string>{"Reading the network", "Router's Wi-Fi",
                                                 "Sending to the router", "Connecting"}));
    AppLanguages::setCurrent(AppLanguage::italian);
    EXPECT_EQ(HandoffStages::title(HandoffStage::network), "Rete e password");
    EXPECT_EQ(HandoffStages::progressTitle(HandoffStage::online), "Collegamento");
}

// The message is a base sentence, then the address sentence only when ipAddress is set, then the
// router Wi-Fi sentence only when joinedRouterWiFi is true.
TEST_F(Texts, ResultMessageAddsAddressAndRouterWiFi) {
    RepeaterStatus status;
    status.state = RepeaterStatus::State::connected;
    // plain is built before the address is assigned, and its expected message has no address.
    HandoffResult plain{"Hotel", status, false, std::nullopt};
    status.ipAddress = "10.0.0.7";
    HandoffResult full{"Hotel", status, true, "pw"};
    AppLanguages::setCurrent(AppLanguage::english);
    EXPECT_EQ(plain.message(), "The router is connected to «Hotel».");
    EXPECT_EQ(full.message(), "The router is connected to «Hotel». Address 10.0.0.7. You're now "
                              "on the router's Wi-Fi.");
    AppLanguages::setCurrent(AppLanguage::italian);
    EXPECT_EQ(full.message(),
              "Il router è collegato a «Hotel». Indirizzo 10.0.0.7. Ora sei sul Wi-Fi del router.");
}

// A host that supplies only the required operations.
class MinimalHost : public WiFiPlatform {
public:
    // The network currentNetwork returns, as set by the test.
    std::optional<CurrentNetwork> network;
    // When true, currentNetwork throws locationDenied instead.
    bool fails = false;

    std::optional<CurrentNetwork> currentNetwork() override {
        if (fails) {
            throw CarrowenError::locationDenied();
        }
        return network;
    }
    // The other required operations do nothing, so any presence answer comes from currentNetwork
    // alone.
    std::optional<std::string> knownPassword(const std::string&) override { return {}; }
    void join(const std::string&, const std::optional<std::string>&) override {}
};

// The default presence compares the current SSID exactly: no network gives offWiFi, an exact match
// gives on, and a trailing blank or a case difference gives elsewhere. A throwing query gives
// unknown, and the default MAC address is empty.
TEST(WiFiPlatformDefaults, PresenceIsDerivedFromTheCurrentNetwork) {
    MinimalHost host;
    EXPECT_EQ(host.presence("Beryl"), WiFiPresence::offWiFi);
    host.network = CurrentNetwork{"Beryl", CurrentNetwork::Security::secured, {}, {}};
    EXPECT_EQ(host.presence("Beryl"), WiFiPresence::on);
    EXPECT_EQ(host.presence("Beryl "), WiFiPresence::elsewhere);
    EXPECT_EQ(host.presence("beryl"), WiFiPresence::elsewhere);
    host.fails = true;
    EXPECT_EQ(host.presence("Beryl"), WiFiPresence::unknown);
    EXPECT_EQ(host.currentMACAddress(), std::nullopt);
}

} // namespace
} // namespace carrowen
