// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// glinet-sim: a simulated GL.iNet router on 127.0.0.1 for trying the program by hand.
//
// The admin password comes from CARROWEN_GLINET_PASSWORD or, when that is not set, from a
// prompt that does not echo; it is never taken from the command line. The secured network
// "Hotel Ponte" is offered only when CARROWEN_GLINET_WIFI_KEY holds its password.
#include "tools/glinet/GLiNetSimulator.h"
#include "tools/loopback/SimulatorMain.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <string>

using carrowen::tools::GLiNetSimulator;
using carrowen::tools::SimulatorMain;

namespace {
// Printed on standard output both for --help or -h and for any argument that is not understood,
// including an option given last with no value after it.
void usage() {
    std::cout << "usage: glinet-sim [--port N] [--scheme 1|5|6] [--connect-reads N]\n"
                 "                  [--vpn unified|legacy|none]\n"
                 "Serves a simulated GL.iNet router at http://127.0.0.1:<port>/rpc until Ctrl-C.\n"
                 "Admin password: CARROWEN_GLINET_PASSWORD, or asked for.\n"
                 "Secured network password: CARROWEN_GLINET_WIFI_KEY.\n";
}
} // namespace

// The order matters: arguments are checked before anything is prompted for, the signal mask is set
// before the router's server thread exists, and the password copy is wiped before serving starts.
int main(int argc, char** argv) {
    int port = 0;
    int connectReads = 3;
    GLiNetSimulator::Challenge challenge;
    GLiNetSimulator::VPNMode vpn = GLiNetSimulator::VPNMode::unified;
    // Each recognised option consumes the following argument as its value. When an option is the
    // last argument, hasValue is false, so it falls through to the usage branch and exits with 2.
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        const bool hasValue = i + 1 < argc;
        if (argument == "--port" && hasValue) {
            // std::atoi yields 0 for text that is not a number, so "--port abc" means a free port,
            // since start(0) binds any port.
            port = std::atoi(argv[++i]);
        } else if (argument == "--scheme" && hasValue) {
            challenge.scheme = std::atoi(argv[++i]);
        } else if (argument == "--connect-reads" && hasValue) {
            connectReads = std::atoi(argv[++i]);
        } else if (argument == "--vpn" && hasValue) {
            const std::string mode = argv[++i];
            // Any value other than "legacy" or "none", a misspelling included, selects the unified
            // VPN interface.
            vpn = mode == "legacy" ? GLiNetSimulator::VPNMode::legacy
                  : mode == "none" ? GLiNetSimulator::VPNMode::none
                                   : GLiNetSimulator::VPNMode::unified;
        } else {
            usage();
            // Exit status 0 when help was asked for, 2 for an argument that was not understood.
            return argument == "--help" || argument == "-h" ? 0 : 2;
        }
    }
    // The scheme is checked only after parsing because atoi accepts any number, e.g. "--scheme 3"
    // parses fine and is refused here.
    if (challenge.scheme != 1 && challenge.scheme != 5 && challenge.scheme != 6) {
        std::cerr << "glinet-sim: --scheme must be 1, 5 or 6\n";
        return 2;
    }

    // Constructed before the router so that SIGINT and SIGTERM are already blocked when the server
    // thread starts and inherits the mask.
    SimulatorMain simulator;
    std::string password = SimulatorMain::adminPassword("CARROWEN_GLINET_PASSWORD");
    // An environment variable that is set but empty also ends here, because adminPassword returns
    // it as is without prompting.
    if (password.empty()) {
        std::cerr << "glinet-sim: an admin password is needed\n";
        return 2;
    }
    GLiNetSimulator router(password, challenge);
    // The router has already made its crypt string from the password, so the local copy is
    // overwritten with NUL characters and is not needed again.
    std::fill(password.begin(), password.end(), '\0');

    router.addNetwork({"Piazza Free WiFi", std::nullopt, -67});
    // The secured network is offered only when the variable is set and not empty; otherwise the
    // radio sees only the open network.
    if (const char* key = std::getenv("CARROWEN_GLINET_WIFI_KEY"); key && *key) {
        router.addNetwork({"Hotel Ponte", std::string(key), -52});
    }
    router.setConnectReads(connectReads);
    router.setVPNMode(vpn);
    // One disabled tunnel for the unified interface, and a matching status object for the older
    // WireGuard interface, so that both VPN modes have something to show.
    router.setTunnels({carrowen::JSONValue::object({{"tunnel_id", 1},
                                                    {"name", "Home WireGuard"},
                                                    {"enabled", false},
                                                    {"status", 0},
                                                    {"ipv4", "10.8.0.2"}})});
    router.setWireGuardStatus(carrowen::JSONValue::object(
        {{"group_id", 1}, {"peer_id", 1}, {"name", "Home WireGuard"}, {"status", 0}}));

    try {
        router.start(port);
    } catch (const std::exception& error) {
        std::cerr << "glinet-sim: " << error.what() << '\n';
        return 1;
    }
    SimulatorMain::announce("GL.iNet router simulated", "http://" + router.host() + "/rpc (port " +
                                                            std::to_string(router.port()) + ")");

    // Blocks until SIGINT or SIGTERM arrives, then stops the server before exiting with 0.
    simulator.waitUntilStopped();
    router.stop();
    std::cout << "stopped" << std::endl;
    return 0;
}
