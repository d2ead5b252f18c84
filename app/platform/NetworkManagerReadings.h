// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/records/CurrentNetwork.h"

#include <optional>
#include <string>

namespace carrowen::platform {

// How NetworkManager's numbers read as this program's records and messages.
namespace NetworkManagerReadings {
// From an access point's flags: no privacy, or opportunistic encryption (OWE, OWE
// transition), is open; PSK, SAE, 802.1X / Suite B or WEP privacy is secured; anything
// else unknown.
CurrentNetwork::Security security(unsigned flags, unsigned wpaFlags, unsigned rsnFlags);
// "2.4 GHz" ("2,4 GHz" in Italian), "5 GHz" or "6 GHz" from a frequency in MHz; nothing
// for any other frequency.
std::optional<std::string> band(unsigned frequencyMHz);
// NetworkManager turns a signal level into a percentage linearly between -100 dBm (0) and
// -40 dBm (100); this is the way back.
int dBm(unsigned strength);
// A device's failure reason in words the user understands.
std::string joinFailureReason(unsigned deviceStateReason);
// A device failure that means the network was not found.
bool meansNotInRange(unsigned deviceStateReason);
// When joining took longer than allowed.
std::string joinTimedOutReason();
// When there is no Wi-Fi device at all (the text says "Mac" as it stands).
std::string noWiFiReason();
} // namespace NetworkManagerReadings

} // namespace carrowen::platform
