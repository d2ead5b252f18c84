// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/DemoCommand.h"

#include "app/demo/DemoPlatform.h"
#include "app/demo/DemoPortal.h"
#include "app/demo/DemoSession.h"
#include "app/demo/DemoSituation.h"
#include "cli/Console.h"
#include "cli/CredentialsReport.h"
#include "cli/ModelText.h"
#include "cli/PasswordPrompt.h"
#include "cli/QRCodeInput.h"
#include "cli/Terminal.h"
#include "core/concurrency/Cancellation.h"
#include "core/credentials/WiFiQRCode.h"
#include "core/model/CarrowenModel.h"
#include "core/presentation/HotelLoginText.h"
#include "core/presentation/PanelText.h"
#include "core/records/AppLanguage.h"

#include "core/records/HandoffTarget.h"
#include <ostream>

namespace carrowen::cli {

namespace {

// One walk through the demo, printing for a person (or gathering the JSON document).
class Walkthrough {
public:
    // Keeps the terminal by reference, so the terminal must outlive the walkthrough. The stop
    // token is copied and checked between steps. A code given here replaces the choice of network
    // in handOff.
    Walkthrough(Terminal& terminal, std::stop_token interrupt, DemoSituation situation,
                std::optional<WiFiQRCode> code)
        : terminal_(terminal), interrupt_(std::move(interrupt)), situation_(situation),
          code_(std::move(code)) {}

    // Writes to the terminal and returns an ExitStatus. Any cancellation check that fires gives
    // interrupted. Otherwise the result is success only when handOff returned true, and failure in
    // every other case, whatever the sign-in or VPN steps showed.
    int run();

private:
    // In JSON mode every line of text is dropped, so the single document written at the end of run
    // is the only output.
    void say(const std::string& text) {
        if (!terminal_.json) {
            terminal_.line(text);
        }
    }
    void blank() { say(""); }
    // Writes a lone "cancelled" object, or one line, and returns interrupted. Whatever document_
    // had gathered so far is never written.
    int cancelled();

    void showStart(CarrowenModel& model);
    // Runs the handoff; true on success.
    bool handOff(CarrowenModel& model);
    void showOutcome(const CarrowenModel& model);
    void signInAtTheHotel(CarrowenModel& model, DemoPortal& portal);
    void showSavedNetworks(const CarrowenModel& model);
    void switchVPN(CarrowenModel& model);

    // The password typed or piped in; without one, the demo's own.
    std::optional<std::string> askPassword(const std::string& ssid) {
        // Never gives an empty optional. Whenever the prompt yields nothing, the demo's saved
        // password is used, so the handoff always has a password to try.
        if (auto typed = PasswordPrompt::ask(
                terminal_, L("Password di «" + ssid + "» (Invio per quella della demo): ",
                             "Password for «" + ssid + "» (Enter for the demo's one): "))) {
            return typed;
        }
        // The note goes to standard error only when input is not a terminal. A piped run then
        // shows why no question was answered. On a terminal the fallback is silent.
        if (!terminal_.console().inputIsTerminal()) {
            terminal_.console().err() << L("(nessun terminale: uso la password della demo)",
                                           "(no terminal: using the demo's password)")
                                      << '\n'
                                      << std::flush;
        }
        return std::string(DemoPlatform::savedPassword);
    }
    bool interrupted() const { return interrupt_.stop_requested(); }

