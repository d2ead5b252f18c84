// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <chrono>
#include <string>
#include <sys/types.h>
#include <vector>

namespace carrowen::testing {

// One run of the built `carrowen` program, end to end: for what only a real process shows
// (Ctrl-C, a real terminal, the language taken from the environment).
class ProgramRun {
public:
    struct Options {
        // The only language setting the program sees.
        std::string lang = "en_US.UTF-8";
        // Extra "NAME=value" entries, replacing inherited ones of the same name.
        std::vector<std::string> environment = {};
        // Standard input, output and error on a pseudo-terminal of the test's own; what the
        // terminal shows (echo included) is read as the output. Otherwise standard input is
        // `input` through a pipe and the outputs are pipes of their own.
        bool terminal = false;
        std::string input = {};
    };

    explicit ProgramRun(std::vector<std::string> arguments, Options options);
    explicit ProgramRun(std::vector<std::string> arguments)
        : ProgramRun(std::move(arguments), Options{}) {}
    ~ProgramRun();
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    // Types on the terminal (terminal runs only).
    void type(const std::string& text);
    // Reads until the output holds `text` (true) or the program ends (false).
    bool waitForOutput(const std::string& text);
    // Terminal runs: reads output until the terminal echoes typing (`on`) or not, for at most
    // `seconds`; whether it came to that.
    bool waitForEcho(bool on, double seconds);
    void interrupt();
    // Reads everything and waits for the end; the exit status, or -1 when it did not exit.
    int finish();

    const std::string& out() const { return out_; }
    const std::string& err() const { return err_; }
    double seconds() const { return seconds_; }

private:
    // Feeds input and reads what is ready, waiting at most `milliseconds` (-1: no limit);
    // false once every output is closed.
    bool pump(int milliseconds = -1);

    pid_t pid_ = -1;
    int terminal_ = -1;
    int inFd_ = -1;
    int outFd_ = -1;
    int errFd_ = -1;
    std::string input_;
    std::size_t written_ = 0;
    std::string out_;
    std::string err_;
    std::chrono::steady_clock::time_point started_;
    double seconds_ = 0;
};

} // namespace carrowen::testing
