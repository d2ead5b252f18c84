// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <initializer_list>

namespace carrowen {
class RouterDriver;
}

namespace carrowen::fuzz {

// What a router-client fuzz target may ask of its client. Each target lists those its family
// has; the first input byte chooses one of them (see ScriptedAnswers::selector), so the order
// of a list is what its corpus was made with.
enum class DriverOperation {
    reachable,
    login,
    status,
    scan,
    savedNetworks,
    join,                   // a scanned network with its key
    joinManual,             // a network the scan did not see, with its key
    joinManualClonedMAC,    // not seen by the scan, key from the router, the laptop's MAC
    rescanAndJoin,          // a scan first, then the network it saw, key from the router
    rescanAndJoinClonedMAC, // the same, presenting the laptop's MAC
    removeSaved,
    vpnStatus,
    vpnSwitch, // on or off by the selector's top bit
};

// Runs the operation the selector chooses from `operations`. Only CarrowenError may come out
// of it, and that is caught; anything else reaches the fuzzer as a finding.
void runDriverOperation(RouterDriver& driver, std::uint8_t selector,
                        std::initializer_list<DriverOperation> operations);

} // namespace carrowen::fuzz
