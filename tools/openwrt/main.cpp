// A simulated OpenWrt router with travelmate on 127.0.0.1, to try the program by hand.
// The admin password comes from CARROWEN_SIM_PASSWORD, never from the command line.
//
//   CARROWEN_SIM_PASSWORD=... openwrt-sim [--port N] [--luci-only] [--no-travelmate]

#include "tools/openwrt/OpenWrtSimulator.h"

#include <csignal>
#include <cstdlib>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    using carrowen::tools::OpenWrtSimulator;

    const char* password = std::getenv("CARROWEN_SIM_PASSWORD");
    if (password == nullptr || *password == '\0') {
        std::cerr << "set CARROWEN_SIM_PASSWORD to the admin password the router should accept\n";
        return 2;
    }
    OpenWrtSimulator::Options options;
    options.password = password;
    int port = 0;
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        if (argument == "--luci-only") {
            options.luciOnly = true;
        } else if (argument == "--no-travelmate") {
            options.travelmateInstalled = false;
        } else if (argument == "--port" && i + 1 < argc) {
            port = std::atoi(argv[++i]);
        } else {
            std::cerr << "usage: openwrt-sim [--port N] [--luci-only] [--no-travelmate]\n";
            return 2;
        }
    }

    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    OpenWrtSimulator router(options);
    // A few networks on the air; the demo keys are the ones printed on the imaginary cards.
    router.addNetwork({"Hotel Aurora", "radio0", -58, "psk2", "aurora-guest"});
    router.addNetwork({"Hotel Aurora", "radio1", -64, "psk2", "aurora-guest"});
    router.addNetwork({"Campsite Free", "radio0", -71, "none", ""});
    router.addNetwork({"Office Lab", "radio1", -49, "sae-mixed", "lab-lab-lab"});
    router.addNetwork({"Corporate", "radio1", -55, "wpa2-eap", ""});
    try {
        router.start(port);
    } catch (const std::exception& error) {
        std::cerr << error.what() << '\n';
        return 1;
    }
    std::cout << "OpenWrt router (user root) at " << router.baseURL() << "\n" << std::flush;

    int received = 0;
    sigwait(&signals, &received);
    router.stop();
    return 0;
}
