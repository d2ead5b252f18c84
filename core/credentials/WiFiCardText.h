// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/credentials/WiFiQRCode.h"

#include <optional>
#include <string>
#include <vector>

namespace carrowen {

// Reads the network name and password from the recognised text of a Wi-Fi card or sign
// ("Wi-Fi: Hotel Roma", "Password: ...") in the usual languages and layouts, and corrects
// the name to the network really in range despite the typical recognition errors.
namespace WiFiCardText {

struct Result {
    std::optional<std::string> ssid;
    std::optional<std::string> password;

    bool isComplete() const { return ssid && password; }
    // The result as a code, so that a card is handed over exactly like a scanned QR code;
    // nothing without a name.
    std::optional<WiFiQRCode> code() const;

    bool operator==(const Result&) const = default;
};

// `lines` are the recognised lines in reading order, `nearby` the names of the networks in
// range (may be empty).
Result parse(const std::vector<std::string>& lines, const std::vector<std::string>& nearby);

} // namespace WiFiCardText

} // namespace carrowen
