// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "cli/Command.h"

#include <functional>
#include <string>
#include <vector>

namespace carrowen {
class CarrowenModel;
}

namespace carrowen::cli {

class ModelSource;

// A subcommand that does one operation of the application model, with at most one
// argument (a network name, a choice): `networks`, `use`, `forget`, `nearby`, `ignore`,
// `unignore`, `auto`, `vpn`. Every one but those that only change a setting needs a router
// set up.
class ModelCommand : public Command {
public:
    struct Definition {
        std::string name;
        std::string help;
        // Empty when the command takes no argument.
        std::string argument;
        std::string argumentHelp;
        // The values the argument may take; any when empty.
        std::vector<std::string> choices;
        bool needsRouter = true;
        std::function<int(Terminal&, CarrowenModel&, const std::string& argument)> work;
    };

    ModelCommand(ModelSource& source, Definition definition)
        : source_(source), definition_(std::move(definition)) {}
    CLI::App* declare(CLI::App& root) override;
    int run(Terminal& terminal) override;

    // The commands over the model's networks, automatic handoff and VPN, in help order.
    static std::vector<std::unique_ptr<Command>> all(ModelSource& source);

private:
    ModelSource& source_;
    Definition definition_;
    std::string argument_;
};

// Switches the router's VPN and shows it, as `vpn on|off` does once the router was read.
int switchVPN(Terminal& terminal, CarrowenModel& model, bool on);

} // namespace carrowen::cli
