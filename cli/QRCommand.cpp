#include "cli/QRCommand.h"

#include "cli/CredentialsReport.h"
#include "cli/InputText.h"
#include "cli/Terminal.h"
#include "core/credentials/WiFiQRCode.h"
#include "core/records/AppLanguage.h"

namespace carrowen::cli {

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
    std::string text = text_;
    if (text_ == "-") {
        auto read = InputText::read("-", terminal.input());
        if (!read.text) {
            terminal.error("unreadable", InputText::message(read.failure, "-"));
            return ExitStatus::failure;
        }
        text = std::move(*read.text);
    }
    try {
        auto code = WiFiQRCode::parse(text);
        CredentialsReport report{code.ssid,    code.security, code.isHidden,
                                 std::nullopt, code.password, showPassword_};
        if (terminal.json) {
            terminal.document(report.json());
        } else {
            report.print(terminal);
        }
        return ExitStatus::success;
    } catch (const WiFiQRCode::ParseError& error) {
        using Kind = WiFiQRCode::ParseError::Kind;
        JSONValue::Object details;
        std::string kind = "notWiFi";
        if (error.kind() == Kind::enterprise) {
            kind = "enterprise";
            details["ssid"] = error.ssid();
        } else if (error.kind() == Kind::missingSSID) {
            kind = "missingSSID";
        }
        terminal.error(kind, error.message(), details);
        return ExitStatus::failure;
    }
}

} // namespace carrowen::cli
