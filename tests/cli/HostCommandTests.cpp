// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/assembly/Application.h"
#include "app/platform/SecretServiceStore.h"
#include "core/settings/SettingsStore.h"
#include "tests/support/HostPeers.h"
#include "tests/support/JSONMember.h"
#include "tests/support/MockNetworkManager.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TemporaryDirectory.h"
#include "tools/glinet/GLiNetSimulator.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

using namespace carrowen;
using namespace carrowen::testing;
using Mock = carrowen::testing::MockNetworkManager;

namespace {

constexpr const char* adminPassword = "Tr4vel-router!";

// The built program as a user runs it, on the host services it finds: NetworkManager
// (mocked on the private bus), the keyring daemon on the same bus, settings in a home of the
// test's own. The laptop is on the hotel's network and reaches the simulated router on
// 127.0.0.1 from there; it never joins the router's Wi-Fi, so nothing probes the internet.
class HostCommands : public ::testing::Test {
protected:
    void SetUp() override {
        Mock::reset();
        Mock::addWiFi();
        hotel = Mock::addNetwork("hotel", "Hotel Ponte", 2437, 60, Mock::privacy, Mock::wpa2PSK);
        router.start();
        router.addNetwork({"Hotel Ponte", std::string("ponte-2024"), -52});
        for (const char* sub : {"/config", "/run"}) {
            std::filesystem::create_directories(home.path().string() + sub);
        }
        std::filesystem::permissions(home.path() / "run", std::filesystem::perms::owner_all);
    }
    void TearDown() override { router.stop(); }

    ProgramRun::Options options(std::string input = {}, bool terminal = false) const {
        const std::string path = home.path().string();
        return {.environment = {"HOME=" + path, "XDG_CONFIG_HOME=" + path + "/config",
                                "XDG_RUNTIME_DIR=" + path + "/run"},
                .terminal = terminal,
                .input = std::move(input)};
    }

    void addRouter() {
        ProgramRun added({"router", "add", "--name", "Beryl", "--host", router.host(),
                          "--wifi-ssid", "GL-Beryl", "--password-stdin"},
                         options(std::string(adminPassword) + "\n"));
        ASSERT_EQ(added.finish(), 0) << added.out() << added.err();
    }

    // Everything the settings directory holds, as one text.
    std::string settingsText() const {
        std::string text;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(home.path())) {
            if (entry.is_regular_file()) {
                std::ifstream file(entry.path(), std::ios::binary);
                text.append(std::istreambuf_iterator<char>(file), {});
            }
        }
        return text;
    }

    TemporaryDirectory home;
    tools::GLiNetSimulator router{adminPassword};
    std::string hotel;
};

TEST_F(HostCommands, RouterAddKeepsThePasswordInTheKeyringForTheNextRun) {
    ProgramRun added(
        {"router", "add", "--name", "Beryl", "--host", router.host(), "--password-stdin"},
        options(std::string(adminPassword) + "\n"));
    ASSERT_EQ(added.finish(), 0) << added.out() << added.err();
    EXPECT_NE(added.out().find("Found: "), std::string::npos) << added.out();

    ProgramRun listed({"router", "list", "--json"}, options());
    ASSERT_EQ(listed.finish(), 0) << listed.err();
    const std::string quotedID = jsonMember(listed.out(), "routers.0.id");
    ASSERT_GT(quotedID.size(), 2u) << listed.out();
    SecretServiceStore keyring{std::string(Application::secretService)};
    EXPECT_EQ(
        keyring.string(SettingsStore::adminPasswordKey(quotedID.substr(1, quotedID.size() - 2))),
        adminPassword);
    EXPECT_EQ(settingsText().find(adminPassword), std::string::npos)
        << "the password is in a settings file";

    // A second run signs in with what the keyring gives back.
    ProgramRun tested({"router", "test"}, options());
    EXPECT_EQ(tested.finish(), 0) << tested.out() << tested.err();
    EXPECT_NE(tested.out().find("Signed in."), std::string::npos) << tested.out();
}

TEST_F(HostCommands, StatusTellsTheNetworkAndHowFarTheRouterGoes) {
    Mock::associate(hotel, Mock::addProfile("Hotel Ponte", "wpa-psk", "ponte-2024"));
    addRouter();
    ProgramRun connecting({"status", "--json"}, options());
    EXPECT_EQ(connecting.finish(), 3) << connecting.out() << connecting.err();
    EXPECT_EQ(jsonMember(connecting.out(), "network.ssid"), R"("Hotel Ponte")");
    EXPECT_EQ(jsonMember(connecting.out(), "router.connected"), "false");

    router.setConnected("Hotel Ponte");
    ProgramRun online({"status", "--json"}, options());
    EXPECT_EQ(online.finish(), 0) << online.out() << online.err();
    EXPECT_EQ(jsonMember(online.out(), "router.state"), R"("status")");
    EXPECT_EQ(jsonMember(online.out(), "router.upstream"), R"("Hotel Ponte")");

    router.stop();
    ProgramRun unreachable({"status", "--json"}, options());
    EXPECT_EQ(unreachable.finish(), 4) << unreachable.out() << unreachable.err();
    EXPECT_EQ(jsonMember(unreachable.out(), "router.state"), R"("unreachable")");
}

TEST_F(HostCommands, HandoffAsksForAMissingPasswordUnseenAndRemembersIt) {
    // The user's agent owns the hotel's password, and the keyring has none: it is asked.
    Mock::associate(hotel, Mock::addProfile("Hotel Ponte", "wpa-psk", "", 1));
    addRouter();
    router.setConnectReads(1);

    ProgramRun asked({"handoff"}, options({}, true));
    ASSERT_TRUE(asked.waitForOutput("Wi-Fi password: ")) << asked.out();
    EXPECT_NE(asked.out().find("Password for «Hotel Ponte»"), std::string::npos) << asked.out();
    EXPECT_NE(asked.out().find("I didn't find it in the keychain. Type it here, or continue "
                               "without it if the router already knows this network."),
              std::string::npos)
        << asked.out();
    ASSERT_TRUE(asked.waitForEcho(false, 10)) << "echo stayed on:\n" << asked.out();
    asked.type("ponte-2024\n");
    EXPECT_EQ(asked.finish(), 0) << asked.out();
    EXPECT_EQ(asked.out().find("ponte-2024"), std::string::npos) << asked.out();
    EXPECT_TRUE(asked.waitForEcho(true, 0)) << "echo left off";
    // The steps are drawn over one another on the terminal.
    EXPECT_NE(asked.out().find("\r\033[K  Step 3 of 4"), std::string::npos) << asked.out();
    EXPECT_EQ(asked.out().find("\n  Step"), std::string::npos) << asked.out();
    EXPECT_NE(asked.out().find("✓ "), std::string::npos) << asked.out();
    ASSERT_TRUE(router.lastConnect());
    EXPECT_EQ((*router.lastConnect())["key"]->asString(), "ponte-2024");

    // The next handoff of the network takes the remembered password and asks nobody; away
    // from a terminal every step is a line of its own.
    router.setConnectReads(1);
    ProgramRun again({"handoff"}, options());
    EXPECT_EQ(again.finish(), 0) << again.out() << again.err();
    EXPECT_EQ(again.err().find("Password for"), std::string::npos) << again.err();
    EXPECT_NE(again.out().find("\n  Step 3 of 4"), std::string::npos) << again.out();
    EXPECT_EQ(again.out().find('\r'), std::string::npos) << again.out();
    EXPECT_EQ(again.out().find('\033'), std::string::npos) << again.out();
}

} // namespace
