// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/SignInCommand.h"

#include "cli/ModelSource.h"
#include "cli/StatusCommand.h"
#include "cli/Terminal.h"
#include "core/model/CarrowenModel.h"
#include "core/records/AppLanguage.h"

namespace carrowen::cli {

// --reconnect changes what run does: it reconnects the router to the hotel network instead of
// opening the sign-in page.
CLI::App* SignInCommand::declare(CLI::App& root) {
    auto* command =
        root.add_subcommand("signin", L("Apre nel browser la pagina di accesso dell'hotel",
                                        "Opens the hotel's sign-in page in the browser"));
    command->add_flag("--reconnect", reconnect_,
                      L("Ricollega il router alla rete dell'hotel per un nuovo accesso",
                        "Reconnects the router to the hotel network for a fresh sign-in"));
    return command;
}

int SignInCommand::run(Terminal& terminal) {
    CarrowenModel& model = source_.model();
    if (model.needsSetup()) {
        return tellNoRouter(terminal);
    }
    // The model is refreshed before either path, so the reconnect and the sign-in address both
    // come from a fresh reading.
    model.refresh();
    if (reconnect_) {
        model.reconnectHotelNetwork();
        // After reconnectHotelNetwork the phase is read. An error takes priority over a result. A
        // phase with neither is reported as nothingToReconnect, which also exits with failure.
        const auto phase = model.phase();
        if (const CarrowenError* error = phase.error()) {
            terminal.failure(*error);
            return ExitStatus::failure;
        }
        if (const HandoffResult* result = phase.result()) {
            if (terminal.json) {
                terminal.document(
                    JSONValue::object({{"outcome", "succeeded"}, {"message", result->message()}}));
            } else {
                terminal.line("✓ " + result->message());
            }
            return ExitStatus::success;
        }
        terminal.error("nothingToReconnect",
                       L("Il router non è collegato a una rete da ricollegare.",
                         "The router is on no network to reconnect."));
        return ExitStatus::failure;
    }
    // The address comes from model.hotelLoginURL(), and openPage reports whether it could be
    // opened.
    return openPage(terminal, source_, model.hotelLoginURL(),
                    L("Pagina di accesso aperta: ", "Sign-in page opened: "));
}

// Takes the source as an argument instead of using source_, so it can be called without a
// SignInCommand object. When source.open returns false, the result is notOpened, with the url in
// the JSON details. On success, JSON gives {"opened": url} and text gives `opened` followed by the
// url.
int SignInCommand::openPage(Terminal& terminal, ModelSource& source, const std::string& url,
                            const std::string& opened) {
    if (!source.open(url)) {
        terminal.error("notOpened", L("Non sono riuscito ad aprire ", "Could not open ") + url,
                       JSONValue::object({{"url", url}}));
        return ExitStatus::failure;
    }
    if (terminal.json) {
        terminal.document(JSONValue::object({{"opened", url}}));
    } else {
        terminal.line(opened + url);
    }
    return ExitStatus::success;
}

} // namespace carrowen::cli
