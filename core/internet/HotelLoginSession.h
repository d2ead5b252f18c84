// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/internet/InternetCheck.h"
#include "core/records/RouterSnapshot.h" // Date and the 2001 reference date

#include <array>
#include <optional>

namespace carrowen {

class JSONValue;

// What is known of the captive sign-in of one upstream network: when the current sign-in
// was made, when the internet was last seen open, and how long a sign-in lasts there.
struct HotelLoginSession {
    std::optional<Date> loggedInAt; // absent when no sign-in is in progress
    std::optional<Date> lastOnline;
    std::optional<double> length; // seconds, absent until one could be estimated

    // The sign-in durations hotels commonly use, in seconds, ascending: 1, 2, 3, 4, 6, 8,
    // 12, 24, 48, 72 and 168 hours.
    static const std::array<double, 11> usualLengths;

    // loggedInAt + length when both are known.
    std::optional<Date> expiry() const;

    // The length of a sign-in, from the seconds between the sign-in and the last time the
    // internet was seen open (sawOnline) and the seconds between the sign-in and the return
    // of the sign-in page (expiredWithin). Nothing when it cannot be told.
    static std::optional<double> estimateLength(double sawOnline, double expiredWithin);

    // The record after an internet check through this network: `previous` is the check
    // before it, `justHandedOff` whether a handoff has just completed. Nothing means the
    // record is not to be stored (an offline check proves nothing).
    std::optional<HotelLoginSession> updated(const std::optional<InternetCheck>& previous,
                                             const InternetCheck& check, bool justHandedOff,
                                             Date now) const;

    // Keys "loggedInAt", "lastOnline" (seconds since 2001-01-01 UTC) and "length", each
    // written only when present; a member of the wrong type makes the record unreadable.
    JSONValue toJSON() const;
    static std::optional<HotelLoginSession> fromJSON(const JSONValue& value);

    bool operator==(const HotelLoginSession&) const = default;
};

} // namespace carrowen
