// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/CardCommand.h"
#include "cli/Command.h"
#include "cli/DemoCommand.h"
#include "cli/HandoffCommand.h"
#include "cli/ModelCommand.h"
#include "cli/OpenCommand.h"
#include "cli/QRCommand.h"
#include "cli/RouterCommand.h"
#include "cli/SignInCommand.h"
#include "cli/StatusCommand.h"

namespace carrowen::cli {

// Builds the subcommands in help order. ModelCommand::all contributes a variable number of
// commands, placed between handoff and sign-in. Only the commands built here with the shared
// ModelSource receive it; qr, card and demo are built without it.
std::vector<std::unique_ptr<Command>> makeCommands(ModelSource& source) {
    std::vector<std::unique_ptr<Command>> commands;
    commands.push_back(std::make_unique<StatusCommand>(source));
    commands.push_back(std::make_unique<HandoffCommand>(source));
    for (auto& command : ModelCommand::all(source)) {
        commands.push_back(std::move(command));
    }
    commands.push_back(std::make_unique<SignInCommand>(source));
    commands.push_back(std::make_unique<RouterCommand>(source));
    commands.push_back(std::make_unique<OpenCommand>(source));
    commands.push_back(std::make_unique<QRCommand>());
    commands.push_back(std::make_unique<CardCommand>());
    commands.push_back(std::make_unique<DemoCommand>());
    return commands;
}

} // namespace carrowen::cli
