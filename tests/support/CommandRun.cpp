// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/support/CommandRun.h"

#include "cli/CommandLine.h"
#include "core/records/CarrowenError.h"
#include "tests/support/BufferConsole.h"
#include "tests/support/LanguageGuard.h"

namespace carrowen::testing {

CommandRun runCommand(const std::vector<std::string>& arguments, const CommandSetup& setup) {
    // The guard switches the process-wide language for this run only and puts the previous
    // language back when runCommand returns or throws.
    LanguageGuard language(setup.language);
    BufferConsole console(setup.input);
    console.terminalInput = setup.terminalInput;
    console.terminalOutput = setup.terminalOutput;
    // prepare runs after the terminal flags are copied in, so a test's hook sees them and may
    // still override them.
    if (setup.prepare) {
        setup.prepare(console);
    }
    CommandRun run;
    auto pieces = setup.pieces;
    // Without test-supplied pieces, building the model throws the error a failing host service
    // raises, so a test whose command needs the model must supply pieces.
    if (!pieces) {
        pieces = []() -> Application::Pieces {
            throw CarrowenError::hostServiceFailed("this test gives no host services");
        };
    }
    auto openURL = setup.openURL;
    if (!openURL) {
        openURL = [](const std::string&) { return false; };
    }
    // Output and errors are taken only after the command has returned, and inspect then sees the
    // console in its final state.
    run.status = cli::CommandLine::run(arguments, console, pieces, openURL);
    run.out = console.output();
    run.err = console.errors();
    if (setup.inspect) {
        setup.inspect(console);
    }
    return run;
}

} // namespace carrowen::testing
