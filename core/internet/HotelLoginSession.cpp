// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/internet/HotelLoginSession.h"

#include "core/codec/JSONValue.h"

#include <cmath>

namespace carrowen {

namespace {
constexpr double hour = 3600;
// Five minutes of tolerance on either side of the observed window.
constexpr double tolerance = 300;
// A sign-in page back within ten minutes says nothing about the length.
constexpr double shortestWindow = 600;
// An expiry seen within twenty minutes is precise enough to be the length itself.
constexpr double preciseWindow = 1200;

double seconds(Date later, Date earlier) {
    return std::chrono::duration<double>(later - earlier).count();
}

// Dates and lengths beyond about a century would overflow the clock's nanosecond count, so
// a stored value outside this range makes the record unreadable.
constexpr double largestSeconds = 4e9;

// A stored date: a finite number of seconds since 2001 within a sane range.
std::optional<std::optional<Date>> readDate(const JSONValue& value, std::string_view key) {
    // There are two levels of absence. The inner empty optional means the key is missing or null
    // and is accepted, while the outer nullopt means a value is present but unusable and rejects
    // the whole record.
    const JSONValue* member = value[key];
    if (member == nullptr || member->isNull()) {
        return std::optional<Date>();
    }
    const double* number = member->ifNumber();
    // A string, NaN, infinity or anything past 4e9 seconds (about 127 years) is rejected rather
    // than clamped.
    if (number == nullptr || !std::isfinite(*number) || std::fabs(*number) > largestSeconds) {
        return std::nullopt;
    }
    return std::optional<Date>(dateFromReferenceSeconds(*number));
}
} // namespace

const std::array<double, 11> HotelLoginSession::usualLengths{
    1 * hour,  2 * hour,  3 * hour,  4 * hour,  6 * hour,  8 * hour,
    12 * hour, 24 * hour, 48 * hour, 72 * hour, 168 * hour};

std::optional<Date> HotelLoginSession::expiry() const {
    // The range check is repeated here because length can be set in memory without going through
    // fromJSON, and a larger value would overflow the conversion to Date::duration below.
    if (!loggedInAt || !length || !std::isfinite(*length) || std::fabs(*length) > largestSeconds) {
        return std::nullopt;
    }
    return *loggedInAt +
           std::chrono::duration_cast<Date::duration>(std::chrono::duration<double>(*length));
}

std::optional<double> HotelLoginSession::estimateLength(double sawOnline, double expiredWithin) {
    // The sign-in page cannot return before the last open sighting, and a return within 600
    // seconds of signing in is too soon to tell a length.
    if (expiredWithin < sawOnline || expiredWithin < shortestWindow) {
        return std::nullopt;
    }
    std::optional<double> candidate;
    int candidates = 0;
    for (double length : usualLengths) {
        // Counts the usual lengths within 300 seconds of the window. With sawOnline 3500 and
        // expiredWithin 3700 the window is 3200 to 4000, so only 3600 matches and the answer is
        // one hour. With sawOnline 3000 and expiredWithin 8000 both 3600 and 7200 match, and two
        // candidates give nothing.
        if (sawOnline - tolerance <= length && length <= expiredWithin + tolerance) {
            candidate = length;
            ++candidates;
        }
    }
    if (candidates == 1) {
        return candidate;
    }
    // With no usual length in reach, a narrow window stands for the length itself. For example,
    // sawOnline 5000 and expiredWithin 5900 match nothing between 4700 and 6200 and differ by 900,
    // so 5900 is returned.
    if (candidates == 0 && expiredWithin - sawOnline <= preciseWindow) {
        return expiredWithin;
    }
    return std::nullopt;
}

std::optional<HotelLoginSession>
HotelLoginSession::updated(const std::optional<InternetCheck>& previous, const InternetCheck& check,
                           bool justHandedOff, Date now) const {
    HotelLoginSession record = *this;
    switch (check.kind) {
    case InternetCheck::Kind::online:
        // A new sign-in starts only when the internet opens right after a portal or a handoff.
        // Otherwise loggedInAt is kept and only lastOnline advances.
        if ((previous && previous->kind == InternetCheck::Kind::loginRequired) || justHandedOff) {
            record.loggedInAt = now;
        }
        record.lastOnline = now;
        return record;
    case InternetCheck::Kind::loginRequired:
        // Needs an open sighting at or after the sign-in. A failed estimate keeps the earlier
        // length, and clearing loggedInAt lets the next online check start a new sign-in.
        if (record.loggedInAt && record.lastOnline && *record.lastOnline >= *record.loggedInAt) {
            if (auto estimate = estimateLength(seconds(*record.lastOnline, *record.loggedInAt),
                                               seconds(now, *record.loggedInAt))) {
                record.length = estimate;
            }
            record.loggedInAt.reset();
        }
        return record;
    case InternetCheck::Kind::offline:
        return std::nullopt;
    }
    return std::nullopt;
}

JSONValue HotelLoginSession::toJSON() const {
    JSONValue::Object members;
    if (loggedInAt) {
        members.emplace("loggedInAt", JSONValue(secondsSinceReferenceDate(*loggedInAt)));
    }
    if (lastOnline) {
        members.emplace("lastOnline", JSONValue(secondsSinceReferenceDate(*lastOnline)));
    }
    if (length) {
        members.emplace("length", JSONValue(*length));
    }
    return JSONValue(std::move(members));
}

// A malformed date or length rejects the whole record, while a missing or null one is simply left
// absent.
std::optional<HotelLoginSession> HotelLoginSession::fromJSON(const JSONValue& value) {
    if (value.asObject() == nullptr) {
        return std::nullopt;
    }
    auto loggedInAt = readDate(value, "loggedInAt");
    auto lastOnline = readDate(value, "lastOnline");
    if (!loggedInAt || !lastOnline) {
        return std::nullopt;
    }
    HotelLoginSession record{*loggedInAt, *lastOnline, std::nullopt};
    if (const JSONValue* length = value["length"]; length != nullptr && !length->isNull()) {
        const double* number = length->ifNumber();
        if (number == nullptr || !std::isfinite(*number) || std::fabs(*number) > largestSeconds) {
            return std::nullopt;
        }
        record.length = *number;
    }
    return record;
}

} // namespace carrowen
