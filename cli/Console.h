// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstddef>
#include <iosfwd>
#include <optional>
#include <stop_token>
#include <string>

namespace carrowen::cli {

// The device a command talks to: standard output and error, standard input, and what is
// known about the terminal behind them. The program runs on the process's own; tests run a
// command in-process on one that keeps everything in memory.
class Console {
public:
    virtual ~Console() = default;

    virtual std::ostream& out() = 0;
    virtual std::ostream& err() = 0;
    // Standard input as a stream, for what is piped or redirected in.
    virtual std::istream& in() = 0;

    // Whether a person types standard input on a terminal.
    virtual bool inputIsTerminal() = 0;
    // Whether standard output is a terminal that can redraw a line in place.
    virtual bool outputIsTerminal() = 0;
    // The width of the output terminal in columns; nothing when unknown.
    virtual std::optional<int> columns() = 0;

    // How far an unechoed read goes.
    enum class Until { endOfLine, endOfInput };
    // Reads from the input terminal with echo off (what is typed may be a password or a
    // code holding one): one line without its line break, or everything until end of input,
    // at most `limit` bytes (more than that is cut short there). `prompt` goes to standard
    // error once echo is off, so that nothing typed after it shows. Throws
    // CancellationError when the user presses Ctrl-C or the current operation is cancelled;
    // the terminal is put back as it was whichever way the read ends.
    virtual std::string readUnechoed(const std::string& prompt, Until until, std::size_t limit) = 0;

    // Stopped when the user presses Ctrl-C.
    virtual std::stop_token interruption() = 0;
};

} // namespace carrowen::cli
