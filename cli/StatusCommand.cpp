// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/StatusCommand.h"

#include "cli/Console.h"
#include "cli/ModelSource.h"
#include "cli/ModelText.h"
#include "cli/Terminal.h"
#include "core/model/CarrowenModel.h"
#include "core/presentation/HotelLoginText.h"
#include "core/presentation/PanelText.h"
#include "core/presentation/RelativeDate.h"
#include "core/records/AppLanguage.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <sstream>

namespace carrowen::cli {

namespace {

// Maps a router state to its JSON name. Both unknown and checking give "unknown", and so does any
// value the switch does not name.
const char* stateName(RouterState::Kind kind) {
    switch (kind) {
    case RouterState::Kind::status:
        return "status";
    case RouterState::Kind::error:
        return "error";
    case RouterState::Kind::notConfigured:
        return "notConfigured";
    case RouterState::Kind::unreachable:
        return "unreachable";
    case RouterState::Kind::unknown:
    case RouterState::Kind::checking:
        break;
    }
    return "unknown";
}

// Keeps what a command writes, to compare one reading with the next.
class MemoryConsole : public Console {
public:
    // Both out and err write into this one buffer, so the string holds everything a probe prints,
    // errors included.
    std::ostringstream output;
    std::ostream& out() override { return output; }
    std::ostream& err() override { return output; }
    std::istream& in() override { return input_; }
    // Reports no terminal and returns an empty password, so code running against a probe never
    // waits for the user.
    bool inputIsTerminal() override { return false; }
    bool outputIsTerminal() override { return false; }
    std::optional<int> columns() override { return std::nullopt; }
    std::string readUnechoed(const std::string&, Until, std::size_t) override { return {}; }
    // A default-constructed stop_token has no stop state, so a probe is never interrupted.
    std::stop_token interruption() override { return {}; }

private:
    std::istringstream input_;
};

// A missing text becomes JSON null instead of an empty string.
JSONValue optionalText(const std::optional<std::string>& text) {
    return text ? JSONValue(*text) : JSONValue();
}

} // namespace

// The shared reply of several commands when no router is set up. It returns ExitStatus::notSetUp,
// which status's help lists as 5.
int tellNoRouter(Terminal& terminal) {
    const std::string message =
        L("Nessun router configurato. Aggiungine uno con: carrowen router add --kind glinet "
          "--host 192.168.8.1",
          "No router is set up yet. Add one with: carrowen router add --kind glinet --host "
          "192.168.8.1");
    terminal.error("notSetUp", message);
    return ExitStatus::notSetUp;
}

CLI::App* StatusCommand::declare(CLI::App& root) {
    auto* command = root.add_subcommand(
        "status", L("Mostra la rete del computer, il router, l'accesso all'hotel e la VPN; "
                    "lo stato d'uscita dice se si è in linea (0), non in linea (3), il router "
                    "non risponde (4) o manca il router (5)",
                    "Shows this computer's network, the router, the hotel sign-in and the VPN; "
                    "the exit status tells online (0), not online (3), router unreachable (4) "
                    "or no router set up (5)"));
    command->add_flag("--watch", watch_,
                      L("Mostra di nuovo lo stato quando cambia, fino a Ctrl-C",
                        "Shows the state again whenever it changes, until Ctrl-C"));
    return command;
}

int StatusCommand::run(Terminal& terminal) {
    CarrowenModel& model = source_.model();
    if (model.needsSetup()) {
        return tellNoRouter(terminal);
    }
    model.refresh();
    if (!watch_) {
        return show(terminal, model);
    }
    // Reads again every other poll of a handoff, and shows the state again when what the
    // JSON form says changed, until Ctrl-C.
    Console& console = terminal.console();
    const std::stop_token interrupt = console.interruption();
    // Twice the model's poll interval, so --watch reads the state half as often as a handoff
    // polls.
    const auto interval = std::chrono::duration<double>(model.timing().pollInterval * 2);
    std::string shown;
    std::mutex mutex;
    std::condition_variable_any wake;
    // One stop token both ends this loop and cuts the wait short, so Ctrl-C during a wait exits
    // right away.
    while (!interrupt.stop_requested()) {
        // Each pass writes the JSON form into a fresh MemoryConsole, and a change is detected by
        // comparing that text. Because shown starts empty, the first non-empty reading is always
        // displayed.
        MemoryConsole memory;
        Terminal probe(memory);
        probe.json = true;
        show(probe, model);
        if (memory.output.str() != shown) {
            shown = memory.output.str();
            // On a terminal with text output, ANSI codes move the cursor home and clear the
            // screen. Text output that is not a terminal gets a blank line between readings. JSON
            // output gets neither, so documents simply follow one another.
            if (console.outputIsTerminal() && !terminal.json) {
                console.out() << "\x1b[H\x1b[2J";
            } else if (!terminal.json) {
                terminal.line("");
            }
            // The real terminal gets the form the user asked for, while the comparison above
            // always uses JSON.
            show(terminal, model);
            console.out().flush();
        }
        std::unique_lock lock(mutex);
        // The predicate is always false, so the wait ends only when the interval runs out or the
        // stop token fires. The mutex exists only so that the wait has a lock to hold.
        wake.wait_for(lock, interrupt, interval, [] { return false; });
        // No refresh is done after Ctrl-C, and the loop then ends with success.
        if (!interrupt.stop_requested()) {
            model.refresh();
        }
    }
    return ExitStatus::success;
}

int StatusCommand::show(Terminal& terminal, CarrowenModel& model) {
    const auto network = model.currentNetwork();
    const RouterState router = model.router();
    const RepeaterStatus* repeater = router.repeaterStatus();
    // online needs a repeater status that reports a connection and no pending hotel sign-in. A
    // missing repeater status counts as not connected.
    const bool connected = repeater != nullptr && repeater->isConnected();
    const bool signInNeeded = model.needsHotelLogin();
    const bool online = connected && !signInNeeded;
    const RouterSettings settings = model.settings();

    if (terminal.json) {
        JSONValue::Object document;
        document["online"] = online;
        if (network) {
            JSONValue::Object json{{"ssid", network->ssid},
                                   {"security", CurrentNetwork::shortLabel(network->security)},
                                   {"band", optionalText(network->band)}};
            json["signal"] = network->signal ? JSONValue(*network->signal) : JSONValue();
            document["network"] = JSONValue(std::move(json));
        } else {
            document["network"] = JSONValue();
        }
        JSONValue::Object routerJSON{{"name", settings.displayName()},
                                     {"kind", std::string(RouterKinds::rawValue(settings.kind))},
                                     {"host", settings.host},
                                     {"state", stateName(router.kind())},
                                     {"line", ModelText::statusLine(model)}};
        if (repeater) {
            routerJSON["connected"] = repeater->isConnected();
            routerJSON["upstream"] = optionalText(repeater->ssid);
            routerJSON["address"] = optionalText(repeater->ipAddress);
        }
        document["router"] = JSONValue(std::move(routerJSON));
        // A VPN reading takes priority over a VPN issue. With neither, "vpn" is null.
        if (const auto vpn = model.vpn()) {
            document["vpn"] = JSONValue::object({{"on", vpn->isOn()},
                                                 {"summary", vpn->summary()},
                                                 {"address", optionalText(vpn->ipAddress)}});
        } else if (const auto issue = model.vpnIssue()) {
            document["vpn"] = JSONValue::object({{"issue", issue->text()}});
        } else {
            document["vpn"] = JSONValue();
        }
        JSONValue::Object signIn{{"needed", signInNeeded}};
        // Network and info details are added only while a sign-in is needed; otherwise the object
        // holds just "needed": false.
        if (signInNeeded) {
            const auto record = model.hotelLogin();
            signIn["network"] = optionalText(model.hotelNetwork());
            signIn["info"] = HotelLoginText::info(record ? record->length : std::nullopt);
        }
        document["hotelSignIn"] = JSONValue(std::move(signIn));
        if (const auto last = model.lastAttempt()) {
            document["lastAttempt"] = JSONValue::object(
                {{"ssid", last->ssid}, {"when", RelativeDate::phrase(last->date, model.now())}});
        } else {
            document["lastAttempt"] = JSONValue();
        }
        terminal.document(JSONValue(std::move(document)));
    } else {
        terminal.line(L("Questo computer: ", "This computer: ") +
                      (network ? ModelText::networkLine(*network)
                               : L("nessuna rete Wi-Fi", "no Wi-Fi network")));
        terminal.line(L("Router ", "Router ") + settings.displayName() + ": " +
                      ModelText::statusLine(model));
        if (repeater && repeater->ipAddress) {
            terminal.line("  " + L("Indirizzo: ", "Address: ") + *repeater->ipAddress);
        }
        if (model.vpn() || model.vpnIssue()) {
            terminal.line(ModelText::vpnLine(model));
        }
        if (signInNeeded) {
            const auto record = model.hotelLogin();
            terminal.line(PanelText::signInTitle() + ": «" + model.hotelNetwork().value_or("") +
                          "»");
            terminal.line("  " + HotelLoginText::info(record ? record->length : std::nullopt));
        }
        if (const auto last = model.lastAttempt()) {
            terminal.line(L("Ultimo passaggio: «", "Last handoff: «") + last->ssid + "», " +
                          RelativeDate::phrase(last->date, model.now()));
        }
    }

    // Being online gives success whatever the router state is. Otherwise: unreachable gives
    // routerUnreachable, error gives failure, and status, notConfigured, unknown and checking give
    // notOnline. Example: a router that answers while the hotel sign-in is still needed gives
    // notOnline, listed as 3 in the help.
    if (online) {
        return ExitStatus::success;
    }
    switch (router.kind()) {
    case RouterState::Kind::unreachable:
        return ExitStatus::routerUnreachable;
    case RouterState::Kind::error:
        return ExitStatus::failure;
    default:
        return ExitStatus::notOnline;
    }
}

} // namespace carrowen::cli
