// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "cli/Command.h"

#include <optional>
#include <string>

namespace carrowen::cli {

class ModelSource;

// `carrowen handoff`: hands this computer's network to the router, or the one named with
// `--ssid`, read from a Wi-Fi QR code text (`--qr`) or from a card's text (`--card`).
// Progress shows as "Step n of 4"; Ctrl-C cancels. Only one handoff runs at a time on this
// computer.
class HandoffCommand : public Command {
public:
    explicit HandoffCommand(ModelSource& source) : source_(source) {}
    CLI::App* declare(CLI::App& root) override;
    int run(Terminal& terminal) override;

private:
    ModelSource& source_;
    std::optional<std::string> ssid_;
    std::optional<std::string> qr_;
    std::optional<std::string> card_;
    bool passwordStdin_ = false;
    std::optional<bool> cloneMAC_;
};

} // namespace carrowen::cli
