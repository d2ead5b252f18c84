// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/PasswordPrompt.h"

#include "cli/Console.h"
#include "cli/Terminal.h"

#include <istream>
#include <ostream>

namespace carrowen::cli {

namespace {

// One line of piped input without its line break, at most maxLength bytes of it.
std::string pipedLine(std::istream& in) {
    std::string line;
    char c = 0;
    while (line.size() < PasswordPrompt::maxLength && in.get(c) && c != '\n') {
        line.push_back(c);
    }
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    return line;
}

} // namespace

std::optional<std::string> PasswordPrompt::ask(Terminal& terminal, const std::string& question) {
    terminal.endProgress();
    Console& console = terminal.console();
    std::string answer;
    if (console.inputIsTerminal()) {
        answer = console.readUnechoed(question, Console::Until::endOfLine, maxLength);
    } else {
        console.err() << question << '\n' << std::flush;
        answer = pipedLine(console.in());
    }
    if (answer.empty()) {
        return std::nullopt;
    }
    return answer;
}

std::optional<std::string> PasswordPrompt::fromInput(Terminal& terminal) {
    std::string answer = pipedLine(terminal.console().in());
    if (answer.empty()) {
        return std::nullopt;
    }
    return answer;
}

} // namespace carrowen::cli
