// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/handoff/HandoffResult.h"
#include "core/handoff/HandoffStep.h"
#include "core/handoff/WiFiPlatform.h"
#include "core/records/HandoffTarget.h"
#include "core/records/RouterSettings.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace carrowen {

class RouterDriver;

// Moves the network this computer is on to the router: captureCurrentNetwork decides what
// to hand over, send gives it to the router and waits until the router is on it. A plain
// value: copy it freely, it keeps no state between calls. Everything it touches (platform,
// driver factory, sleep, clock) is injected so that a test drives every wait.
//
// Both calls block, honour the cancellation token of the calling thread and fail with a
// CarrowenError (a cancelled call with CarrowenError::cancelled).
struct Handoff {
    struct Timing {
        int reachAttempts = 0;     // router probes after joining its Wi-Fi (at least 1)
        double pollInterval = 0;   // seconds between status polls
        double connectTimeout = 0; // seconds to wait for the router (a driver may ask more)
        double failureGrace = 0;   // a `failed` status is believed only after this wait
        double rejoinAfter = 0;    // seconds away from the router's Wi-Fi before rejoining
        double offWiFiGrace = 0;   // the same when on no Wi-Fi at all

        bool operator==(const Timing&) const = default;
    };

    using PasswordLookup = std::function<std::optional<std::string>(const std::string& ssid)>;
    using Progress = std::function<void(const HandoffStep&)>;
    using ClientFactory = std::function<std::shared_ptr<RouterDriver>(const RouterSettings&)>;

    RouterSettings settings;
    std::shared_ptr<WiFiPlatform> platform;
    Timing timing;
    ClientFactory makeClient;
    // Waits the given seconds; throws when the operation is cancelled.
    std::function<void(double)> sleep;
    // Monotonic seconds; only differences are used.
    std::function<double()> clock;

    // Returns at once for zero or less; ends early with CancellationError on cancellation.
    static void defaultSleep(double seconds);
    // Seconds since boot, unaffected by changes of the wall clock.
    static double defaultClock();

    // Reads the current network and its password. `remembered` is the application's own
    // memory (an empty string: remembered as having no password); `prompt` asks the user.
    // Throws notOnWiFi, alreadyOnRouter or the platform's error.
    HandoffTarget captureCurrentNetwork(const PasswordLookup& remembered,
                                        const PasswordLookup& prompt, bool cloneMAC,
                                        const Progress& progress) const;

    // Reaches the router (joining its Wi-Fi when needed), signs in, sends the network and
    // waits until the router is connected to it.
    HandoffResult send(const HandoffTarget& target, const Progress& progress) const;
};

} // namespace carrowen
