// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/platform/LaunchAtLogin.h"
#include "tests/support/HostPeers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace carrowen;
using carrowen::testing::HostPeers;

namespace {
// Tests LaunchAtLogin, which writes a desktop entry into the autostart folder of a given
// configuration directory and reports failures through a logging callback. contents reads a whole
// file into a string. The tests switch the entry on and off repeatedly, check how the Exec line
// quotes reserved characters, and check that a blocked folder produces one logged line and leaves
// the entry off.
std::string contents(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}
} // namespace

TEST(LaunchAtLogin, WritesAndRemovesTheAutostartEntry) {
    const std::filesystem::path config = HostPeers::get().scratch() + "/login-config";
    std::vector<std::string> logged;
    LaunchAtLogin launch(config, {"/opt/Carrowen App/carrowen-tray", "--hidden"},
                         [&](const std::string& line) { logged.push_back(line); });
    EXPECT_FALSE(launch.isEnabled());

    launch.set(true);
    EXPECT_TRUE(launch.isEnabled());
    EXPECT_EQ(launch.entryPath(), config / "autostart" / "carrowen.desktop");
    const auto text = contents(launch.entryPath());
    EXPECT_EQ(text.rfind("[Desktop Entry]\n", 0), 0u);
    EXPECT_NE(text.find("\nType=Application\n"), std::string::npos);
    // The program path contains a space, so it is quoted, while --hidden stays bare.
    EXPECT_NE(text.find("\nExec=\"/opt/Carrowen App/carrowen-tray\" --hidden\n"), std::string::npos)
        << text;

    // Repeated on and off calls must succeed without logging anything.
    launch.set(true);
    EXPECT_TRUE(launch.isEnabled()) << "switching on twice keeps one entry";
    launch.set(false);
    EXPECT_FALSE(launch.isEnabled());
    launch.set(false);
    EXPECT_TRUE(logged.empty()) << "removing what is gone is no failure";
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(config / "autostart"),
                            std::filesystem::directory_iterator()),
              0)
        << "no temporary file is left behind";
}

TEST(LaunchAtLogin, ReservedCharactersAreQuotedForTheExecLine) {
    LaunchAtLogin launch("/nonexistent", {"/usr/bin/carrowen", "a$b", "100%", "back\\slash"});
    // The expected text: a$b becomes "a\\$b", with the dollar escaped and that backslash doubled
    // again. 100% becomes "100%%", the single backslash in back\slash becomes four, and the plain
    // program path stays unquoted.
    EXPECT_NE(launch.entryText().find("Exec=/usr/bin/carrowen \"a\\\\$b\" \"100%%\" "
                                      "\"back\\\\\\\\slash\"\n"),
              std::string::npos)
        << launch.entryText();
}

TEST(LaunchAtLogin, AFailureIsLoggedWithItsCause) {
    const std::filesystem::path blocked = HostPeers::get().scratch() + "/not-a-folder";
    // A regular file where the configuration folder should be makes writing the entry fail.
    std::ofstream(blocked) << "a file where the configuration folder should be";
    std::vector<std::string> logged;
    LaunchAtLogin launch(blocked, {"carrowen-tray"},
                         [&](const std::string& line) { logged.push_back(line); });
    launch.set(true);
    ASSERT_EQ(logged.size(), 1u);
    // The line must start with the fixed prefix, and the next check requires more text after it,
    // the cause.
    EXPECT_EQ(logged[0].rfind("Carrowen: avvio al login non modificato: ", 0), 0u) << logged[0];
    EXPECT_GT(logged[0].size(), std::string("Carrowen: avvio al login non modificato: ").size());
    EXPECT_FALSE(launch.isEnabled());
}
