// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/CardCommand.h"

#include "cli/CredentialsReport.h"
#include "cli/InputText.h"
#include "cli/Terminal.h"
#include "core/credentials/WiFiCardText.h"
#include "core/records/AppLanguage.h"

namespace carrowen::cli {

namespace {
// Splits on '\n' and drops one trailing '\r' per line, so CRLF text gives the same lines as LF
// text. Because the loop runs while start <= size, a trailing newline yields a final empty line
// and empty text yields one empty line. For example, "A\r\nB\n" gives "A", "B", "".
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        auto end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}
} // namespace

// Registers "card" with a required FILE positional, a repeatable --nearby and a --show-password
// flag. Each help text is given in Italian and English, and L chooses between them.
CLI::App* CardCommand::declare(CLI::App& root) {
    auto* command = root.add_subcommand(
        "card", L("Legge nome e password della rete dal testo di un cartellino Wi-Fi",
                  "Reads the network name and password from the text of a Wi-Fi card"));
    command
        ->add_option("FILE", path_,
                     L("Il testo riconosciuto, una riga per riga del cartellino; \"-\" per lo "
                       "standard input",
                       "The recognised text, one line per line of the card; \"-\" for standard "
                       "input"))
        ->required();
    command
        ->add_option("--nearby", nearby_,
                     L("Una rete nei paraggi, per correggere il nome letto (ripetibile)",
                       "A network in range, to correct the name read (repeatable)"))
        ->expected(1)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    command->add_flag("--show-password", showPassword_,
                      L("Mostra anche la password", "Shows the password as well"));
    return command;
}

int CardCommand::run(Terminal& terminal) {
    auto read = InputText::read(path_, terminal.console());
    // A read that yields no text is reported with a message built from the failure reason and the
    // path, and ends with the failure status.
    if (!read.text) {
        terminal.error("unreadable", InputText::message(read.failure, path_));
        return ExitStatus::failure;
    }
    // The names in range are passed to the parser so that it can correct the network name read
    // from the card.
    auto result = WiFiCardText::parse(linesOf(*read.text), nearby_);
    // Without a network name there is nothing to report. The error details say only whether a
    // password was found, never the password itself.
    if (!result.ssid) {
        JSONValue::Object details;
        details["passwordFound"] = result.password.has_value();
        terminal.error("missingSSID",
                       L("Nel testo del cartellino non c'è il nome della rete.",
                         "The card's text doesn't name the network."),
                       details);
        return ExitStatus::failure;
    }
    // The security shown comes from the code built from the parse result. Hidden is unknown for a
    // card, so it is passed as nullopt.
    auto code = result.code();
    CredentialsReport report{result.ssid,         code->security,  std::nullopt,
                             result.isComplete(), result.password, showPassword_};
    report.show(terminal);
    return ExitStatus::success;
}

} // namespace carrowen::cli