    Terminal& terminal_;
    const std::stop_token interrupt_;
    const DemoSituation situation_;
    const std::optional<WiFiQRCode> code_;
    // Filled by the show steps under "network", "router", "handoff", "hotelSignIn",
    // "savedNetworks" and "vpn". Keys are set by assignment, so a later step writing the same key
    // replaces the earlier entry.
    JSONValue::Object document_;
};

int Walkthrough::cancelled() {
    if (terminal_.json) {
        terminal_.document(JSONValue::object({{"outcome", "cancelled"}}));
    } else {
        terminal_.line(L("Operazione annullata.", "Cancelled."));
    }
    return ExitStatus::interrupted;
}

int Walkthrough::run() {
    // The portal is reached through options, which lives until run returns. The reference taken
    // from it stays valid for every step below.
    Demo::Options options;
    options.situation = situation_;
    options.portal = std::make_shared<DemoPortal>();
    // The panel's "Try it without a router": a handoff makes the hotel ask for a sign-in.
    DemoSession session(options);
    session.start();
    const auto model = session.model();
    auto& portal = *options.portal;

    say(L("Demo: rete e router di prova", "Demo: sample network and router"));
    say(L("Router: ", "Router: ") + model->settings().displayName());
    blank();

    // Refreshes before showStart so that the current network and the router status it prints are
    // up to date.
    model->refresh();
    if (interrupted()) {
        return cancelled();
    }
    showStart(*model);
    // With a sign-in pending from the start, it is done before the handoff. The second call after
    // the handoff then writes its own "hotelSignIn" entry over this one.
    if (model->needsHotelLogin()) {
        // The hotel already holds the router at its sign-in page.
        signInAtTheHotel(*model, portal);
    }
    if (interrupted()) {
        return cancelled();
    }

    // The phase is read after the press so that a cancelled-kind error counts as an interruption
    // even when the stop token was never set.
    const bool handedOver = handOff(*model);
    const auto phase = model->phase();
    if (interrupted() ||
        (phase.error() != nullptr && phase.error()->kind() == CarrowenError::Kind::cancelled)) {
        return cancelled();
    }
    showOutcome(*model);

    // Called again because a handoff can leave the hotel asking for a sign-in. When none is
    // needed, the call only records "asked": false.
    signInAtTheHotel(*model, portal);
    if (interrupted()) {
        return cancelled();
    }
    showSavedNetworks(*model);
    switchVPN(*model);
    if (interrupted()) {
        return cancelled();
    }

    // The document is written only when every step has run. Any earlier return writes just the
    // "cancelled" object instead.
    if (terminal_.json) {
        terminal_.document(JSONValue(std::move(document_)));
    }
    session.stop();
    return handedOver ? ExitStatus::success : ExitStatus::failure;
}

// "band" and "signal" enter the JSON only when the network reports them. Without a current network
// only the issue message is printed, and no "network" key is set. The router entry is the same
// text as the printed status line.
void Walkthrough::showStart(CarrowenModel& model) {
    say(L("Questo computer", "This computer"));
    if (const auto network = model.currentNetwork()) {
        say("  " + ModelText::networkLine(*network));
        JSONValue::Object json{{"ssid", network->ssid},
                               {"security", securityName(network->security)}};
        if (network->band) {
            json["band"] = *network->band;
        }
        if (network->signal) {
            json["signal"] = *network->signal;
        }
        document_["network"] = JSONValue(std::move(json));
    } else if (const auto issue = model.networkIssue()) {
        say("  " + issue->message());
    }
    say(L("Router", "Router"));
    const std::string line = ModelText::statusLine(model);
    say("  " + line);
    document_["router"] = line;

    // The nearby networks are listed only in text output. They are not added to the JSON document.
    if (situation_.scan) {
        blank();
        say(L("Reti vicine al router", "Networks near the router"));
        for (const std::string& ssid : model.networksNearRouter()) {
            say("  «" + ssid + "»");
        }
    }
    blank();
}

// Picks one of three ways to hand over: the QR code's target, the laptop's current network, or the
// first network the router sees. The chosen press lambda then runs while phase changes are shown
// as progress.
bool Walkthrough::handOff(CarrowenModel& model) {
    const auto prompt = [this](const std::string& ssid) { return askPassword(ssid); };

    std::string ssid;
    std::function<bool()> press;
    if (code_) {
        // A network read from a code is handed over as it stands, wherever the laptop is.
        ssid = code_->ssid;
        const HandoffTarget target = code_->target();
        press = [&model, prompt, target] {
            return model.handOff(std::nullopt, prompt, target, std::nullopt);
        };
    } else if (model.canHandOff()) {
        // An empty candidate only affects the label printed below. The model still picks the
        // network itself.
        ssid = model.candidateSSID().value_or("");
        press = [&model, prompt] { return model.handOff(std::nullopt, prompt); };
    } else {
        // On the router's own Wi-Fi there is nothing on the laptop to hand over: the hotel
        // network the router sees is handed over instead.
        const auto near = model.networksNearRouter();
        if (near.empty()) {
            say(L("Il router non vede reti da usare.", "The router sees no network to use."));
            document_["handoff"] = JSONValue::object({{"outcome", "nothing"}});
            return false;
        }
        // Only the first network in the router's list is used. It is assumed to be secured, with
        // no band or signal.
        ssid = near.front();
        const CurrentNetwork network{ssid, CurrentNetwork::Security::secured, std::nullopt,
                                     std::nullopt};
        // As a person would: the password the laptop has saved, else the question.
        const auto saved = [&model, prompt](const std::string& name) {
            // A password the platform already knows is used without asking. Only when none is
            // known does the question appear.
            if (auto known = model.platform()->knownPassword(name)) {
                return known;
            }
            return prompt(name);
        };
        press = [&model, saved, network] { return model.handOff(network, saved); };
    }

    say("[ " + L("Passa «" + ssid + "» al router", "Hand «" + ssid + "» to the router") + " ]");
    // Prints a progress line on each phase change that carries a step, and nothing in JSON mode.
    // The observation is cancelled right after the press because the callback holds this and the
    // model by reference.
    auto observation = model.observe([this, &model](ModelField field) {
        if (field != ModelField::phase) {
            return;
        }
        const auto phase = model.phase();
        if (const HandoffStep* step = phase.step(); step != nullptr && !terminal_.json) {
            terminal_.progress(ModelText::progressLine(*step));
        }
    });
    const bool succeeded = press();
    observation.cancel();
    // Closes the progress line, so the next output starts on a fresh line.
    terminal_.endProgress();
    return succeeded;
}

void Walkthrough::showOutcome(const CarrowenModel& model) {
    const auto phase = model.phase();
    // A phase with neither a result nor an error prints only the blank line and sets no "handoff"
    // key.
    if (const HandoffResult* result = phase.result()) {
        say("✓ " + result->message());
        JSONValue::Object json{
            {"outcome", "succeeded"}, {"ssid", result->ssid}, {"message", result->message()}};
        if (result->status.ipAddress) {
            json["address"] = *result->status.ipAddress;
        }
        document_["handoff"] = JSONValue(std::move(json));
        say("  " + ModelText::statusLine(model));
    } else if (const CarrowenError* error = phase.error()) {
        say("✗ " + PanelText::failureTitle(*error));
        say("  " + error->message());
        JSONValue::Object json{{"outcome", "failed"},
                               {"title", PanelText::failureTitle(*error)},
                               {"message", error->message()}};
        // A recovery label is shown as a button and stored in the JSON only when the error offers
        // a recovery.
        if (auto label = PanelText::recoveryLabel(error->recovery())) {
            say("  [ " + *label + " ]");
            json["recovery"] = *label;
        }
        document_["handoff"] = JSONValue(std::move(json));
    }
    blank();
}

void Walkthrough::signInAtTheHotel(CarrowenModel& model, DemoPortal& portal) {
    if (!model.needsHotelLogin()) {
        document_["hotelSignIn"] = JSONValue::object({{"asked", false}});
        return;
    }
    const auto record = model.hotelLogin();
    say(PanelText::signInTitle() + ": «" + model.hotelNetwork().value_or("") + "»");
    say(L("Accesso all'hotel", "Hotel sign-in"));
    say("  " + HotelLoginText::info(record ? record->length : std::nullopt));
    say("  [ " + L("Apri la pagina di accesso", "Open the sign-in page") + " ]");
    say("  " + L("Non compare? Ricollega il router", "Not showing? Reconnect the router"));
    blank();

    // The sample page is drawn and the portal signed in only when the model's sign-in address is
    // the demo portal's. With any other address nothing signs in before the check below.
    if (model.hotelLoginURL() == DemoPortal::url) {
        // The simulated page, as the demo's small window shows it.
        say("┌─ Hotel Roma ─────────────────────────────");
        say("│ Hotel Roma Ospiti");
        say("│ " + L("Pagina d'esempio della demo", "The demo's sample page"));
        say("│");
        say("│ " + L("Wi-Fi per gli ospiti", "Guest Wi-Fi"));
        say("│ " + L("Numero di camera", "Room number") + ": [ 214 ]");
        say("│ [x] " + L("Accetto le condizioni d'uso", "I accept the terms of use"));
        say("│ [ " + L("Connetti", "Connect") + " ]");
        say("└──────────────────────────────────────────");
        portal.signIn();
    }

    model.checkInternet(model.now());
    // Only the exact online result counts. Any other check result is reported as the hotel still
    // asking.
    const bool online = model.internet() == InternetCheck::online();
    if (online) {
        say("✓ " + L("Di nuovo online", "Online again"));
        say("  " + L("L'hotel ha accettato l'accesso: tutti i dispositivi sul router navigano.",
                     "The hotel accepted the sign-in: every device on the router is online."));
    } else {
        say("✗ " + L("L'hotel chiede ancora l'accesso.", "The hotel still asks for a sign-in."));
    }
    document_["hotelSignIn"] = JSONValue::object(
        {{"asked", true}, {"url", std::string(DemoPortal::url)}, {"online", online}});
    blank();
}

void Walkthrough::showSavedNetworks(const CarrowenModel& model) {
    say(L("Reti salvate", "Saved networks"));
    const auto networks = model.knownNetworks();
    if (networks.empty()) {
        say("  " + L("Ancora nessuna", "None yet"));
    }
    JSONValue::Array json;
    for (const KnownNetwork& network : networks) {
        // Only the active network gets the check mark and the "in use" note. The JSON array keeps
        // the order of the model's list.
        say(std::string(network.isActive ? "  ✓ " : "    ") + network.ssid +
            (network.isActive ? " · " + L("in uso dal router", "in use by the router") : ""));
        json.push_back(JSONValue::object({{"ssid", network.ssid}, {"inUse", network.isActive}}));
    }
    document_["savedNetworks"] = JSONValue(std::move(json));
    blank();
}

void Walkthrough::switchVPN(CarrowenModel& model) {
    say(ModelText::vpnLine(model));
    JSONValue::Array json;
    // Switches off first, then on, so when both succeed the demo ends with the VPN on. A failed
    // attempt is recorded with its error, and the loop still tries the next one.
    for (bool on : {false, true}) {
        say("  [ " + std::string(on ? L("Accendi", "Switch on") : L("Spegni", "Switch off")) +
            " ]");
        if (const auto error = model.setVPN(on)) {
            say("  " + error->message());
            json.push_back(JSONValue::object({{"on", on}, {"error", error->message()}}));
            continue;
        }
        say(ModelText::vpnLine(model));
        json.push_back(JSONValue::object(
            {{"on", on}, {"state", model.vpn() && model.vpn()->isOn() ? "on" : "off"}}));
    }
    document_["vpn"] = JSONValue(std::move(json));
}

} // namespace

// Declares the demo subcommand and its situation flags. It keeps the pointer so that run can read
// the extras left unparsed.
CLI::App* DemoCommand::declare(CLI::App& root) {
    command_ = root.add_subcommand(
        "demo", L("Prova Carrowen senza router: un computer, un router GL.iNet e un hotel simulati",
                  "Tries Carrowen without a router: a simulated computer, GL.iNet router and "
                  "hotel"));
    command_->add_flag("--scan", scan_,
                       L("Parte dal Wi-Fi del router e mostra le reti che il router vede",
                         "Starts on the router's Wi-Fi and lists the networks the router sees"));
    command_->add_flag("--login", login_,
                       L("L'hotel chiede l'accesso fin dall'inizio (parte dal Wi-Fi del router)",
                         "The hotel asks for a sign-in from the start (starts on the router's "
                         "Wi-Fi)"));
    command_->add_flag("--on-router", onRouter_,
                       L("Il computer parte dal Wi-Fi del router", "Starts on the router's Wi-Fi"));
    command_->add_flag("--many", many_,
                       L("Il router ha molte reti salvate", "The router has many saved networks"));
    command_->add_flag("--fail", fail_,
                       L("Il computer non conosce la password dell'hotel: Carrowen la chiede",
                         "The computer does not know the hotel's password: Carrowen asks for it"));
    command_->add_option(
        "--qr", qr_,
        L("Passa la rete di un codice QR Wi-Fi; \"-\" legge il testo dallo standard input (così "
          "la password non compare tra i processi)",
          "Hands over the network of a Wi-Fi QR code; \"-\" reads the text from standard input "
          "(which keeps the password out of the process list)"));
    // The tray application's launch arguments ("-CarrowenDemoFail", ...) are no option names
    // the parser knows: they come through as extras, and run() accepts those and refuses
    // anything else. Extras stay with this subcommand only when nothing falls through to
    // the root, so the root's --json is declared here too.
    command_->add_flag(
        "--json", json_,
        L("Scrive il risultato come JSON su una riga", "Writes the result as JSON on one line"));
    command_->allow_extras();
    command_->fallthrough(false);
    return command_;
}

int DemoCommand::run(Terminal& terminal) {
    // Either the root's --json or this subcommand's own flag turns on JSON output.
    terminal.json = terminal.json || json_;
    std::vector<std::string> launch;
    // Each leftover argument must be a known launch argument. The first one that is not stops the
    // command with a usage error before anything starts.
    for (const std::string& extra : command_->remaining()) {
        if (!DemoSituation::isArgument(extra)) {
            terminal.error("usage", L("argomento non previsto: ", "unexpected argument: ") + extra +
                                        "\n" +
                                        L("Per l'aiuto: carrowen demo --help",
                                          "For help: carrowen demo --help"));
            return ExitStatus::usage;
        }
        launch.push_back(extra);
    }
    DemoSituation options;
    options.scan = scan_;
    options.login = login_;
    options.onRouter = onRouter_;
    options.many = many_;
    options.fail = fail_;
    // fromArguments builds a situation from the launch arguments, and merged combines the
    // command-line flags into it.
    const DemoSituation situation = DemoSituation::fromArguments(launch).merged(options);

    std::optional<WiFiQRCode> code;
    // The QR text is read before the demo starts. An unreadable code returns failure without
    // touching the simulated router.
    if (!qr_.empty()) {
        code = QRCodeInput::read(qr_, terminal, QRCodeInput::FailureKind::qr);
        if (!code) {
            return ExitStatus::failure;
        }
    }

    // Every wait of the demo (the router's answers, the handoff's polls, the password
    // question) ends promptly on Ctrl-C.
    const std::stop_token interrupt = terminal.console().interruption();
    // The scope lives until run returns, so every wait inside the walkthrough sees the same
    // interrupt token.
    CancellationScope scope(interrupt);
    Walkthrough walkthrough(terminal, interrupt, situation, std::move(code));
    return walkthrough.run();
}

} // namespace carrowen::cli
