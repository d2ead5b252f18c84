// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/ModelCommand.h"

#include "cli/ModelSource.h"
#include "cli/ModelText.h"
#include "cli/StatusCommand.h"
#include "cli/Terminal.h"
#include "core/model/CarrowenModel.h"
#include "core/presentation/RelativeDate.h"
#include "core/records/AppLanguage.h"
#include "core/settings/AutoMode.h"

namespace carrowen::cli {

namespace {

// Keeps the order of the strings; an empty list gives an empty array.
JSONValue texts(const std::vector<std::string>& values) {
    JSONValue::Array items;
    for (const auto& value : values) {
        items.emplace_back(value);
    }
    return JSONValue(std::move(items));
}

// The outcome of an operation that runs a handoff-like phase (use, reconnect).
int phaseOutcome(Terminal& terminal, const CarrowenModel& model) {
    const auto phase = model.phase();
    // Checked in order: a result means success, then an error. A phase with neither is taken to
    // mean the operation never started, and it is reported as busy with the code notStarted.
    if (const HandoffResult* result = phase.result()) {
        if (terminal.json) {
            terminal.document(JSONValue::object({{"outcome", "succeeded"},
                                                 {"ssid", result->ssid},
                                                 {"message", result->message()}}));
        } else {
            terminal.line("✓ " + result->message());
        }
        return ExitStatus::success;
    }
    if (const CarrowenError* error = phase.error()) {
        // A cancellation gets its own exit status, interrupted, and a short line instead of the
        // error report that other failures get through terminal.failure.
        if (error->kind() == CarrowenError::Kind::cancelled) {
            terminal.line(L("Operazione annullata.", "Cancelled."));
            return ExitStatus::interrupted;
        }
        terminal.failure(*error);
        return ExitStatus::failure;
    }
    terminal.error("notStarted",
                   L("Un altro passaggio è in corso.", "Another handoff is running."));
    return ExitStatus::busy;
}

// Prints either the human message or, in JSON mode, only the document. Either way the exit status
// is success.
int done(Terminal& terminal, const std::string& message, JSONValue document) {
    if (terminal.json) {
        terminal.document(document);
    } else {
        terminal.line(message);
    }
    return ExitStatus::success;
}

int networks(Terminal& terminal, CarrowenModel& model, const std::string&) {
    // The router is read first; the lists, the last-seen record and the active SSID below are
    // taken after that read.
    model.refreshRouter();
    const auto saved = model.knownNetworks();
    const auto recent = model.recentSSIDs();
    const auto last = model.lastAttempt();
    // The store keeps no dates for the recent list; what has one is the router's last seen
    // upstream (kept between runs) and this run's last attempt.
    const auto seen = model.lastRouter();
    const auto active = model.activeRouterSSID();
    // In JSON every list is given in full, and lastAttempt and lastRouter are null when there is
    // no record.
    if (terminal.json) {
        JSONValue::Array savedJSON;
        for (const auto& network : saved) {
            savedJSON.push_back(
                JSONValue::object({{"ssid", network.ssid}, {"active", network.isActive}}));
        }
        JSONValue::Object document{{"saved", JSONValue(std::move(savedJSON))},
                                   {"recent", texts(recent)},
                                   {"known", texts(model.knownSSIDs())},
                                   {"ignored", texts(model.ignoredSSIDs())}};
        document["lastAttempt"] =
            last ? JSONValue::object({{"ssid", last->ssid},
                                      {"when", RelativeDate::phrase(last->date, model.now())}})
                 : JSONValue();
        document["lastRouter"] =
            seen ? JSONValue::object({{"ssid", seen->ssid ? JSONValue(*seen->ssid) : JSONValue()},
                                      {"online", seen->online},
                                      {"when", RelativeDate::phrase(seen->date, model.now())}})
                 : JSONValue();
        terminal.document(JSONValue(std::move(document)));
        return ExitStatus::success;
    }
    terminal.line(L("Reti salvate sul router:", "Networks saved on the router:"));
    // With no saved networks the heading is still printed, followed by "none".
    if (saved.empty()) {
        terminal.line(L("  nessuna", "  none"));
    }
    for (const auto& network : saved) {
        // The active network is marked with an asterisk, and the others are indented to the same
        // width.
        terminal.line(std::string(network.isActive ? "* " : "  ") + network.ssid);
    }
    if (!recent.empty()) {
        terminal.line(L("Usate di recente:", "Used recently:"));
        for (const auto& ssid : recent) {
            std::string line = "  " + ssid;
            // Each recent network gets at most one note, chosen in this order: the router is on it
            // now, then it is the router's last-seen upstream, then it is this run's last attempt.
            // E.g. if "Home" is both the last-seen upstream and the last attempt but not active,
            // the line reads "Home · last on the router" with that record's date.
            if (active == ssid) {
                line += L(" · il router è collegato ora", " · the router is on it now");
            } else if (seen && seen->ssid == ssid) {
                line += L(" · l'ultima volta sul router ", " · last on the router ") +
                        RelativeDate::phrase(seen->date, model.now());
            } else if (last && last->ssid == ssid) {
                line += L(" · ultimo passaggio ", " · last handoff ") +
                        RelativeDate::phrase(last->date, model.now());
            }
            terminal.line(line);
        }
    }
    return ExitStatus::success;
}

int nearby(Terminal& terminal, CarrowenModel& model, const std::string&) {
    // Printed in the order the model gives them, which the help describes as strongest first.
    const auto found = model.networksNearRouter();
    if (terminal.json) {
        terminal.document(JSONValue::object({{"nearby", texts(found)}}));
        return ExitStatus::success;
    }
    if (found.empty()) {
        terminal.line(L("Il router non vede reti.", "The router sees no networks."));
    }
    for (const auto& ssid : found) {
        terminal.line(ssid);
    }
    return ExitStatus::success;
}

int forget(Terminal& terminal, CarrowenModel& model, const std::string& ssid) {
    const auto result = model.forget(ssid);
    // A failed forget prints the model's error and exits with failure. The confirmation names the
    // SSID as it was typed.
    if (!result.ok()) {
        terminal.failure(result.error(), false);
        return ExitStatus::failure;
    }
    return done(terminal, L("Il router ha dimenticato «", "The router forgot «") + ssid + "».",
                JSONValue::object({{"forgotten", ssid}}));
}

// switched tells whether a switch was just made. Only then does a missing status fail the command:
// `vpn status` with nothing read still exits with success, but a switch followed by no status
// exits with failure.
int showVPN(Terminal& terminal, CarrowenModel& model, bool switched) {
    const auto status = model.vpn();
    if (terminal.json) {
        JSONValue::Object document;
        // The JSON document has on, summary and address when a status was read. Without a status
        // it has issue when there is one, and otherwise it is an empty object.
        if (status) {
            document["on"] = status->isOn();
            document["summary"] = status->summary();
            document["address"] = status->ipAddress ? JSONValue(*status->ipAddress) : JSONValue();
        } else if (const auto issue = model.vpnIssue()) {
            document["issue"] = issue->text();
        }
        terminal.document(JSONValue(std::move(document)));
    } else {
        terminal.line(ModelText::vpnLine(model));
    }
    return status || !switched ? ExitStatus::success : ExitStatus::failure;
}

int vpn(Terminal& terminal, CarrowenModel& model, const std::string& choice) {
    // The switch acts on the tunnel the router reported last.
    model.refreshRouter();
    // Any other choice is a switch, and only "on" turns the tunnel on. declare limits the argument
    // to on, off and status, so "off" is the only other value that reaches here.
    if (choice == "status") {
        return showVPN(terminal, model, false);
    }
    return switchVPN(terminal, model, choice == "on");
}

} // namespace

// setVPN returns an error only when the switch fails. After a successful switch the status is
// shown with switched set, so a status that cannot be read still fails the command.
int switchVPN(Terminal& terminal, CarrowenModel& model, bool on) {
    if (const auto error = model.setVPN(on)) {
        terminal.failure(*error, false);
        return ExitStatus::failure;
    }
    return showVPN(terminal, model, true);
}

CLI::App* ModelCommand::declare(CLI::App& root) {
    // A non-empty argument name makes a required positional option bound to argument_.
    auto* command = root.add_subcommand(definition_.name, definition_.help);
    if (!definition_.argument.empty()) {
        auto* option =
            command->add_option(definition_.argument, argument_, definition_.argumentHelp)
                ->required();
        if (!definition_.choices.empty()) {
            // Values outside the list are rejected while the command line is parsed, so work is
            // only called with a listed value.
            option->check(CLI::IsMember(definition_.choices));
        }
    }
    return command;
}

int ModelCommand::run(Terminal& terminal) {
    CarrowenModel& model = source_.model();
    // Commands that only change a setting skip this check, so ignore, unignore and auto work
    // before any router is set up. Either way the model is built here on first use.
    if (definition_.needsRouter && model.needsSetup()) {
        return tellNoRouter(terminal);
    }
    return definition_.work(terminal, model, argument_);
}

std::vector<std::unique_ptr<Command>> ModelCommand::all(ModelSource& source) {
    // The argument name and help are shared by use, forget, ignore and unignore.
    const std::string network = L("RETE", "NETWORK");
    const std::string networkHelp = L("Il nome della rete", "The network's name");
    std::vector<Definition> definitions;
    // The fields follow Definition's order: name, help, argument, argument help, choices,
    // needsRouter and work. The order of the pushes is the help order.
    definitions.push_back({"networks",
                           L("Elenca le reti salvate sul router e quelle usate di recente",
                             "Lists the networks saved on the router and those used recently"),
                           "",
                           "",
                           {},
                           true,
                           networks});
    definitions.push_back({"use",
                           L("Fa passare il router a una rete che conosce già",
                             "Moves the router to a network it already knows"),
                           network,
                           networkHelp,
                           {},
                           true,
                           [](Terminal& terminal, CarrowenModel& model, const std::string& ssid) {
                               // The outcome is read back from the model's phase after the call,
                               // not from a return value.
                               model.useKnownNetwork(ssid);
                               return phaseOutcome(terminal, model);
                           }});
    definitions.push_back({"forget",
                           L("Toglie una rete da quelle salvate sul router",
                             "Removes a network from those saved on the router"),
                           network,
                           networkHelp,
                           {},
                           true,
                           forget});
    definitions.push_back({"nearby",
                           L("Le reti che il router vede, dalla più forte",
                             "The networks the router sees, strongest first"),
                           "",
                           "",
                           {},
                           true,
                           nearby});
    definitions.push_back(
        {"ignore",
         L("Non propone più di passare questa rete", "Stops offering to hand this network over"),
         network,
         networkHelp,
         {},
         false,
         [](Terminal& terminal, CarrowenModel& model, const std::string& ssid) {
             // In JSON the confirmation carries the whole ignored list after the change, not just
             // the one name.
             model.ignore(ssid);
             return done(terminal, L("«", "«") + ssid + L("» ignorata.", "» is ignored."),
                         JSONValue::object({{"ignored", texts(model.ignoredSSIDs())}}));
         }});
    definitions.push_back(
        {"unignore",
         L("Torna a proporre questa rete", "Offers this network again"),
         network,
         networkHelp,
         {},
         false,
         [](Terminal& terminal, CarrowenModel& model, const std::string& ssid) {
             model.unignore(ssid);
             return done(terminal,
                         L("«", "«") + ssid + L("» non è più ignorata.", "» is no longer ignored."),
                         JSONValue::object({{"ignored", texts(model.ignoredSSIDs())}}));
         }});
    definitions.push_back(
        {"auto",
         L("Il passaggio automatico: spento, chiede o automatico",
           "Automatic handoff: off, ask or automatic"),
         "MODE",
         "off | ask | automatic",
         {"off", "ask", "automatic"},
         false,
         [](Terminal& terminal, CarrowenModel& model, const std::string& choice) {
             // declare allows only off, ask and automatic. A value that fromRawValue does not
             // recognise falls back to off rather than failing.
             const auto mode = AutoModes::fromRawValue(choice).value_or(AutoMode::off);
             model.setAutoMode(mode);
             return done(terminal,
                         L("Passaggio automatico: ", "Automatic handoff: ") +
                             AutoModes::label(mode),
                         JSONValue::object({{"auto", std::string(AutoModes::rawValue(mode))}}));
         }});
    definitions.push_back({"vpn",
                           L("Accende, spegne o mostra la VPN del router",
                             "Turns the router's VPN on or off, or shows it"),
                           "STATE",
                           "on | off | status",
                           {"on", "off", "status"},
                           true,
                           vpn});
    // Each definition is moved into its own command. All of them share the one ModelSource, and so
    // the one model it builds.
    std::vector<std::unique_ptr<Command>> commands;
    for (auto& definition : definitions) {
        commands.push_back(std::make_unique<ModelCommand>(source, std::move(definition)));
    }
    return commands;
}

} // namespace carrowen::cli
