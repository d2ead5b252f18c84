// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/cli/RouterWorld.h"

#include <gtest/gtest.h>

namespace carrowen::testing {

// The simulator is started before any command runs. Two networks are put in range, one with a
// password and one without (nullopt).
RouterWorld::RouterWorld() {
    router.start();
    router.addNetwork({"Hotel Ponte", std::string("ponte-2024"), -52});
    router.addNetwork({"Piazza Free WiFi", std::nullopt, -70});
}

// Stops the simulator; StatusCommand tests may already have stopped it earlier.
RouterWorld::~RouterWorld() {
    router.stop();
}

// Each call makes new preferences over the same directory, so settings persist only through the
// file. The platform and secrets pointers are shared across all runs.
Application::Pieces RouterWorld::pieces() const {
    Application::Pieces pieces;
    pieces.platform = platform;
    pieces.preferences = std::make_shared<FilePreferences>(
        directory.path(), std::string(Application::preferencesDomain));
    pieces.secrets = secrets;
    // The application's limits, only quicker: a router that never connects gives up in
    // a few seconds.
    pieces.timing.reachAttempts = 3;
    pieces.timing.pollInterval = 0.05;
    pieces.timing.connectTimeout = 3;
    pieces.timing.failureGrace = 0.2;
    pieces.timing.rejoinAfter = 1;
    pieces.timing.offWiFiGrace = 1;
    return pieces;
}

// input always replaces setup.input. pieces defaults to this world's pieces unless the caller
// supplied its own.
CommandRun RouterWorld::run(const std::vector<std::string>& arguments, std::string input,
                            CommandSetup setup) {
    setup.input = std::move(input);
    if (!setup.pieces) {
        // The lambda captures this, so the world must outlive the run.
        setup.pieces = [this] { return pieces(); };
    }
    return runCommand(arguments, setup);
}

void RouterWorld::addRouter() {
    const auto added =
        run({"router", "add", "--name", "Beryl", "--host", router.host(), "--password-stdin"},
            std::string(adminPassword) + "\n");
    // A failing ASSERT here returns only from this helper, but the failure is still recorded
    // against the calling test.
    ASSERT_EQ(added.status, 0) << added.out << added.err;
}

} // namespace carrowen::testing
