// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace carrowen {

class JSONValue;

using Date = std::chrono::system_clock::time_point;

// Seconds between 1970-01-01 and 2001-01-01, the reference date of stored dates.
inline constexpr double referenceDateOffset = 978307200.0;
double secondsSinceReferenceDate(Date date);
Date dateFromReferenceSeconds(double seconds);

// What is remembered of a router's last known state.
struct RouterSnapshot {
    std::optional<std::string> ssid;
    bool online = false;
    Date date;

    // Keys "ssid" (only when present), "online", "date" (seconds since 2001-01-01 UTC).
    JSONValue toJSON() const;
    static std::optional<RouterSnapshot> fromJSON(const JSONValue& value);

    bool operator==(const RouterSnapshot&) const = default;
};

} // namespace carrowen
