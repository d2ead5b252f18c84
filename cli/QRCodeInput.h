// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/credentials/WiFiQRCode.h"

#include <optional>
#include <string>

namespace carrowen::cli {

class Terminal;

// A Wi-Fi QR code given on the command line: its text, or "-" to read the text from
// standard input (which keeps a password out of the process list).
namespace QRCodeInput {

// How a text that is no usable Wi-Fi code shows up as the error's kind with `--json`.
enum class FailureKind {
    byFault, // "notWiFi", "missingSSID", or "enterprise" with the network's "ssid"
    qr,      // "qr", whatever the fault
};

// The code in `argument`, or nothing once the reason it cannot be had (standard input
// unreadable, text no usable code) has been reported on `terminal`.
std::optional<WiFiQRCode> read(const std::string& argument, Terminal& terminal,
                               FailureKind failureKind);

} // namespace QRCodeInput

} // namespace carrowen::cli
