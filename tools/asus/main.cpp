// A simulated ASUS travel router in WISP mode on 127.0.0.1, to try the program by hand.
// The admin password comes from CARROWEN_SIM_PASSWORD, never from the command line.
//
//   CARROWEN_SIM_PASSWORD=... asus-sim [--port N] [--cookie-only] [--router-mode]
//                                      [--reboot SECONDS]

#include "tools/asus/AsusSimulator.h"

#include <csignal>
#include <cstdlib>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    using carrowen::tools::AsusSimulator;

    const char* password = std::getenv("CARROWEN_SIM_PASSWORD");
    if (password == nullptr || *password == '\0') {
        std::cerr << "set CARROWEN_SIM_PASSWORD to the admin password the router should accept\n";
        return 2;
    }
    AsusSimulator::Options options;
    options.password = password;
    int port = 0;
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        if (argument == "--cookie-only") {
            options.tokenInCookieOnly = true;
        } else if (argument == "--router-mode") {
            options.mode = "router";
        } else if (argument == "--port" && i + 1 < argc) {
            port = std::atoi(argv[++i]);
        } else if (argument == "--reboot" && i + 1 < argc) {
            options.rebootSeconds = std::atof(argv[++i]);
        } else {
            std::cerr << "usage: asus-sim [--port N] [--cookie-only] [--router-mode] "
                         "[--reboot SECONDS]\n";
            return 2;
        }
    }

    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    AsusSimulator router(options);
    // A few networks on the air; the demo keys are the ones printed on the imaginary cards.
    router.addAccessPoint({"5G", "Hotel Aurora", "WPA2-Personal", "AES", -55, "aurora-guest"});
    router.addAccessPoint({"2.4G", "Hotel Aurora", "WPA2-Personal", "AES", -63, "aurora-guest"});
    router.addAccessPoint({"2.4G", "Campsite Free", "Open System", "NONE", -70, ""});
    router.addAccessPoint({"5G", "Office Lab", "WPA3-Personal", "AES", -48, "lab-lab-lab"});
    try {
        router.start(port);
    } catch (const std::exception& error) {
        std::cerr << error.what() << '\n';
        return 1;
    }
    std::cout << "ASUS router (user admin) at " << router.baseURL() << "\n" << std::flush;

    int received = 0;
    sigwait(&signals, &received);
    router.stop();
    return 0;
}
