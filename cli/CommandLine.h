#pragma once

#include <string>
#include <vector>

namespace carrowen::cli {

class Console;

// The `carrowen` command line: declares every subcommand, parses the arguments and runs
// the one they name on `console`, in the current language. Usage mistakes and help are
// answered here. Returns the exit status.
namespace CommandLine {
int run(const std::vector<std::string>& arguments, Console& console);
} // namespace CommandLine

} // namespace carrowen::cli
