// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "cli/Command.h"

#include <string>

namespace carrowen::cli {

// `carrowen qr TEXT`: reads the text of a Wi-Fi QR code ("-" reads it from standard input,
// which keeps a password out of the process list).
class QRCommand : public Command {
public:
    CLI::App* declare(CLI::App& root) override;
    int run(Terminal& terminal) override;

private:
    std::string text_;
    bool showPassword_ = false;
};

} // namespace carrowen::cli
