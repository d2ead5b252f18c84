// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/CommandLine.h"

#include "cli/Command.h"
#include "cli/Console.h"
#include "cli/Terminal.h"
#include "core/concurrency/Cancellation.h"
#include "core/records/AppLanguage.h"
#include "core/records/CarrowenError.h"

#include <CLI/CLI.hpp>

#include <ostream>

namespace carrowen::cli {

namespace {

// CLI11's own words in the help, in the user's language.
void translateHelp(CLI::App& app) {
    // Only Italian relabels CLI11's words; every other language keeps CLI11's English labels.
    if (AppLanguages::current() != AppLanguage::italian) {
        return;
    }
    auto formatter = app.get_formatter();
    const std::pair<const char*, const char*> labels[] = {
        {"Usage", "Uso"},           {"OPTIONS", "OPZIONI"},       {"SUBCOMMAND", "COMANDO"},
        {"SUBCOMMANDS", "COMANDI"}, {"Positionals", "Argomenti"}, {"REQUIRED", "OBBLIGATORIO"},
        {"TEXT", "TESTO"},          {"Needs", "Richiede"},        {"Excludes", "Esclude"},
    };
    // Each label replaces the formatter's text for that key throughout the help output.
    for (const auto& [key, value] : labels) {
        formatter->label(key, value);
    }
}

// A usage mistake in the user's language; CLI11's English detail follows for precision.
std::string usageMessage(const CLI::ParseError& error) {
    std::string summary;
    // The summary is chosen by the dynamic type of the parse error. Any subclass not listed gets
    // the generic "invalid usage".
    if (dynamic_cast<const CLI::RequiredError*>(&error)) {
        summary = L("manca un argomento obbligatorio", "a required argument is missing");
    } else if (dynamic_cast<const CLI::ExtrasError*>(&error)) {
        summary = L("argomenti non previsti", "unexpected arguments");
    } else if (dynamic_cast<const CLI::ArgumentMismatch*>(&error)) {
        summary = L("numero di valori sbagliato", "wrong number of values");
    } else {
        summary = L("uso non valido", "invalid usage");
    }
    // For example: "carrowen: a required argument is missing (<CLI11 detail>)", then on the next
    // line "For help: carrowen --help".
    return "carrowen: " + summary + " (" + error.what() + ")\n" +
           L("Per l'aiuto: carrowen --help", "For help: carrowen --help");
}

} // namespace

int CommandLine::run(const std::vector<std::string>& arguments, Console& console,
                     ModelSource::Factory pieces, ModelSource::URLOpener opener) {
    CLI::App app(L("Passa la rete Wi-Fi del computer a un router da viaggio.",
                   "Hands the computer's Wi-Fi network to a travel router."),
                 "carrowen");
    translateHelp(app);
    // Sets the group that options added afterwards take by default, so the root's own options are
    // grouped under the translated heading.
    app.option_defaults()->group(L("Opzioni", "Options"));
    app.set_help_flag("-h,--help", L("Mostra questo aiuto ed esce", "Shows this help and exits"));
    // Options of the root (--json) are accepted after the subcommand's name too.
    app.fallthrough();
    // Exactly one subcommand must be named; none, or more than one, becomes a ParseError that is
    // answered with the usage status.
    app.require_subcommand(1);

    // The --json flag writes straight into terminal.json during parsing, so whichever command runs
    // sees the choice through the same Terminal.
    Terminal terminal(console);
    app.add_flag(
        "--json", terminal.json,
        L("Scrive il risultato come JSON su una riga", "Writes the result as JSON on one line"));

    // All router-facing commands share this one source.
    ModelSource source(std::move(pieces), std::move(opener));
    auto commands = makeCommands(source);
    std::vector<CLI::App*> declared;
    for (auto& command : commands) {
        auto* sub = command->declare(app);
        sub->group(L("Comandi", "Subcommands"));
        // A subcommand copies the help flag before the option defaults: group it by hand.
        if (auto* help = sub->get_help_ptr()) {
            help->group(L("Opzioni", "Options"));
        }
        declared.push_back(sub);
    }

    try {
        // CLI11 takes the arguments last first.
        std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
        app.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        // Help is fitted to the terminal width and counts as success.
        console.out() << terminal.fit(app.help()) << std::flush;
        return ExitStatus::success;
    } catch (const CLI::CallForAllHelp&) {
        console.out() << terminal.fit(app.help("", CLI::AppFormatMode::All)) << std::flush;
        return ExitStatus::success;
    } catch (const CLI::ParseError& error) {
        // Parse errors that CLI11 marks with exit code 0 are printed and returned by CLI11's own
        // app.exit. Every other parse error becomes the translated usage message and status 2.
        if (error.get_exit_code() == 0) {
            return app.exit(error, console.out(), console.err());
        }
        console.err() << usageMessage(error) << '\n' << std::flush;
        return ExitStatus::usage;
    }

    // declared[i] is the subcommand that commands[i] registered, so the indices pair up; the first
    // one that reports parsed is the one that runs.
    for (std::size_t i = 0; i < commands.size(); ++i) {
        if (!declared[i]->parsed()) {
            continue;
        }
        try {
            const int status = commands[i]->run(terminal);
            // Output is flushed before the status is returned.
            console.out().flush();
            return status;
        } catch (const CancellationError&) {
            // Ctrl-C while the command waited for input.
            terminal.error("cancelled", L("Operazione annullata.", "Cancelled."));
            return ExitStatus::interrupted;
        } catch (const CarrowenError& error) {
            terminal.failure(error);
            return ExitStatus::failure;
        }
    }
    // Reached only when no declared subcommand reports being parsed.
    return ExitStatus::usage;
}

} // namespace carrowen::cli
