// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/RouterCommand.h"

#include "cli/Console.h"
#include "cli/ModelSource.h"
#include "cli/PasswordPrompt.h"
#include "cli/StatusCommand.h"
#include "cli/Terminal.h"
#include "core/model/CarrowenModel.h"
#include "core/records/AppLanguage.h"
#include "core/text/Text.h"

#include <istream>

namespace carrowen::cli {

namespace {

// Checks each router in the order of model.routers() against its id, its shown name and its stored
// name, and returns the first router that matches any of them. If two routers share a name, the
// earlier one is found. The result is a copy, so changing it does not change the model.
std::optional<RouterSettings> findRouter(const CarrowenModel& model, const std::string& name) {
    for (const auto& router : model.routers()) {
        if (router.id == name || router.displayName() == name || router.name == name) {
            return router;
        }
    }
    return std::nullopt;
}

// Shared reply for edit, switch and delete when findRouter finds nothing. The name is put into the
// message just as it was given.
int unknownRouter(Terminal& terminal, const std::string& name) {
    terminal.error("unknownRouter", L("Nessun router si chiama «" + name + "».",
                                      "No router is called «" + name + "»."));
    return ExitStatus::failure;
}

// With fromInput, the next line of standard input is taken without asking anything; otherwise the
// question is asked, with echo off on a terminal. Each call uses up one piped line, so callers
// must ask for the admin password before the Wi-Fi one to match the documented line order.
std::optional<std::string> secret(Terminal& terminal, bool fromInput, const std::string& question) {
    return fromInput ? PasswordPrompt::fromInput(terminal)
                     : PasswordPrompt::ask(terminal, question);
}

std::string adminQuestion() {
    return L("Password dell'amministratore del router: ", "Router admin password: ");
}

std::string wifiQuestion() {
    return L("Password del Wi-Fi del router (vuota se è aperto): ",
             "Password of the router's Wi-Fi (empty if it is open): ");
}

// Reported when the admin password is empty or input has ended, before anything is saved.
int passwordNeeded(Terminal& terminal) {
    terminal.error("passwordNeeded", L("Serve la password dell'amministratore del router.",
                                       "The router's admin password is needed."));
    return ExitStatus::failure;
}

// The JSON shape of one router in the replies of list, add, edit, switch and delete. No password
// field is put into it.
JSONValue routerJSON(const RouterSettings& router, bool active) {
    return JSONValue::object({{"id", router.id},
                              {"name", router.displayName()},
                              {"kind", std::string(RouterKinds::rawValue(router.kind))},
                              {"host", router.host},
                              {"username", router.username},
                              {"wifiSSID", router.wifiSSID},
                              {"active", active}});
}

} // namespace

CLI::App* RouterCommand::declare(CLI::App& root) {
    auto* command = root.add_subcommand(
        "router", L("Gestisce i router: elenco, aggiunta, scelta, eliminazione, prova",
                    "Manages the routers: list, add, switch, delete, test"));
    // Exactly one subcommand must be given, so run always finds one of the six parsed.
    command->require_subcommand(1);
    list_ = command->add_subcommand("list", L("Elenca i router", "Lists the routers"));
    add_ = command->add_subcommand(
        "add", L("Aggiunge un router, lo rende attivo e lo prova (la password dell'amministratore "
                 "viene chiesta senza mostrarla)",
                 "Adds a router, makes it the active one and tests it (the admin password is "
                 "asked without showing it)"));
    // --name fills name_, the same field that NAME fills for switch and delete. Only one
    // subcommand runs at a time, so the shared field is never read for two purposes.
    add_->add_option("--name", name_, L("Il nome del router", "The router's name"));
    // The check limits --kind to three raw values before run. kind_ starts as "glinet" when the
    // option is not given.
    add_->add_option("--kind", kind_, "glinet | openwrt | asus")
        ->check(CLI::IsMember({"glinet", "openwrt", "asus"}));
    // host_ and username_ are optionals shared with edit. For add, an unset value reaches
    // RouterSettings::make as an empty optional.
    add_->add_option("--host", host_, L("L'indirizzo del router", "The router's address"));
    add_->add_option("--username", username_,
                     L("Il nome utente dell'amministratore", "The admin user name"));
    add_->add_option("--wifi-ssid", wifiSSID_,
                     L("Il nome della rete Wi-Fi del router", "The router's own Wi-Fi name"));
    // askWiFiPassword_ and passwordStdin_ are also bound by edit's flags of the same names.
    add_->add_flag("--wifi-password", askWiFiPassword_,
                   L("Chiede anche la password del Wi-Fi del router",
                     "Also asks for the password of the router's Wi-Fi"));
    add_->add_flag("--password-stdin", passwordStdin_,
                   L("Legge le password dallo standard input, una per riga, prima quella "
                     "dell'amministratore",
                     "Reads the passwords from standard input, one a line, the admin password "
                     "first"));
    edit_ = command->add_subcommand(
        "edit", L("Cambia un router (quello attivo se non se ne indica uno); le password "
                  "vengono chieste senza mostrarle",
                  "Changes a router (the active one unless one is named); passwords are asked "
                  "without showing them"));
    // NAME is optional for edit: an empty target_ selects the active router.
    edit_->add_option("NAME", target_, L("Il nome o l'id del router", "The router's name or id"));
    edit_->add_option("--name", newName_, L("Il nuovo nome", "The new name"));
    edit_->add_option("--kind", newKind_, "glinet | openwrt | asus")
        ->check(CLI::IsMember({"glinet", "openwrt", "asus"}));
    edit_->add_option("--host", host_,
                      L("L'indirizzo del router (vuoto: quello predefinito del tipo)",
                        "The router's address (empty: the kind's default)"));
    edit_->add_option("--username", username_,
                      L("Il nome utente dell'amministratore (vuoto: quello predefinito)",
                        "The admin user name (empty: the default)"));
    edit_->add_option("--wifi-ssid", newWiFiSSID_,
                      L("Il nome della rete Wi-Fi del router", "The router's own Wi-Fi name"));
    edit_->add_flag(
        "--password", askPassword_,
        L("Chiede la nuova password dell'amministratore", "Asks for the new admin password"));
    edit_->add_flag("--wifi-password", askWiFiPassword_,
                    L("Chiede la nuova password del Wi-Fi del router",
                      "Asks for the new password of the router's Wi-Fi"));
    edit_->add_flag("--password-stdin", passwordStdin_,
                    L("Legge le password chieste dallo standard input, una per riga, prima "
                      "quella dell'amministratore; da solo cambia quella dell'amministratore",
                      "Reads the passwords asked from standard input, one a line, the admin "
                      "password first; on its own it changes the admin password"));
    switch_ = command->add_subcommand("switch",
                                      L("Rende attivo un router", "Makes a router the active one"));
    // NAME is required, so switch always has a name to look up.
    switch_->add_option("NAME", name_, L("Il nome o l'id del router", "The router's name or id"))
        ->required();
    delete_ = command->add_subcommand("delete", L("Elimina un router", "Deletes a router"));
    delete_->add_option("NAME", name_, L("Il nome o l'id del router", "The router's name or id"))
        ->required();
    // Without -y, delete asks on a terminal and refuses when input is piped.
    delete_->add_flag("-y,--yes", yes_, L("Non chiede conferma", "Does not ask for confirmation"));
    test_ =
        command->add_subcommand("test", L("Accede al router attivo e ne legge lo stato",
                                          "Signs in to the active router and reads its status"));
    return command;
}

// Dispatches on whichever subcommand CLI11 parsed. test is the fallthrough, because
// require_subcommand(1) leaves it as the only case remaining.
int RouterCommand::run(Terminal& terminal) {
    if (list_->parsed()) {
        return list(terminal);
    }
    if (add_->parsed()) {
        return add(terminal);
    }
    if (edit_->parsed()) {
        return edit(terminal);
    }
    if (switch_->parsed()) {
        return choose(terminal);
    }
    if (delete_->parsed()) {
        return remove(terminal);
    }
    return test(terminal);
}

// With --json the list is written even when it is empty or setup is needed, as {"routers": [...]}.
// The text form reports notSetUp in those cases instead. The active router is the one whose id
// equals the id in model.settings(), and it is marked "* ".
int RouterCommand::list(Terminal& terminal) {
    CarrowenModel& model = source_.model();
    const auto routers = model.routers();
    const std::string active = model.settings().id;
    if (terminal.json) {
        JSONValue::Array items;
        for (const auto& router : routers) {
            items.push_back(routerJSON(router, router.id == active));
        }
        terminal.document(JSONValue::object({{"routers", JSONValue(std::move(items))}}));
        return ExitStatus::success;
    }
    if (routers.empty() || model.needsSetup()) {
        return tellNoRouter(terminal);
    }
    for (const auto& router : routers) {
        terminal.line(std::string(router.id == active ? "* " : "  ") + router.displayName() +
                      " · " + std::string(RouterKinds::label(router.kind)) + " · " + router.host);
    }
    return ExitStatus::success;
}

// The steps run in this order: kind, admin password (required), optional Wi-Fi password, save,
// then test. No change reaches the model until both passwords have been read.
int RouterCommand::add(Terminal& terminal) {
    // The check in declare already limits --kind, and glinet is the fallback for any raw value
    // fromRawValue does not know.
    const auto kind = RouterKinds::fromRawValue(kind_).value_or(RouterKind::glinet);
    const auto password = secret(terminal, passwordStdin_, adminQuestion());
    if (!password) {
        return passwordNeeded(terminal);
    }
    std::string wifiPassword;
    if (askWiFiPassword_) {
        // An empty or missing Wi-Fi answer is stored as an empty password, which the question
        // describes as an open network.
        wifiPassword = secret(terminal, passwordStdin_, wifiQuestion()).value_or("");
    }
    CarrowenModel& model = source_.model();
    // A fresh UUID becomes the id, and readyToSave is applied before the router is handed to the
    // model.
    model.addRouter(RouterSettings::make(makeUUID(), name_, kind, host_, username_, *password,
                                         wifiSSID_, wifiPassword)
                        .readyToSave());
    const auto tested = model.testRouter();
    // Read after addRouter and testRouter, model.settings() is taken to be the router just added;
    // the reply names and describes this router.
    const RouterSettings added = model.settings();
    // A failed test does not remove the router: it stays saved, but the exit status is failure.
    // The text form first says the router was added, while the JSON form reports only the failure.
    if (!tested.ok()) {
        if (terminal.json) {
            terminal.failure(tested.error(), false);
        } else {
            terminal.line(L("Aggiunto «", "Added «") + added.displayName() + "».");
            terminal.failure(tested.error(), false);
        }
        return ExitStatus::failure;
    }
    if (terminal.json) {
        terminal.document(
            JSONValue::object({{"added", routerJSON(added, true)}, {"found", tested.value()}}));
    } else {
        terminal.line(L("Aggiunto «", "Added «") + added.displayName() + "».");
        terminal.line(L("Trovato: ", "Found: ") + tested.value());
    }
    return ExitStatus::success;
}

int RouterCommand::edit(Terminal& terminal) {
    // On its own, --password-stdin reads the admin password, as for `router add`.
    const bool changesPassword = askPassword_ || (passwordStdin_ && !askWiFiPassword_);
    // Checked before the model is read, so a bare `router edit` is a usage error and asks for no
    // password. Example: --password-stdin with --wifi-password makes changesPassword false, so
    // standard input supplies only the Wi-Fi password, and the admin password is not changed.
    if (!newName_ && !newKind_ && !host_ && !username_ && !newWiFiSSID_ && !changesPassword &&
        !askWiFiPassword_) {
        terminal.error("nothingToChange",
                       L("Niente da cambiare: indica --name, --kind, --host, --username, "
                         "--wifi-ssid, --password o --wifi-password.",
                         "Nothing to change: give --name, --kind, --host, --username, "
                         "--wifi-ssid, --password or --wifi-password."));
        return ExitStatus::usage;
    }
    CarrowenModel& model = source_.model();
    // With no routers at all the reply is notSetUp, before any name is looked up.
    if (model.routers().empty()) {
        return tellNoRouter(terminal);
    }
    const RouterSettings active = model.settings();
    // An empty target_ falls back to the active router's id.
    const auto router = findRouter(model, target_.empty() ? active.id : target_);
    if (!router) {
        return unknownRouter(terminal, target_);
    }

    // Changes are made on a copy, and the model sees them only through the setSettings calls
    // below.
    RouterSettings changed = *router;
    // The admin password is read before the Wi-Fi one, which keeps piped lines in the documented
    // order.
    if (changesPassword) {
        const auto password = secret(terminal, passwordStdin_, adminQuestion());
        if (!password) {
            return passwordNeeded(terminal);
        }
        changed.adminPassword = *password;
    }
    if (askWiFiPassword_) {
        // With --wifi-password, an empty answer or ended input clears the Wi-Fi password.
        changed.wifiPassword = secret(terminal, passwordStdin_, wifiQuestion()).value_or("");
    }
    if (newKind_) {
        // A kind change goes through switchKind instead of a plain assignment, and an unknown raw
        // value keeps the current kind. It runs before --host and --username are applied, so any
        // values given for those are set after the switch.
        changed.switchKind(RouterKinds::fromRawValue(*newKind_).value_or(changed.kind));
    }
    if (newName_) {
        changed.name = *newName_;
    }
    if (host_) {
        changed.host = *host_;
    }
    if (username_) {
        changed.username = *username_;
    }
    if (newWiFiSSID_) {
        changed.wifiSSID = *newWiFiSSID_;
    }
    // readyToSave runs once, after every field has been set.
    changed = changed.readyToSave();

    // Editing the active router needs only one setSettings call.
    if (changed.id == active.id) {
        model.setSettings(changed);
    } else {
        // The model changes its active router only: the router becomes active for the change
        // (so that a new address drops what was seen of the old device), then the active one
        // comes back.
        model.setSettings(*router);
        model.setSettings(changed);
        // Restores the router that was active before, so editing another router does not change
        // which one is active.
        model.setSettings(active);
    }
    if (terminal.json) {
        // "active" is true only when the edited router is the active one.
        terminal.document(
            JSONValue::object({{"edited", routerJSON(changed, changed.id == active.id)}}));
    } else {
        terminal.line(L("Salvato «", "Saved «") + changed.displayName() + "» · " +
                      std::string(RouterKinds::label(changed.kind)) + " · " + changed.host);
    }
    return ExitStatus::success;
}

int RouterCommand::choose(Terminal& terminal) {
    CarrowenModel& model = source_.model();
    // The reply shows the copy that findRouter returned, looked up before switchRouter runs.
    const auto router = findRouter(model, name_);
    if (!router) {
        return unknownRouter(terminal, name_);
    }
    model.switchRouter(router->id);
    if (terminal.json) {
        terminal.document(JSONValue::object({{"active", routerJSON(*router, true)}}));
    } else {
        terminal.line(L("Router attivo: «", "Active router: «") + router->displayName() + "».");
    }
    return ExitStatus::success;
}

int RouterCommand::remove(Terminal& terminal) {
    CarrowenModel& model = source_.model();
    const auto router = findRouter(model, name_);
    if (!router) {
        return unknownRouter(terminal, name_);
    }
    // The count is checked before any confirmation, so the last router is refused without asking
    // the user anything.
    if (model.routers().size() < 2) {
        // The application always keeps one router to work with.
        terminal.error("lastRouter",
                       L("L'ultimo router resta: aggiungine un altro prima di eliminarlo.",
                         "The last router stays: add another one before deleting it."));
        return ExitStatus::failure;
    }
    if (!yes_) {
        Console& console = terminal.console();
        // Piped input is refused with a usage status rather than read as an answer, so a script
        // must pass --yes.
        if (!console.inputIsTerminal()) {
            terminal.error("confirmationNeeded", L("Per eliminare senza chiedere aggiungi --yes.",
                                                   "To delete without asking, add --yes."));
            return ExitStatus::usage;
        }
        console.err() << L("Eliminare il router «", "Delete the router «")
                      << printable(router->displayName()) << L("»? [s/N] ", "»? [y/N] ")
                      << std::flush;
        std::string answer;
        // Reads one line. If input has ended, the answer stays empty, which counts as no.
        std::getline(console.in(), answer);
        // Only these exact answers confirm, in either language. Anything else, such as "YES" or an
        // answer with a trailing space, keeps the router and exits with failure.
        if (answer != "y" && answer != "Y" && answer != "s" && answer != "S" && answer != "yes" &&
            answer != "sì") {
            terminal.line(L("Non eliminato.", "Not deleted."));
            return ExitStatus::failure;
        }
    }
    model.deleteRouter(router->id);
    if (terminal.json) {
        // The reply is built from the copy taken before deletion, and "active" is always false in
        // it.
        terminal.document(JSONValue::object({{"deleted", routerJSON(*router, false)}}));
    } else {
        terminal.line(L("Eliminato «", "Deleted «") + router->displayName() + "».");
    }
    return ExitStatus::success;
}

int RouterCommand::test(Terminal& terminal) {
    CarrowenModel& model = source_.model();
    // test works on the active router and reports notSetUp while the model needs setup.
    if (model.needsSetup()) {
        return tellNoRouter(terminal);
    }
    const auto tested = model.testRouter();
    if (!tested.ok()) {
        terminal.failure(tested.error(), false);
        return ExitStatus::failure;
    }
    if (terminal.json) {
        terminal.document(JSONValue::object({{"found", tested.value()}}));
    } else {
        terminal.line(L("Trovato: ", "Found: ") + tested.value());
    }
    return ExitStatus::success;
}

} // namespace carrowen::cli
