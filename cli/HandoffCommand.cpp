// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/HandoffCommand.h"

#include "cli/Console.h"
#include "cli/HandoffLock.h"
#include "cli/InputText.h"
#include "cli/ModelSource.h"
#include "cli/ModelText.h"
#include "cli/PasswordPrompt.h"
#include "cli/QRCodeInput.h"
#include "cli/StatusCommand.h"
#include "cli/Terminal.h"
#include "core/concurrency/Cancellation.h"
#include "core/credentials/WiFiCardText.h"
#include "core/model/CarrowenModel.h"
#include "core/records/AppLanguage.h"

#include <functional>
#include <sstream>
#include <stop_token>

namespace carrowen::cli {

namespace {

// Splits on '\n' through getline, so a final newline adds no empty line. For example, "a\n\nb\n"
// gives "a", "", "b". Any '\r' stays in its line.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        lines.push_back(line);
    }
    return lines;
}

// The question of a network password the keyring does not have, as the application asks
// it; an empty answer goes on without one.
std::string passwordQuestion(Terminal& terminal, const std::string& ssid) {
    // The SSID is passed through printable before it is shown. The explanation is fitted to the
    // terminal.
    const std::string title = L("Password di «", "Password for «") + printable(ssid) + "»";
    const std::string info =
        L("Non l'ho trovata nel portachiavi. Scrivila qui, oppure continua senza se il router "
          "conosce già questa rete.",
          "I didn't find it in the keychain. Type it here, or continue without it if the "
          "router already knows this network.");
    return title + "\n" + terminal.fit(info) + "\n" + L("Password del Wi-Fi", "Wi-Fi password") +
           ": ";
}

int cancelled(Terminal& terminal) {
    // Ends the progress line first so the cancellation message does not land on it.
    terminal.endProgress();
    if (terminal.json) {
        terminal.document(JSONValue::object({{"outcome", "cancelled"}}));
    } else {
        terminal.line(L("Operazione annullata.", "Cancelled."));
    }
    return ExitStatus::interrupted;
}

} // namespace

// Declares the handoff subcommand and its options for choosing a network, a password and MAC
// cloning.
CLI::App* HandoffCommand::declare(CLI::App& root) {
    auto* command = root.add_subcommand(
        "handoff", L("Passa al router la rete Wi-Fi del computer, o quella indicata",
                     "Hands this computer's Wi-Fi network, or the one given, to the router"));
    auto* ssid =
        command->add_option("--ssid", ssid_, L("La rete da passare", "The network to hand over"));
    auto* qr =
        command->add_option("--qr", qr_,
                            L("Il testo di un codice QR Wi-Fi; \"-\" lo legge dallo standard input",
                              "The text of a Wi-Fi QR code; \"-\" reads it from standard input"));
    auto* card = command->add_option(
        "--card", card_,
        L("Un file col testo del cartellino della rete; \"-\" per lo standard input",
          "A file with the text of the network's card; \"-\" for standard input"));
    // Only one of --ssid, --qr and --card may be given.
    ssid->excludes(qr)->excludes(card);
    qr->excludes(card);
    command->add_flag("--password-stdin", passwordStdin_,
                      L("Legge la password della rete dalla prima riga dello standard input",
                        "Reads the network's password from the first line of standard input"));
    // The flag has a negated form, so cloneMAC_ can be on, off, or absent. When absent, run leaves
    // the stored choice unchanged.
    command->add_flag(
        "--clone-mac,!--no-clone-mac", cloneMAC_,
        L("Il router si presenta alla rete con l'indirizzo MAC di questo computer (o no); "
          "la scelta resta per le prossime volte",
          "The router shows this computer's MAC address to the network (or not); the choice "
          "stays for the next times"));
    return command;
}

