// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/SystemConsole.h"

#include "core/concurrency/Cancellation.h"
#include "core/text/UTF8.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <iostream>

namespace carrowen::cli {

namespace {

// Echo stays off only while the text is typed, whatever way the reading ends.
class EchoOff {
public:
    EchoOff() {
        if (tcgetattr(STDIN_FILENO, &saved_) == 0) {
            termios quiet = saved_;
            quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
            quiet.c_lflag |= ECHONL;
            active_ = tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet) == 0;
        }
    }
    ~EchoOff() {
        if (active_) {
            tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved_);
        }
    }
    EchoOff(const EchoOff&) = delete;
    EchoOff& operator=(const EchoOff&) = delete;

private:
    termios saved_{};
    bool active_ = false;
};

// Wipes what was typed when the reading ends without handing it over.
struct Typed {
    std::string text;
    ~Typed() {
        for (char& c : text) {
            c = '\0';
        }
    }
};

} // namespace

SystemConsole::SystemConsole() = default;
SystemConsole::~SystemConsole() = default;

std::ostream& SystemConsole::out() {
    return std::cout;
}

std::ostream& SystemConsole::err() {
    return std::cerr;
}

std::istream& SystemConsole::in() {
    return std::cin;
}

bool SystemConsole::inputIsTerminal() {
    return isatty(STDIN_FILENO) == 1;
}

bool SystemConsole::outputIsTerminal() {
    return isatty(STDOUT_FILENO) == 1;
}

std::optional<int> SystemConsole::columns() {
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 || size.ws_col == 0) {
        return std::nullopt;
    }
    return size.ws_col;
}

std::string SystemConsole::readUnechoed(const std::string& prompt, Until until, std::size_t limit) {
    std::cout.flush();
    // Ctrl-C must end the read through the code below, which puts the echo back, rather
    // than end the process with the terminal left silent.
    const std::stop_token interrupted = interruption();
    auto checkStopped = [&] {
        Cancellation::checkCancelled();
        if (interrupted.stop_requested()) {
            throw CancellationError();
        }
    };

    Typed typed;
    EchoOff echoOff;
    std::cerr << prompt << std::flush;
    while (typed.text.size() < limit) {
        // Short waits, so that Ctrl-C (or any cancellation) ends the read promptly.
        pollfd input{STDIN_FILENO, POLLIN, 0};
        const int ready = poll(&input, 1, 100);
        checkStopped();
        if (ready <= 0) {
            continue;
        }
        char buffer[4096];
        const std::size_t wanted =
            until == Until::endOfLine ? 1 : std::min(sizeof buffer, limit - typed.text.size());
        const ssize_t got = read(STDIN_FILENO, buffer, wanted);
        if (got <= 0) {
            break;
        }
        if (until == Until::endOfInput) {
            typed.text.append(buffer, static_cast<std::size_t>(got));
            continue;
        }
        const char c = buffer[0];
        if (c == '\n' || c == '\r') {
            break;
        }
        if (c == 0x7F || c == '\b') {
            // One character back, however many bytes its UTF-8 form takes.
            while (!typed.text.empty() && UTF8::isContinuation(typed.text.back())) {
                typed.text.pop_back();
            }
            if (!typed.text.empty()) {
                typed.text.pop_back();
            }
        } else {
            typed.text.push_back(c);
        }
    }
    return std::string(typed.text);
}

std::stop_token SystemConsole::interruption() {
    std::lock_guard lock(mutex_);
    if (!interrupt_) {
        interrupt_ = std::make_unique<Interrupt>();
    }
    return interrupt_->token();
}

} // namespace carrowen::cli
