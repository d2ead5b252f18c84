#include "cli/CardCommand.h"
#include "cli/Command.h"
#include "cli/DemoCommand.h"
#include "cli/QRCommand.h"

namespace carrowen::cli {

std::vector<std::unique_ptr<Command>> makeCommands() {
    std::vector<std::unique_ptr<Command>> commands;
    commands.push_back(std::make_unique<QRCommand>());
    commands.push_back(std::make_unique<CardCommand>());
    commands.push_back(std::make_unique<DemoCommand>());
    return commands;
}

} // namespace carrowen::cli
