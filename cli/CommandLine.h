// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "cli/ModelSource.h"

#include <string>
#include <vector>

namespace carrowen::cli {

class Console;

// The `carrowen` command line: declares every subcommand, parses the arguments and runs
// the one they name on `console`, in the current language. Usage mistakes and help are
// answered here. Commands that work on the router use a model built from `pieces` on first
// use. Returns the exit status.
namespace CommandLine {
int run(const std::vector<std::string>& arguments, Console& console,
        ModelSource::Factory pieces = ModelSource::systemPieces,
        ModelSource::URLOpener opener = ModelSource::openInBrowser);
} // namespace CommandLine

} // namespace carrowen::cli
