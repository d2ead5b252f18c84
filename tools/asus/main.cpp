// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// A simulated ASUS travel router in WISP mode on 127.0.0.1, to try the program by hand.
// The admin password comes from CARROWEN_SIM_PASSWORD or, when that is not set, from a
// prompt that does not echo; it is never taken from the command line.
//
//   CARROWEN_SIM_PASSWORD=... asus-sim [--port N] [--cookie-only] [--router-mode]
//                                      [--reboot SECONDS] [--sloppy-json] [--old-survey]
//
// --sloppy-json: answers with a byte-order mark and stray commas, as some firmware does;
// --old-survey: a finished site survey reads 3, as on older firmware.

#include "tools/asus/AsusSimulator.h"
#include "tools/loopback/SimulatorMain.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <string>

int main(int argc, char** argv) {
    using carrowen::tools::AsusSimulator;
    using carrowen::tools::SimulatorMain;

    // Before any thread starts, so the stop signals reach only the wait at the end.
    SimulatorMain simulator;
    AsusSimulator::Options options;
    int port = 0;
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        if (argument == "--cookie-only") {
            options.tokenInCookieOnly = true;
        } else if (argument == "--sloppy-json") {
            options.sloppyJSON = true;
        } else if (argument == "--old-survey") {
            options.surveyFinishedState = 3;
        } else if (argument == "--router-mode") {
            options.mode = "router";
        } else if (argument == "--port" && i + 1 < argc) {
            port = std::atoi(argv[++i]);
        } else if (argument == "--reboot" && i + 1 < argc) {
            options.rebootSeconds = std::atof(argv[++i]);
        } else {
            std::cerr << "usage: asus-sim [--port N] [--cookie-only] [--router-mode] "
                         "[--reboot SECONDS] [--sloppy-json] [--old-survey]\n";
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
    SimulatorMain::announce("ASUS router (user admin)", router.baseURL());

    simulator.waitUntilStopped();
    router.stop();
    return 0;
}
