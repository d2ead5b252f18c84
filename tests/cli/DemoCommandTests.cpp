// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/codec/JSONValue.h"
#include "tests/support/CommandRun.h"
#include "tests/support/EnvironmentSetting.h"
#include "tests/support/JSONMember.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

using namespace carrowen;
using carrowen::testing::CommandRun;
using carrowen::testing::EnvironmentSetting;
using carrowen::testing::jsonMember;
using carrowen::testing::ProgramRun;
using carrowen::testing::runCommand;

namespace {

// Where `text` starts in `output`; fails the test when it is missing.
std::size_t position(const std::string& output, const std::string& text) {
    // The first occurrence is used, so a text printed more than once is placed at its earliest
    // spot. When the text is missing, the failure is recorded here and npos is returned. npos is
    // greater than any found position, so an ordering check made just after it still passes.
    const auto at = output.find(text);
    EXPECT_NE(at, std::string::npos) << "missing: " << text << "\n--- output ---\n" << output;
    return at;
}

// The text one language's demo must print: the success sentence, then the sign-in lines, then the
// line saying the computer is online.
struct Language {
    AppLanguage language;
    std::string success;
    std::vector<std::string> signIn; // in the order a person reads them
    std::string online;
};

// Each Language given to INSTANTIATE_TEST_SUITE_P below runs the walk-through once.
class DemoCommandLanguages : public ::testing::TestWithParam<Language> {};

TEST_P(DemoCommandLanguages, WalksThroughTheHandoffAndTheHotelSignIn) {
    const Language& language = GetParam();
    // The duration is only printed and never asserted, so a slow run does not fail the test.
    const auto started = std::chrono::steady_clock::now();
    // Nothing else in the output is checked unless the status is 0; the assertion stops the test
    // and prints both streams.
    const CommandRun run = runCommand({"demo"}, {.language = language.language});
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    std::cout << "carrowen demo ran for "
              << std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count()
              << " s\n";
    const std::string& out = run.out;

    // The walk starts at the success sentence. Each sign-in line must appear strictly after the
    // one before it: "Hotel sign-in" after the success sentence, "Many hotels ask…" after "Hotel
    // sign-in", and so on.
    const auto success = position(out, language.success);
    auto previous = success;
    for (const std::string& line : language.signIn) {
        const auto at = position(out, line);
        EXPECT_GT(at, previous) << line << " comes too early";
        previous = at;
    }
    // The online line closes the walk and must come after the last sign-in line, "[ Connect ]".
    EXPECT_GT(position(out, language.online), previous);
    // Without a terminal every step of the progress is a line of its own.
    position(out,
             language.language == AppLanguage::english ? "  Step 4 of 4 · " : "  Passo 4 di 4 · ");
    // Not one carriage return anywhere, so no step was drawn over another.
    EXPECT_EQ(out.find('\r'), std::string::npos);
}

// The lambda gives the two instances the suffixes "en" and "it"; any language other than english
// would also be named "it".
INSTANTIATE_TEST_SUITE_P(
    Demo, DemoCommandLanguages,
    ::testing::Values(
        Language{AppLanguage::english,
                 "The router is connected to «Hotel Roma». Address 10.20.0.37. You're now on the "
                 "router's Wi-Fi.",
                 {"Hotel sign-in", "Many hotels ask you to accept their terms",
                  "[ Open the sign-in page ]", "Hotel Roma Ospiti", "Room number: [ 214 ]",
                  "[x] I accept the terms of use", "[ Connect ]"},
                 "Online again"},
        Language{AppLanguage::italian,
                 "Il router è collegato a «Hotel Roma». Indirizzo 10.20.0.37. Ora sei sul Wi-Fi "
                 "del router.",
                 {"Accesso all'hotel", "Molti hotel chiedono di accettare le condizioni",
                  "[ Apri la pagina di accesso ]", "Hotel Roma Ospiti", "Numero di camera: [ 214 ]",
                  "[x] Accetto le condizioni d'uso", "[ Connetti ]"},
                 "Di nuovo online"}),
    [](const auto& info) { return info.param.language == AppLanguage::english ? "en" : "it"; });

TEST(DemoCommand, WithoutAPasswordItAsksAndWithoutATerminalNeverWaits) {
    // A home of its own, to see that the demo leaves the user's settings alone.
    carrowen::testing::TemporaryDirectory home;
    // Both variables point into the temporary home. Any settings file the demo wrote would land
    // there and make the directory non-empty.
    const EnvironmentSetting homeSetting("HOME", home.path().string());
    const EnvironmentSetting configSetting("XDG_CONFIG_HOME", (home.path() / "config").string());
    const CommandRun run = runCommand({"demo", "--fail", "--json"});
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    // The "config" subdirectory is never created here, so even creating it would fail this check.
    EXPECT_TRUE(std::filesystem::is_empty(home.path()));
    // With no input and no terminal, the prompt is still written to stderr, followed by the note
    // that the demo's own password is used.
    position(run.err, "Password for «Hotel Roma»");
    position(run.err, "(no terminal: using the demo's password)");
    // The demo's password is used, never shown.
    EXPECT_EQ(run.out.find("primavera"), std::string::npos);
    EXPECT_EQ(run.err.find("primavera"), std::string::npos);

    // jsonMember takes a dotted path whose numeric parts index arrays, as in
    // "savedNetworks.0.ssid", and returns raw JSON text, so strings keep their quotes.
    EXPECT_EQ(jsonMember(run.out, "handoff.outcome"), R"("succeeded")");
    EXPECT_EQ(jsonMember(run.out, "handoff.address"), R"("10.20.0.37")");
    EXPECT_EQ(jsonMember(run.out, "hotelSignIn.online"), "true");
    EXPECT_EQ(jsonMember(run.out, "savedNetworks.0.ssid"), R"("Hotel Roma")");
}

TEST(DemoCommand, APasswordPipedInIsTheOneHandedOver) {
    // Two lines are piped in. The handoff succeeds and the fallback note is absent, so the piped
    // text was taken as the password.
    const CommandRun run =
        runCommand({"demo", "--fail", "--json"}, {.input = "piped-key-42\nnext line\n"});
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    position(run.err, "Password for «Hotel Roma»");
    EXPECT_EQ(run.err.find("using the demo's password"), std::string::npos) << run.err;
    EXPECT_EQ(jsonMember(run.out, "handoff.outcome"), R"("succeeded")");
    // Neither stream may echo the piped password.
    for (const std::string& output : {run.out, run.err}) {
        EXPECT_EQ(output.find("piped-key-42"), std::string::npos);
    }
}

TEST(DemoCommand, LaunchArgumentsAreAcceptedAndAnythingElseRefused) {
    // Both launch arguments are accepted together, and the JSON output is parsed whole rather than
    // read member by member.
    const CommandRun accepted = runCommand({"demo", "-CarrowenDemoMany", "--on-router", "--json"});
    ASSERT_EQ(accepted.status, 0) << accepted.err;
    const JSONValue document = JSONValue::parse(accepted.out);
    // On the router's Wi-Fi with the long list: 8 saved networks plus the hotel.
    EXPECT_EQ(document["savedNetworks"]->asArray()->size(), 9u);

    // An unknown launch argument gives status 2 and is named on stderr.
    const CommandRun refused = runCommand({"demo", "-CarrowenDemoNothing"});
    EXPECT_EQ(refused.status, 2);
    position(refused.err, "-CarrowenDemoNothing");
}

TEST(DemoCommand, CtrlCDuringTheHandoffCancelsIt) {
    for (const auto& [lang, message] : {std::pair{"en_US.UTF-8", "Cancelled."},
                                        std::pair{"it_IT.UTF-8", "Operazione annullata."}}) {
        // ProgramRun starts the real program as its own process, with the locale chosen through
        // LANG.
        ProgramRun run({"demo"}, {.lang = lang});
        // Waiting for step 2 makes the interrupt land during the handoff. lang[0] is 'e' only for
        // "en_US.UTF-8", which picks the English step text.
        ASSERT_TRUE(run.waitForOutput(lang[0] == 'e' ? "Step 2 of 4" : "Passo 2 di 4"))
            << run.out();
        run.interrupt();
        // 130 is the status a shell reports for a program ended by SIGINT: 128 plus signal 2.
        EXPECT_EQ(run.finish(), 130) << run.out() << run.err();
        position(run.out(), message);
        // The sign-in page text never appears, so the demo stopped before the hotel sign-in.
        EXPECT_EQ(run.out().find("Hotel Roma Ospiti"), std::string::npos);
    }
}

} // namespace
