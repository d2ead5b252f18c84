// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/codec/JSONValue.h"
#include "tests/support/CommandRun.h"
#include "tests/support/JSONMember.h"
#include "tests/support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace carrowen;
using carrowen::testing::CommandRun;
using carrowen::testing::jsonMember;

namespace {

constexpr AppLanguage italian = AppLanguage::italian;

// Runs through testing::runCommand with only the input and language set. It shadows the forking
// runner in tests/cli/CommandRun.h.
CommandRun runCarrowen(const std::vector<std::string>& arguments, std::string input = {},
                       AppLanguage language = AppLanguage::english) {
    return carrowen::testing::runCommand(arguments,
                                         {.input = std::move(input), .language = language});
}

// jsonMember gives the member as serialized JSON, so strings keep their quotes ("\"Home\"") and
// booleans read "true" or "false".
std::string member(const JSONValue& document, const char* key) {
    return jsonMember(document, key);
}

} // namespace

TEST(QRCommand, PrintsWhatWasRead) {
    struct Case {
        std::vector<std::string> arguments;
        std::string input;
        std::string out;
    };
    // By default the password is only reported as found. A "-" argument reads the code from
    // standard input. The last case expects the ESC byte inside a name to print as the text
    // "\x1B".
    const Case cases[] = {
        {{"qr", "WIFI:S:Home;T:WPA;P:s3cret;;"},
         "",
         "Network: «Home»\nSecurity: Protected\nHidden: no\n"
         "Password: found (not shown: --show-password shows it)\n"},
        {{"qr", "WIFI:S:Lobby;T:nopass;H:true;;"},
         "",
         "Network: «Lobby»\nSecurity: Open\nHidden: yes\nPassword: none\n"},
        {{"qr", "-", "--show-password"},
         "WIFI:S:Home;P:s3cret;;\n",
         "Network: «Home»\nSecurity: Protected\nHidden: no\nPassword: s3cret\n"},
        // Escape sequences inside a name never reach the terminal raw.
        {{"qr", "WIFI:S:\x1b[2JEvil;;"},
         "",
         "Network: «\\x1B[2JEvil»\nSecurity: Open\nHidden: no\nPassword: none\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.back());
        auto run = runCarrowen(c.arguments, c.input);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(run.err, "");
    }

    // The same code in Italian changes every label but keeps the layout and the hidden password.
    auto run = runCarrowen({"qr", "WIFI:S:Home;T:WPA;P:s3cret;;"}, "", italian);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "Rete: «Home»\nProtezione: Protetta\nNascosta: no\n"
                       "Password: trovata (non mostrata: --show-password la mostra)\n");
}

// --json is accepted both before and after the subcommand. "H:1" counts as hidden, and without
// --show-password the document has no password value.
TEST(QRCommand, JSONOutputWithTheFlagBeforeOrAfterTheSubcommand) {
    for (const auto& arguments : {std::vector<std::string>{"--json", "qr", "-"},
                                  std::vector<std::string>{"qr", "-", "--json"}}) {
        auto run = runCarrowen(arguments, "WIFI:S:Home;T:WPA;P:s3cret;H:1;;");
        ASSERT_EQ(run.status, 0) << run.err;
        auto document = JSONValue::parse(run.out);
        EXPECT_EQ(member(document, "ssid"), R"("Home")");
        EXPECT_EQ(member(document, "security"), R"("secured")");
        EXPECT_EQ(member(document, "hidden"), "true");
        EXPECT_EQ(member(document, "passwordFound"), "true");
        EXPECT_EQ(document["password"], nullptr);
        EXPECT_EQ(run.out.find("s3cret"), std::string::npos);
    }
    // Only --show-password adds the password member to the JSON.
    auto shown = runCarrowen({"qr", "-", "--json", "--show-password"}, "WIFI:S:Home;P:s3cret;;");
    ASSERT_EQ(shown.status, 0) << shown.err;
    EXPECT_EQ(member(JSONValue::parse(shown.out), "password"), R"("s3cret")");
}

