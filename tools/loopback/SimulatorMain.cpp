// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tools/loopback/SimulatorMain.h"

#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <iostream>

namespace carrowen::tools {

SimulatorMain::SimulatorMain() {
    sigemptyset(&signals_);
    sigaddset(&signals_, SIGINT);
    sigaddset(&signals_, SIGTERM);
    // The mask is inherited by threads created afterwards, so the signals stay pending until
    // sigwait in waitUntilStopped takes them.
    pthread_sigmask(SIG_BLOCK, &signals_, nullptr);
}

std::string SimulatorMain::adminPassword(const char* variable) {
    // A variable that is set is returned even when empty; only an unset variable leads to the
    // prompt.
    if (const char* fromEnvironment = std::getenv(variable); fromEnvironment != nullptr) {
        return fromEnvironment;
    }
    std::cerr << "Admin password for the simulated router (or set " << variable
              << "): " << std::flush;
    termios saved{};
    // Echo is turned off only when standard input is a terminal whose settings can be read. Piped
    // input is read as one line with nothing changed.
    const bool terminal = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &saved) == 0;
    if (terminal) {
        termios silent = saved;
        silent.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        tcsetattr(STDIN_FILENO, TCSANOW, &silent);
    }
    std::string password;
    std::getline(std::cin, password);
    if (terminal) {
        // The saved settings are restored, then a newline is written, because the user's Enter was
        // not echoed.
        tcsetattr(STDIN_FILENO, TCSANOW, &saved);
        std::cerr << '\n';
    }
    return password;
}

void SimulatorMain::announce(const std::string& what, const std::string& address) {
    std::cout << what << " at " << address << ". Ctrl-C stops it." << std::endl;
}

void SimulatorMain::waitUntilStopped() {
    int received = 0;
    // sigwait works only because the constructor blocked these signals. It returns on the first
    // one, and which signal it was is not used.
    sigwait(&signals_, &received);
}

} // namespace carrowen::tools
