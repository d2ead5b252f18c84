// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <CLI/CLI.hpp>

#include <memory>
#include <vector>

namespace carrowen::cli {

class ModelSource;
class Terminal;

// Exit statuses of the command: a usage mistake is told apart from a failure of the work,
// and a run stopped with Ctrl-C ends as shells expect.
// `status` tells with its own statuses how far the connection goes.
enum ExitStatus : int {
    success = 0,
    failure = 1,
    usage = 2,
    notOnline = 3,
    routerUnreachable = 4,
    notSetUp = 5,
    busy = 6,
    interrupted = 130
};

// One subcommand of `carrowen`. It declares itself (name, help, arguments) on the root
// application before parsing, and runs only when the command line named it.
class Command {
public:
    virtual ~Command() = default;
    // Adds the subcommand to `root` and returns it; texts are in the current language.
    virtual CLI::App* declare(CLI::App& root) = 0;
    // The work, once the command line parsed; returns the exit status.
    virtual int run(Terminal& terminal) = 0;
};

// Every subcommand, in the order `--help` lists them.
std::vector<std::unique_ptr<Command>> makeCommands(ModelSource& source);

} // namespace carrowen::cli
