// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "cli/Command.h"

#include <string>

namespace carrowen::cli {

class ModelSource;

// `carrowen open LINK`: does what a carrowen:// link asks, for desktop launchers and
// scripts. carrowen://handoff hands this computer's network over as `handoff` does,
// carrowen://vpn/on and carrowen://vpn/off switch the VPN as `vpn` does, carrowen://panel
// opens the router's admin page in the browser and carrowen://open shows the status. Any
// other text is no link of ours and a usage mistake.
class OpenCommand : public Command {
public:
    explicit OpenCommand(ModelSource& source) : source_(source) {}
    CLI::App* declare(CLI::App& root) override;
    int run(Terminal& terminal) override;

private:
    int openAdminPage(Terminal& terminal);
    int switchVPN(Terminal& terminal, bool on);

    ModelSource& source_;
    std::string link_;
};

} // namespace carrowen::cli