// All input is read before the model, the lock or the router is touched. Bad input therefore fails
// with nothing changed.
int HandoffCommand::run(Terminal& terminal) {
    Console& console = terminal.console();
    // What to hand over, read before anything is touched.
    std::optional<HandoffTarget> target;
    if (qr_) {
        const auto code = QRCodeInput::read(*qr_, terminal, QRCodeInput::FailureKind::qr);
        if (!code) {
            return ExitStatus::failure;
        }
        target = code->target();
    } else if (card_) {
        auto read = InputText::read(*card_, console);
        if (!read.text) {
            terminal.error("unreadable", InputText::message(read.failure, *card_));
            return ExitStatus::failure;
        }
        // A card without a network name yields no code, which is reported as missingSSID.
        const auto result = WiFiCardText::parse(linesOf(*read.text), {});
        const auto code = result.code();
        if (!code) {
            terminal.error("missingSSID", L("Nel testo del cartellino non c'è il nome della rete.",
                                            "The card's text doesn't name the network."));
            return ExitStatus::failure;
        }
        target = code->target();
    }
    std::optional<std::string> password;
    if (passwordStdin_) {
        // Read before the handoff starts, so a password question later cannot consume the same
        // standard input.
        password = PasswordPrompt::fromInput(terminal);
    }

    CarrowenModel& model = source_.model();
    if (model.needsSetup()) {
        return tellNoRouter(terminal);
    }
    // The lock is held until run returns. A second handoff started meanwhile exits with busy.
    auto lock = HandoffLock::acquire();
    if (!lock) {
        terminal.error("busy", L("Un altro passaggio è già in corso su questo computer.",
                                 "Another handoff is already running on this computer."));
        return ExitStatus::busy;
    }
    if (cloneMAC_) {
        model.setCloneDeviceMAC(*cloneMAC_);
    }

    const auto ask = [&terminal](const std::string& name) -> std::optional<std::string> {
        return PasswordPrompt::ask(terminal, passwordQuestion(terminal, name));
    };
    std::function<bool()> press;
    if (target) {
        // A password from standard input replaces the one the code or card gave.
        if (password) {
            target->password = password;
        }
        press = [&model, ask, target] { return model.handOff(std::nullopt, ask, *target); };
    } else if (ssid_) {
        if (password) {
            // With a named network and a password, no question function is passed, so nothing is
            // asked. The network is assumed to be secured.
            const HandoffTarget named{*ssid_, password, CurrentNetwork::Security::secured, {}};
            press = [&model, named] { return model.handOff(std::nullopt, {}, named); };
        } else {
            const CurrentNetwork network{*ssid_, CurrentNetwork::Security::secured, std::nullopt,
                                         std::nullopt};
            press = [&model, ask, network] { return model.handOff(network, ask); };
        }
    } else {
        // Refreshes the network first so that canHandOff judges the laptop's current connection.
        model.refreshNetwork();
        if (!model.canHandOff()) {
            if (const auto issue = model.networkIssue()) {
                terminal.failure(*issue);
            } else {
                terminal.error("nothingToHandOver",
                               L("Questo computer non è su una rete da passare: indicane una "
                                 "con --ssid.",
                                 "This computer is on no network to hand over: name one with "
                                 "--ssid."));
            }
            return ExitStatus::failure;
        }
        press = [&model, ask, password] { return model.handOff(password, ask); };
    }

    // Ctrl-C stops every wait of the handoff and of the password question.
    const std::stop_token interrupt = console.interruption();
    CancellationScope scope(interrupt);
    // On Ctrl-C the model's handoff is cancelled as well. The callback is removed when run
    // returns.
    std::stop_callback cancel(interrupt, [&model] { model.cancelHandOff(); });
    auto observation = model.observe([&terminal, &model](ModelField field) {
        if (field != ModelField::phase || terminal.json) {
            return;
        }
        const auto phase = model.phase();
        if (const HandoffStep* step = phase.step()) {
            terminal.progress(ModelText::progressLine(*step));
        }
    });
    // The returned bool is ignored. The phase read below decides the outcome.
    press();
    observation.cancel();
    terminal.endProgress();

    const auto phase = model.phase();
    // Cancellation is checked before the result, so an interrupted handoff reports "cancelled"
    // rather than an error.
    if (interrupt.stop_requested() ||
        (phase.error() != nullptr && phase.error()->kind() == CarrowenError::Kind::cancelled)) {
        return cancelled(terminal);
    }
    if (const HandoffResult* result = phase.result()) {
        if (terminal.json) {
            JSONValue::Object json{
                {"outcome", "succeeded"}, {"ssid", result->ssid}, {"message", result->message()}};
            if (result->status.ipAddress) {
                json["address"] = *result->status.ipAddress;
            }
            terminal.document(JSONValue(std::move(json)));
        } else {
            terminal.line("✓ " + result->message());
        }
        return ExitStatus::success;
    }
    if (const CarrowenError* error = phase.error()) {
        terminal.failure(*error);
        return ExitStatus::failure;
    }
    // Reached when the phase carries neither a result nor an error after the press.
    terminal.error("notStarted", L("Il passaggio non è partito.", "The handoff did not start."));
    return ExitStatus::failure;
}

} // namespace carrowen::cli
