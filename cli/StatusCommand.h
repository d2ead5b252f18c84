// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "cli/Command.h"

namespace carrowen {
class CarrowenModel;
}

namespace carrowen::cli {

class ModelSource;

// `carrowen status`: this computer's network, the router's state, upstream network,
// address and VPN, the hotel sign-in and the last handoff. The exit status tells how far
// the connection goes: online, not online, router unreachable or no router set up.
class StatusCommand : public Command {
public:
    explicit StatusCommand(ModelSource& source) : source_(source) {}
    CLI::App* declare(CLI::App& root) override;
    int run(Terminal& terminal) override;

private:
    int show(Terminal& terminal, CarrowenModel& model);

    ModelSource& source_;
    bool watch_ = false;
};

// Says that no router is set up yet and how to add one; the exit status of that case.
int tellNoRouter(Terminal& terminal);

} // namespace carrowen::cli
