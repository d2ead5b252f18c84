// glinet-sim: a simulated GL.iNet router on 127.0.0.1 for trying the program by hand.
//
// The admin password comes from CARROWEN_GLINET_PASSWORD or, when that is not set, from a
// prompt that does not echo; it is never taken from the command line. The secured network
// "Hotel Ponte" is offered only when CARROWEN_GLINET_WIFI_KEY holds its password.
#include "tools/glinet/GLiNetSimulator.h"

#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

using carrowen::tools::GLiNetSimulator;

namespace {
std::string readPassword() {
    if (const char* fromEnvironment = std::getenv("CARROWEN_GLINET_PASSWORD")) {
        return fromEnvironment;
    }
    std::cerr << "Admin password for the simulated router: " << std::flush;
    termios saved{};
    const bool terminal = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &saved) == 0;
    if (terminal) {
        termios silent = saved;
        silent.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        tcsetattr(STDIN_FILENO, TCSANOW, &silent);
    }
    std::string password;
    std::getline(std::cin, password);
    if (terminal) {
        tcsetattr(STDIN_FILENO, TCSANOW, &saved);
        std::cerr << '\n';
    }
    return password;
}

void usage() {
    std::cout << "usage: glinet-sim [--port N] [--scheme 1|5|6] [--connect-reads N]\n"
                 "                  [--vpn unified|legacy|none]\n"
                 "Serves a simulated GL.iNet router at http://127.0.0.1:<port>/rpc until Ctrl-C.\n"
                 "Admin password: CARROWEN_GLINET_PASSWORD, or asked for.\n"
                 "Secured network password: CARROWEN_GLINET_WIFI_KEY.\n";
}
} // namespace

int main(int argc, char** argv) {
    int port = 0;
    int connectReads = 3;
    GLiNetSimulator::Challenge challenge;
    GLiNetSimulator::VPNMode vpn = GLiNetSimulator::VPNMode::unified;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        const bool hasValue = i + 1 < argc;
        if (argument == "--port" && hasValue) {
            port = std::atoi(argv[++i]);
        } else if (argument == "--scheme" && hasValue) {
            challenge.scheme = std::atoi(argv[++i]);
        } else if (argument == "--connect-reads" && hasValue) {
            connectReads = std::atoi(argv[++i]);
        } else if (argument == "--vpn" && hasValue) {
            const std::string mode = argv[++i];
            vpn = mode == "legacy" ? GLiNetSimulator::VPNMode::legacy
                  : mode == "none" ? GLiNetSimulator::VPNMode::none
                                   : GLiNetSimulator::VPNMode::unified;
        } else {
            usage();
            return argument == "--help" || argument == "-h" ? 0 : 2;
        }
    }
    if (challenge.scheme != 1 && challenge.scheme != 5 && challenge.scheme != 6) {
        std::cerr << "glinet-sim: --scheme must be 1, 5 or 6\n";
        return 2;
    }

    // Ctrl-C is taken by sigwait below, not by whichever server thread it would land on.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    std::string password = readPassword();
    if (password.empty()) {
        std::cerr << "glinet-sim: an admin password is needed\n";
        return 2;
    }
    GLiNetSimulator router(password, challenge);
    std::fill(password.begin(), password.end(), '\0');

    router.addNetwork({"Piazza Free WiFi", std::nullopt, -67});
    if (const char* key = std::getenv("CARROWEN_GLINET_WIFI_KEY"); key && *key) {
        router.addNetwork({"Hotel Ponte", std::string(key), -52});
    }
    router.setConnectReads(connectReads);
    router.setVPNMode(vpn);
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
    std::cout << "GL.iNet router simulated at http://" << router.host() << "/rpc (port "
              << router.port() << "). Ctrl-C stops it." << std::endl;

    int received = 0;
    sigwait(&signals, &received);
    router.stop();
    std::cout << "stopped" << std::endl;
    return 0;
}
