// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/OpenCommand.h"

#include "app/actions/CarrowenLink.h"
#include "cli/HandoffCommand.h"
#include "cli/ModelCommand.h"
#include "cli/ModelSource.h"
#include "cli/SignInCommand.h"
#include "cli/StatusCommand.h"
#include "cli/Terminal.h"
#include "core/model/CarrowenModel.h"
#include "core/records/AppLanguage.h"

namespace carrowen::cli {

CLI::App* OpenCommand::declare(CLI::App& root) {
    auto* command = root.add_subcommand(
        "open", L("Fa quello che chiede un link carrowen://: handoff, vpn/on, vpn/off, panel "
                  "(la pagina di amministrazione del router), open (lo stato)",
                  "Does what a carrowen:// link asks: handoff, vpn/on, vpn/off, panel (the "
                  "router's admin page), open (the status)"));
    command
        ->add_option("LINK", link_,
                     L("Il link, per esempio carrowen://vpn/off",
                       "The link, for example carrowen://vpn/off"))
        ->required();
    return command;
}

int OpenCommand::run(Terminal& terminal) {
    const auto request = CarrowenLink::parse(link_);
    if (!request) {
        terminal.error("notALink",
                       L("«" + link_ +
                             "» non è un link di Carrowen (carrowen://handoff, carrowen://vpn/on, "
                             "carrowen://vpn/off, carrowen://panel, carrowen://open).",
                         "«" + link_ +
                             "» is not a Carrowen link (carrowen://handoff, carrowen://vpn/on, "
                             "carrowen://vpn/off, carrowen://panel, carrowen://open)."));
        return ExitStatus::usage;
    }
    switch (*request) {
    case CarrowenLink::Request::handOff:
        // The network this computer is on, with the password asked when needed.
        return HandoffCommand(source_).run(terminal);
    case CarrowenLink::Request::vpnOn:
        return switchVPN(terminal, true);
    case CarrowenLink::Request::vpnOff:
        return switchVPN(terminal, false);
    case CarrowenLink::Request::panel:
        return openAdminPage(terminal);
    case CarrowenLink::Request::open:
        // What the application's panel would show; how to add a router before there is one.
        return StatusCommand(source_).run(terminal);
    }
    return ExitStatus::usage;
}

int OpenCommand::openAdminPage(Terminal& terminal) {
    // The admin page opens even before a router is set up: the default address's page is
    // where a new router is configured.
    return SignInCommand::openPage(
        terminal, source_, source_.model().settings().adminURL(),
        L("Pagina di amministrazione del router aperta: ", "Router's admin page opened: "));
}

int OpenCommand::switchVPN(Terminal& terminal, bool on) {
    CarrowenModel& model = source_.model();
    if (model.needsSetup()) {
        return tellNoRouter(terminal);
    }
    // This computer's network, the router and the internet are read first, as a refresh
    // of the panel would, so that the switch acts on the tunnel the router has now.
    model.refresh();
    return cli::switchVPN(terminal, model, on);
}

} // namespace carrowen::cli
