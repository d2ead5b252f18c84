// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/PasswordPrompt.h"
#include "cli/Terminal.h"
#include "core/concurrency/Cancellation.h"
#include "tests/support/BufferConsole.h"
#include "tests/support/CommandRun.h"

#include <gtest/gtest.h>

using namespace carrowen;
using carrowen::testing::BufferConsole;
using carrowen::testing::CommandRun;
using carrowen::testing::runCommand;

// The screen is 12 columns wide, so each report is cut to 11. "Step 1 · J" is 10 characters, and
// the ellipsis makes 11.
TEST(TerminalProgress, RedrawsInPlaceOnATerminalAndLineByLineElsewhere) {
    BufferConsole screen;
    screen.terminalOutput = true;
    screen.width = 12;
    cli::Terminal onScreen(screen);
    onScreen.progress("Step 1 · Joining «Café»");
    // The repeated report causes no second redraw; the expected output holds only one "Step 1".
    onScreen.progress("Step 1 · Joining «Café»");
    // The ESC byte appears as the four characters "\x1B". "Step 2\x1B" is 10 characters, and the
    // ellipsis makes it 11.
    onScreen.progress("Step 2\x1b[2J");
    onScreen.line("Done");
    onScreen.endProgress();
    // Cut to the width less one column, control characters escaped, a fresh line before the
    // next report.
    EXPECT_EQ(screen.output(), "\r\x1b[KStep 1 · J…\r\x1b[KStep 2\\x1B…\nDone\n");

    // Off a terminal, each distinct report goes on its own line with no carriage return or escape
    // code, and repeats are still dropped.
    BufferConsole file;
    cli::Terminal inFile(file);
    inFile.progress("Step 1");
    inFile.progress("Step 1");
    inFile.progress("Step 2");
    inFile.line("Done");
    EXPECT_EQ(file.output(), "Step 1\nStep 2\nDone\n");
}

TEST(PasswordPrompt, TakesWhatIsTypedOrPipedAndNothingForNoAnswer) {
    struct Case {
        bool terminal;
        std::string input;
        std::optional<std::string> answer;
        int unechoedReads;
    };
    // On a terminal, exactly one read is made without echo, even for an empty answer. Piped input
    // is read with no echo change, and a trailing CR LF is stripped. An empty line or no input
    // gives no answer. The prompt goes only to the error stream.
    const Case cases[] = {
        {true, "s3cret pw\nrest", "s3cret pw", 1},
        {true, "\n", std::nullopt, 1},
        {false, "piped-key\r\nrest\n", "piped-key", 0},
        {false, "", std::nullopt, 0},
        {false, "\n", std::nullopt, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        BufferConsole console(c.input);
        console.terminalInput = c.terminal;
        cli::Terminal terminal(console);
        EXPECT_EQ(cli::PasswordPrompt::ask(terminal, "Password: "), c.answer);
        EXPECT_EQ(console.unechoedReads(), c.unechoedReads);
        EXPECT_EQ(console.errors().substr(0, 10), "Password: ");
        EXPECT_EQ(console.output(), "");
    }

    // A very long piped line is cut short rather than read whole.
    BufferConsole flood(std::string(10 * cli::PasswordPrompt::maxLength, 'x'));
    cli::Terminal terminal(flood);
    EXPECT_EQ(cli::PasswordPrompt::ask(terminal, "?")->size(), cli::PasswordPrompt::maxLength);

    // Ctrl-C while waiting for the answer.
    BufferConsole interrupted("never read\n");
    interrupted.terminalInput = true;
    // The interrupt is set before the prompt, so ask throws CancellationError and never returns
    // the waiting "never read" text.
    interrupted.interrupt();
    cli::Terminal stopped(interrupted);
    EXPECT_THROW(cli::PasswordPrompt::ask(stopped, "?"), CancellationError);
}

TEST(TerminalInput, ACodeOrCardTypedOnATerminalIsReadWithoutEcho) {
    struct Case {
        std::vector<std::string> arguments;
        std::string typed;
        int status;
        std::string shows;
    };
    // Each case is typed on a terminal. It must be read once without echo, after a hint on
    // standard error, and the password may appear on neither stream.
    const Case cases[] = {
        {{"qr", "-"}, "WIFI:S:Home;P:s3cret;;\n", 0, "Network: «Home»"},
        {{"card", "-"}, "SSID: Lobby\nPassword: s3cret\n", 0, "Network: «Lobby»"},
        // The demo reads the code before anything else; a text that is no code ends it there.
        {{"demo", "--qr", "-"}, "not a code s3cret\n", 1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.front());
        int unechoedReads = 0;
        const CommandRun run = runCommand(
            c.arguments,
            {.input = c.typed, .terminalInput = true, .inspect = [&](const BufferConsole& console) {
                 unechoedReads = console.unechoedReads();
             }});
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_EQ(unechoedReads, 1);
        EXPECT_NE(run.out.find(c.shows), std::string::npos) << run.out;
        EXPECT_NE(run.err.find("Paste the text and end it with Ctrl-D"), std::string::npos);
        EXPECT_EQ(run.out.find("s3cret"), std::string::npos);
        EXPECT_EQ(run.err.find("s3cret"), std::string::npos);
    }

    // Piped in, the same text is read as it comes, without a word on the terminal.
    int unechoedReads = -1;
    // With no terminal there is no hint and no unechoed read, so standard error stays empty.
    const CommandRun piped = runCommand(
        {"qr", "-"}, {.input = "WIFI:S:Home;;", .inspect = [&](const BufferConsole& console) {
                          unechoedReads = console.unechoedReads();
                      }});
    EXPECT_EQ(piped.status, 0);
    EXPECT_EQ(unechoedReads, 0);
    EXPECT_EQ(piped.err, "");
}

TEST(TerminalInput, CtrlCWhileReadingEndsTheCommandAsCancelled) {
    const CommandRun run =
        runCommand({"qr", "-"}, {.input = "WIFI:S:Home;;",
                                 .language = AppLanguage::italian,
                                 .terminalInput = true,
                                 .prepare = [](BufferConsole& console) { console.interrupt(); }});
    // Cancelling exits with 130. The message follows the run's language, which is Italian here.
    EXPECT_EQ(run.status, 130);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("carrowen: Operazione annullata."), std::string::npos) << run.err;
}

