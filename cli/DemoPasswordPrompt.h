#pragma once

#include <optional>
#include <string>

namespace carrowen::cli {

// Asks for a Wi-Fi password on the terminal without showing what is typed. The question
// goes to standard error, so that standard output keeps only the command's report.
namespace DemoPasswordPrompt {

// On a terminal: the typed password, with echo off while it is typed; Enter alone gives
// `fallback`. Without a terminal on standard input: `fallback` at once, nothing is read.
// Throws CancellationError when the current operation is cancelled while waiting.
std::optional<std::string> ask(const std::string& question, const std::string& fallback);

} // namespace DemoPasswordPrompt

} // namespace carrowen::cli
