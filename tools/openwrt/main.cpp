// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// A simulated OpenWrt router with travelmate on 127.0.0.1, to try the program by hand.
// The admin password comes from CARROWEN_SIM_PASSWORD or, when that is not set, from a
// prompt that does not echo; it is never taken from the command line.
//
//   CARROWEN_SIM_PASSWORD=... openwrt-sim [--port N] [--luci-only] [--no-travelmate]

#include "tools/loopback/SimulatorMain.h"
#include "tools/openwrt/OpenWrtSimulator.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    using carrowen::tools::OpenWrtSimulator;
    using carrowen::tools::SimulatorMain;

    // Before any thread starts, so the stop signals reach only the wait at the end.
    SimulatorMain simulator;
    OpenWrtSimulator::Options options;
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

    std::string password = SimulatorMain::adminPassword("CARROWEN_SIM_PASSWORD");
    if (password.empty()) {
        std::cerr << "an admin password is needed (CARROWEN_SIM_PASSWORD, or typed when asked)\n";
        return 2;
    }
    options.password = password;
    std::fill(password.begin(), password.end(), '\0');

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
    SimulatorMain::announce("OpenWrt router (user root)", router.baseURL());

    simulator.waitUntilStopped();
    router.stop();
    return 0;
}
