// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/support/ProgramRun.h"

#include <gtest/gtest.h>

using carrowen::testing::ProgramRun;

// The program itself: language from the environment, exit statuses, the real terminal.

TEST(Program, TakesItsLanguageFromTheEnvironment) {
    // The default run sets no language, so the English text is expected. The password is only
    // reported as found; it is never printed.
    ProgramRun english({"qr", "WIFI:S:Home;T:WPA;P:s3cret;;"});
    EXPECT_EQ(english.finish(), 0);
    EXPECT_EQ(english.out(), "Network: «Home»\nSecurity: Protected\nHidden: no\n"
                             "Password: found (not shown: --show-password shows it)\n");

    // With it_IT.UTF-8 in the environment, the help text must come out in Italian.
    ProgramRun italian({"--help"}, {.lang = "it_IT.UTF-8"});
    EXPECT_EQ(italian.finish(), 0);
    EXPECT_NE(italian.out().find("Uso: carrowen"), std::string::npos) << italian.out();

    // "qr" without its argument is a usage error with exit status 2. rfind at position 0 checks
    // that stderr begins with the Italian message prefixed by the program name.
    ProgramRun usage({"qr"}, {.lang = "it_IT.UTF-8"});
    EXPECT_EQ(usage.finish(), 2);
    EXPECT_EQ(usage.err().rfind("carrowen: manca un argomento obbligatorio", 0), 0u) << usage.err();

    // "-" makes the card text come from standard input. Here it is piped, not typed, so no
    // terminal is involved.
    ProgramRun piped({"card", "-", "--json"}, {.input = "SSID: Lobby\n"});
    EXPECT_EQ(piped.finish(), 0);
    EXPECT_NE(piped.out().find(R"("ssid":"Lobby")"), std::string::npos) << piped.out();
}

TEST(Program, ACodeTypedOnTheTerminalIsNotShown) {
    ProgramRun run({"qr", "-"}, {.terminal = true});
    // The program must turn terminal echo off before anything is typed, so that a typed code never
    // appears on screen.
    ASSERT_TRUE(run.waitForEcho(false, 10)) << "echo stayed on:\n" << run.out();
    // The trailing \x04 ends the input, as end-of-file does on a terminal.
    run.type("WIFI:S:Home;T:WPA;P:s3cret;;\n\x04");
    EXPECT_EQ(run.finish(), 0) << run.out();
    EXPECT_NE(run.out().find("Network: «Home»"), std::string::npos) << run.out();
    EXPECT_EQ(run.out().find("s3cret"), std::string::npos) << run.out();
    // Echo must be back on once the program has exited.
    EXPECT_TRUE(run.waitForEcho(true, 0)) << "echo left off";
}

TEST(Program, CtrlCWhileReadingFromTheTerminalPutsTheEchoBack) {
    ProgramRun run({"card", "-"}, {.terminal = true});
    ASSERT_TRUE(run.waitForEcho(false, 10)) << "echo stayed on:\n" << run.out();
    run.type("Password: half-typed");
    // The interrupt arrives while a line is still half typed. 130 follows the shell convention of
    // 128 plus the signal number of SIGINT.
    run.interrupt();
    EXPECT_EQ(run.finish(), 130) << run.out();
    EXPECT_NE(run.out().find("Cancelled."), std::string::npos) << run.out();
    EXPECT_EQ(run.out().find("half-typed"), std::string::npos) << run.out();
    EXPECT_TRUE(run.waitForEcho(true, 0)) << "echo left off";
}