namespace {

TEST(Wrapping, BreaksAtSpacesUnderTheIndentation) {
    struct Case {
        std::string text;
        std::size_t columns;
        std::string expected;
    };
    // "one two three four" at 9 columns gives "one two" (7 characters), because adding " three"
    // would reach 13. In the help entry, "  --ssid TEXT   " is 16 columns wide, so the
    // continuation is indented 16 spaces to sit under the description.
    const Case cases[] = {
        {"short", 10, "short"},
        {"one two three four", 9, "one two\nthree\nfour"},
        {"  indented words here", 12, "  indented\n  words here"},
        // A help entry continues under its description, never in the option column.
        {"  --ssid TEXT   The network to hand over", 28,
         "  --ssid TEXT   The network\n                to hand over"},
        // Characters, not bytes, count; a word longer than the width stays whole.
        {"«Caffè» è qui", 9, "«Caffè» è\nqui"},
        {"abcdefghijkl x", 5, "abcdefghijkl\nx"},
        {"a\nb c d", 3, "a\nb c\nd"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(carrowen::cli::wrapped(c.text, c.columns), c.expected) << c.text;
    }
}

TEST(Wrapping, HelpWrapsOnANarrowTerminalOnly) {
    using carrowen::testing::BufferConsole;
    using carrowen::testing::CommandSetup;
    CommandSetup narrow;
    narrow.terminalOutput = true;
    narrow.prepare = [](BufferConsole& console) { console.width = 40; };
    const auto run = carrowen::testing::runCommand({"--help"}, narrow);
    std::size_t longest = 0;
    std::size_t start = 0;
    // Counts characters rather than bytes by skipping UTF-8 continuation bytes (10xxxxxx), so "«"
    // counts as one. Text after the last newline is not measured.
    for (std::size_t end; (end = run.out.find('\n', start)) != std::string::npos; start = end + 1) {
        std::size_t characters = 0;
        for (std::size_t i = start; i < end; ++i) {
            characters += (static_cast<unsigned char>(run.out[i]) & 0xC0) == 0x80 ? 0 : 1;
        }
        longest = std::max(longest, characters);
    }
    EXPECT_LE(longest, 40u) << run.out;
    // Piped help is not wrapped, so this phrase, which is longer than a 40-column line would keep
    // together, is found unbroken.
    const auto piped = carrowen::testing::runCommand({"--help"});
    EXPECT_NE(piped.out.find("the exit status tells online (0)"), std::string::npos);
}

} // namespace
