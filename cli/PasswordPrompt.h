// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <optional>
#include <string>

namespace carrowen::cli {

class Terminal;

// Asks for a Wi-Fi password without showing it. The question goes to standard error, so
// that standard output keeps only the command's report.
namespace PasswordPrompt {

// Longer than any Wi-Fi password (63 characters at most): the rest of such a line is left
// unread.
inline constexpr std::size_t maxLength = 1024;

// On a terminal: the password typed, echo off while it is typed. Otherwise the first line
// piped on standard input, read without a terminal. Nothing when the answer is empty or
// input has ended. Throws CancellationError when the user presses Ctrl-C or the current
// operation is cancelled while waiting.
std::optional<std::string> ask(Terminal& terminal, const std::string& question);
// The next line of standard input, asked nothing (`--password-stdin`); nothing when it is
// empty or input has ended.
std::optional<std::string> fromInput(Terminal& terminal);

} // namespace PasswordPrompt

} // namespace carrowen::cli
