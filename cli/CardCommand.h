// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "cli/Command.h"

#include <string>
#include <vector>

namespace carrowen::cli {

// `carrowen card FILE [--nearby NAME]...`: reads the network name and password from the
// recognised text of a Wi-Fi card, one line per line of the card ("-" for standard input).
class CardCommand : public Command {
public:
    CLI::App* declare(CLI::App& root) override;
    int run(Terminal& terminal) override;

private:
    std::string path_;
    std::vector<std::string> nearby_;
    bool showPassword_ = false;
};

} // namespace carrowen::cli
