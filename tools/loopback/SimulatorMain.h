// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <csignal>
#include <string>

namespace carrowen::tools {

// What every simulator executable does around its router: take the admin password, say
// where the router answers and serve until Ctrl-C.
class SimulatorMain {
public:
    // Blocks SIGINT and SIGTERM for this thread and every thread started after it, so Ctrl-C
    // is taken by waitUntilStopped rather than by whichever server thread it lands on.
    // Made first thing in main, before any server starts.
    SimulatorMain();
    SimulatorMain(const SimulatorMain&) = delete;
    SimulatorMain& operator=(const SimulatorMain&) = delete;

    // The admin password from the environment variable, or else asked for on the terminal
    // without echo; never from the command line. Empty when none was given.
    static std::string adminPassword(const char* variable);
    // One line on standard output: what answers where, and how to stop it.
    static void announce(const std::string& what, const std::string& address);
    // Returns on Ctrl-C or SIGTERM.
    void waitUntilStopped();

private:
    sigset_t signals_{};
};

} // namespace carrowen::tools