TEST(QRCommand, ReadFailuresExitWithOneInTheUsersLanguage) {
    struct Case {
        std::string text;
        std::string kind;
        std::string english;
        std::string italian;
    };
    // Each failing code exits 1 with nothing on standard output. The enterprise case carries
    // P:s3cret, which must never be printed.
    const Case cases[] = {
        {"https://example.com", "notWiFi", "carrowen: This QR code doesn't hold a Wi-Fi network.\n",
         "carrowen: Questo QR non contiene una rete Wi-Fi.\n"},
        {"WIFI:T:WPA;P:s3cret;;", "missingSSID",
         "carrowen: The QR code is missing the network's name.\n",
         "carrowen: Nel QR manca il nome della rete.\n"},
        {"WIFI:S:Corp;T:WPA2-EAP;E:PEAP;I:user;P:s3cret;;", "enterprise",
         "carrowen: «Corp» asks for a username and certificate (WPA Enterprise): the router "
         "can't join it from a QR code.\n",
         "carrowen: «Corp» chiede nome utente e certificato (WPA Enterprise): il router non "
         "può collegarsi da un QR.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto english = runCarrowen({"qr", "-"}, c.text);
        EXPECT_EQ(english.status, 1);
        EXPECT_EQ(english.out, "");
        EXPECT_EQ(english.err, c.english);

        auto inItalian = runCarrowen({"qr", "-"}, c.text, italian);
        EXPECT_EQ(inItalian.status, 1);
        EXPECT_EQ(inItalian.err, c.italian);

        auto json = runCarrowen({"--json", "qr", "-"}, c.text);
        EXPECT_EQ(json.status, 1);
        auto document = JSONValue::parse(json.out);
        EXPECT_EQ(member(document, "error"), "\"" + c.kind + "\"");
        // The JSON message is the English text minus the 10-character "carrowen: " prefix and the
        // newline: substr(10, size - 11).
        EXPECT_EQ(member(document, "message"),
                  JSONValue(c.english.substr(10, c.english.size() - 11)).serialized());
        EXPECT_EQ(json.out.find("s3cret"), std::string::npos);
    }
}

TEST(CardCommand, ReadsAFileOrStandardInput) {
    carrowen::testing::TemporaryDirectory directory;
    // The card has CR LF line ends, the name after "WiFi:", and the password on a later line
    // wrapped in «» and followed by a semicolon.
    const std::string card = directory.write(
        "card.txt", "Benvenuti\r\nWiFi: H0TEL_R0MA\r\nPassword\r\n«bella2024»;\r\n");
    // With nearby networks given, the text output shows «Hotel Roma» rather than the card's
    // "H0TEL_R0MA". The JSON run below, without --nearby, keeps "H0TEL_R0MA".
    auto run = runCarrowen({"card", card, "--nearby", "Cafe", "--nearby", "Hotel Roma"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "Network: «Hotel Roma»\nSecurity: Protected\n"
                       "Password: found (not shown: --show-password shows it)\n");
    EXPECT_EQ(run.out.find("bella2024"), std::string::npos);

    // A card that names only the network reads as open, incomplete and without a password, and it
    // still exits 0.
    auto json = runCarrowen({"card", "-", "--json"}, "SSID: Lobby\n");
    ASSERT_EQ(json.status, 0) << json.err;
    auto document = JSONValue::parse(json.out);
    EXPECT_EQ(member(document, "ssid"), R"("Lobby")");
    EXPECT_EQ(member(document, "security"), R"("open")");
    EXPECT_EQ(member(document, "complete"), "false");
    EXPECT_EQ(member(document, "passwordFound"), "false");

    auto shown = runCarrowen({"--json", "card", card, "--show-password"});
    ASSERT_EQ(shown.status, 0) << shown.err;
    auto full = JSONValue::parse(shown.out);
    EXPECT_EQ(member(full, "ssid"), R"("H0TEL_R0MA")");
    EXPECT_EQ(member(full, "password"), R"("bella2024")");
    EXPECT_EQ(member(full, "complete"), "true");

    // The Italian labels "Nome rete" and "Chiave" are understood. Card output has no Hidden line,
    // unlike the QR output.
    auto inItalian =
        runCarrowen({"card", "-", "--show-password"}, "Nome rete: Casa\nChiave: x1\n", italian);
    EXPECT_EQ(inItalian.status, 0);
    EXPECT_EQ(inItalian.out, "Rete: «Casa»\nProtezione: Protetta\nPassword: x1\n");
}

TEST(CardCommand, FailuresExitWithOne) {
    // A password without a name is a failure, and the password stays hidden in it.
    auto nameless = runCarrowen({"card", "-"}, "Password: bella2024\n");
    EXPECT_EQ(nameless.status, 1);
    EXPECT_EQ(nameless.out, "");
    EXPECT_EQ(nameless.err, "carrowen: The card's text doesn't name the network.\n");
    auto namelessJSON = runCarrowen({"card", "-", "--json"}, "Password: bella2024\n");
    EXPECT_EQ(namelessJSON.status, 1);
    EXPECT_EQ(namelessJSON.out.find("bella2024"), std::string::npos);
    EXPECT_EQ(member(JSONValue::parse(namelessJSON.out), "passwordFound"), "true");

    auto italianNameless = runCarrowen({"card", "-"}, "niente\n", italian);
    EXPECT_EQ(italianNameless.status, 1);
    EXPECT_EQ(italianNameless.err,
              "carrowen: Nel testo del cartellino non c'è il nome della rete.\n");

    // A missing file's path is repeated in the error message.
    const std::string missing = "/nonexistent/carrowen-card.txt";
    auto unreadable = runCarrowen({"card", missing});
    EXPECT_EQ(unreadable.status, 1);
    EXPECT_EQ(unreadable.err, "carrowen: Can't read " + missing + ".\n");
    // A directory passed as the card is a read failure, reported here in Italian.
    auto directory =
        runCarrowen({"card", std::filesystem::temp_directory_path().string()}, "", italian);
    EXPECT_EQ(directory.status, 1);
    EXPECT_TRUE(directory.err.starts_with("carrowen: Non riesco a leggere ")) << directory.err;

    // More than a card can hold is refused rather than read into memory.
    auto huge = runCarrowen({"card", "-"}, std::string(2 * 1024 * 1024, 'x'));
    EXPECT_EQ(huge.status, 1);
    EXPECT_EQ(huge.err, "carrowen: Too much text in standard input: at most 1 MiB is read.\n");
}

TEST(Command, UsageMistakesExitWithTwo) {
    // Usage errors covered: no command, a missing TEXT or FILE, --nearby without a value, an extra
    // argument, an unknown option and an unknown command. Each exits 2 and points to "carrowen
    // --help".
    const std::vector<std::string> cases[] = {
        {},
        {"qr"},
        {"card"},
        {"card", "-", "--nearby"},
        {"qr", "x", "y"},
        {"qr", "x", "--frobnicate"},
        {"bogus"},
    };
    for (const auto& arguments : cases) {
        SCOPED_TRACE(arguments.empty() ? "(none)" : arguments.back());
        auto run = runCarrowen(arguments);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_TRUE(run.err.starts_with("carrowen: ")) << run.err;
        EXPECT_NE(run.err.find("carrowen --help"), std::string::npos) << run.err;
    }
    // The usage error follows the language too; in Italian it starts with the missing-argument
    // text.
    auto inItalian = runCarrowen({"qr"}, "", italian);
    EXPECT_EQ(inItalian.status, 2);
    EXPECT_TRUE(inItalian.err.starts_with("carrowen: manca un argomento obbligatorio"))
        << inItalian.err;
}

TEST(Command, HelpForEveryCommand) {
    struct Case {
        std::vector<std::string> arguments;
        AppLanguage language;
        std::vector<std::string> mentions;
    };
    constexpr AppLanguage english = AppLanguage::english;
    // Help exits 0 and goes to standard output, both for the top level and for each subcommand.
    // "-h" works as the short form.
    const Case cases[] = {
        {{"--help"}, english, {"Usage: carrowen", "qr", "card", "--json"}},
        {{"qr", "--help"}, english, {"Usage: carrowen qr", "TEXT", "--show-password"}},
        {{"card", "-h"}, english, {"Usage: carrowen card", "FILE", "--nearby", "--show-password"}},
        {{"--help"}, italian, {"Uso: carrowen", "Comandi", "Scrive il risultato come JSON"}},
        {{"card", "--help"}, italian, {"Uso: carrowen card", "Una rete nei paraggi"}},
    };
    for (const auto& c : cases) {
        auto run = runCarrowen(c.arguments, "", c.language);
        EXPECT_EQ(run.status, 0);
        for (const auto& text : c.mentions) {
            EXPECT_NE(run.out.find(text), std::string::npos) << text << " in:\n" << run.out;
        }
    }
}
