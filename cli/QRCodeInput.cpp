// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/QRCodeInput.h"

#include "cli/InputText.h"
#include "cli/Terminal.h"

namespace carrowen::cli::QRCodeInput {

namespace {

// With FailureKind::qr every parse fault is reported under the single kind "qr". Otherwise the
// fault's own kind picks the JSON kind, and only an enterprise code adds the network's "ssid" to
// the details.
void report(const WiFiQRCode::ParseError& error, Terminal& terminal, FailureKind failureKind) {
    if (failureKind == FailureKind::qr) {
        terminal.error("qr", error.message());
        return;
    }
    using Kind = WiFiQRCode::ParseError::Kind;
    JSONValue::Object details;
    // "notWiFi" is the fallback for every fault kind other than enterprise and missingSSID.
    std::string kind = "notWiFi";
    if (error.kind() == Kind::enterprise) {
        kind = "enterprise";
        details["ssid"] = error.ssid();
    } else if (error.kind() == Kind::missingSSID) {
        kind = "missingSSID";
    }
    terminal.error(kind, error.message(), details);
}

} // namespace

std::optional<WiFiQRCode> read(const std::string& argument, Terminal& terminal,
                               FailureKind failureKind) {
    std::string text = argument;
    // Only the exact argument "-" reads standard input. Any other text, even an empty one, is
    // parsed as the code itself.
    if (argument == "-") {
        auto read = InputText::read("-", terminal.console());
        if (!read.text) {
            terminal.error("unreadable", InputText::message(read.failure, "-"));
            return std::nullopt;
        }
        text = std::move(*read.text);
    }
    // Parse faults are caught and reported here, so callers get either a code or nothing, and
    // never an exception from parsing.
    try {
        return WiFiQRCode::parse(text);
    } catch (const WiFiQRCode::ParseError& error) {
        report(error, terminal, failureKind);
        return std::nullopt;
    }
}

} // namespace carrowen::cli::QRCodeInput
