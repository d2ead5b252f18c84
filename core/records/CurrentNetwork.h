// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <optional>
#include <string>

namespace carrowen {

// The Wi-Fi network this computer is joined to, as the host reads it.
struct CurrentNetwork {
    enum class Security { open, secured, unknown };

    std::string ssid;
    Security security = Security::unknown;
    std::optional<std::string> band; // a label such as "5 GHz"
    std::optional<int> signal;       // dBm

    // "Open" / "Protected" / "Security unknown", in the current language.
    static std::string shortLabel(Security security);

    bool operator==(const CurrentNetwork&) const = default;
};

} // namespace carrowen
