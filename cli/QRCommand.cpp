// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/QRCommand.h"

#include "cli/CredentialsReport.h"
#include "cli/QRCodeInput.h"
#include "cli/Terminal.h"
#include "core/records/AppLanguage.h"

namespace carrowen::cli {

// Declares the required positional TEXT and the --show-password flag. CLI11 fills text_ and
// showPassword_ during parsing, before run reads them.
CLI::App* QRCommand::declare(CLI::App& root) {
    auto* command =
        root.add_subcommand("qr", L("Legge il testo di un codice QR Wi-Fi (WIFI:S:...;P:...;;)",
                                    "Reads the text of a Wi-Fi QR code (WIFI:S:...;P:...;;)"));
    command
        ->add_option("TEXT", text_,
                     L("Il testo del codice; \"-\" lo legge dallo standard input (così la "
                       "password non compare tra i processi)",
                       "The code's text; \"-\" reads it from standard input (which keeps the "
                       "password out of the process list)"))
        ->required();
    command->add_flag("--show-password", showPassword_,
                      L("Mostra anche la password", "Shows the password as well"));
    return command;
}

int QRCommand::run(Terminal& terminal) {
    // byFault keeps the fault's own kind ("notWiFi", "missingSSID" or "enterprise") in JSON
    // errors. When nothing comes back, the reason has already been reported, so only the exit
    // status remains to return.
    const auto code = QRCodeInput::read(text_, terminal, QRCodeInput::FailureKind::byFault);
    if (!code) {
        return ExitStatus::failure;
    }
    // The fourth field is given no value here. The password is passed together with showPassword_,
    // so the report decides whether to print it.
    CredentialsReport report{code->ssid,   code->security, code->isHidden,
                             std::nullopt, code->password, showPassword_};
    report.show(terminal);
    return ExitStatus::success;
}

} // namespace carrowen::cli
