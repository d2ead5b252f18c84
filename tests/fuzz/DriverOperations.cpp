// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/fuzz/DriverOperations.h"

#include "core/drivers/RouterDriver.h"
#include "core/records/CarrowenError.h"

#include <optional>
#include <string>

namespace carrowen::fuzz {

namespace {

// The arguments are the same for every run, so only the scripted answers and the selector vary
// between inputs.
const std::string ssid = "Hotel";
const std::optional<std::string> key = std::string("secret");
const std::optional<std::string> clonedMAC = std::string("3C:22:FB:01:AB:9E");

// Each operation maps to one or two driver calls. The selector is used here only by vpnSwitch; it
// has already chosen the operation in runDriverOperation.
void run(RouterDriver& driver, DriverOperation operation, std::uint8_t selector) {
    switch (operation) {
    case DriverOperation::reachable:
        (void)driver.isReachable(1);
        break;
    case DriverOperation::login:
        driver.login();
        break;
    case DriverOperation::status:
        (void)driver.repeaterStatus();
        break;
    case DriverOperation::scan:
        (void)driver.scan();
        break;
    case DriverOperation::savedNetworks:
        (void)driver.savedNetworks();
        break;
    case DriverOperation::join:
        driver.connect(ssid, key, false);
        break;
    case DriverOperation::joinManual:
        driver.connect(ssid, key, true);
        break;
    case DriverOperation::joinManualClonedMAC:
        // This is a manual join with no key given and a cloned MAC, so the driver must find the
        // key itself.
        driver.connect(ssid, std::nullopt, true, clonedMAC);
        break;
    case DriverOperation::rescanAndJoin:
        // A scan first, so that the join uses what the scan saw.
        (void)driver.scan();
        driver.connect(ssid, std::nullopt, false);
        break;
    case DriverOperation::rescanAndJoinClonedMAC:
        (void)driver.scan();
        driver.connect(ssid, std::nullopt, false, clonedMAC);
        break;
    case DriverOperation::removeSaved:
        driver.removeSaved(ssid);
        break;
    case DriverOperation::vpnStatus:
        (void)driver.vpnStatus();
        break;
    case DriverOperation::vpnSwitch:
        (void)driver.setVPN(selector >= 128);
        break;
    }
}

} // namespace

// The selector picks from the list by remainder. With the nine operations of the OpenWrt target,
// selector 10 gives index 1, which is login. The list must not be empty, since its size is the
// divisor.
void runDriverOperation(RouterDriver& driver, std::uint8_t selector,
                        std::initializer_list<DriverOperation> operations) {
    // Only CarrowenError is swallowed. Any other exception, or a crash, leaves the target and
    // counts as a finding.
    try {
        run(driver, operations.begin()[selector % operations.size()], selector);
    } catch (const CarrowenError&) {
    }
}

} // namespace carrowen::fuzz
