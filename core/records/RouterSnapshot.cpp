// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/records/RouterSnapshot.h"

#include "core/codec/JSONBytes.h"
#include "core/codec/JSONValue.h"

#include <cmath>

namespace carrowen {

namespace {
// About 126 years either side of 2001: far past any real date, and well inside what the
// system clock's nanosecond count can hold, so a damaged stored value cannot overflow it.
constexpr double maxStoredSeconds = 4e9;
} // namespace

double secondsSinceReferenceDate(Date date) {
    return std::chrono::duration<double>(date.time_since_epoch()).count() - referenceDateOffset;
}

Date dateFromReferenceSeconds(double seconds) {
    return Date(std::chrono::duration_cast<Date::duration>(
        std::chrono::duration<double>(seconds + referenceDateOffset)));
}

JSONValue RouterSnapshot::toJSON() const {
    JSONValue::Object members{{"online", JSONValue(online)},
                              {"date", JSONValue(secondsSinceReferenceDate(date))}};
    if (ssid) {
        JSONBytes::put(members, "ssid", *ssid);
    }
    return JSONValue(std::move(members));
}

std::optional<RouterSnapshot> RouterSnapshot::fromJSON(const JSONValue& value) {
    const JSONValue* online = value["online"];
    const JSONValue* date = value["date"];
    if (online == nullptr || online->ifBool() == nullptr || date == nullptr ||
        date->ifNumber() == nullptr || !std::isfinite(*date->ifNumber()) ||
        std::fabs(*date->ifNumber()) > maxStoredSeconds) {
        return std::nullopt;
    }
    RouterSnapshot snapshot;
    snapshot.online = *online->ifBool();
    snapshot.date = dateFromReferenceSeconds(*date->ifNumber());
    if (const JSONValue* ssid = value["ssid"]) {
        if (ssid->ifString() != nullptr) {
            snapshot.ssid = JSONBytes::get(value, "ssid");
        } else if (!ssid->isNull()) {
            return std::nullopt;
        }
    }
    return snapshot;
}

} // namespace carrowen
