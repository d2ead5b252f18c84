// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/CommandLine.h"
#include "cli/SystemConsole.h"
#include "core/records/AppLanguage.h"

#include <string>
#include <vector>

using namespace carrowen;

int main(int argc, char** argv) {
    // The language comes from the environment and is set before any command runs, so messages use
    // it.
    AppLanguages::setCurrent(AppLanguages::resolve(AppLanguages::preferredFromEnvironment()));
    cli::SystemConsole console;
    // argv[0], the program name, is left out.
    return cli::CommandLine::run(std::vector<std::string>(argv + 1, argv + argc), console);
}
