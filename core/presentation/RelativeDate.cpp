// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/presentation/RelativeDate.h"

#include "core/records/AppLanguage.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

namespace carrowen {

namespace {

// One unit of the relative phrase: its length in seconds and its singular and plural words in both
// languages.
struct Unit {
    double seconds;
    std::string_view italianOne;
    std::string_view italianMany;
    std::string_view englishOne;
    std::string_view englishMany;
};

// Largest first.
constexpr std::array<Unit, 7> units = {{
    {365.0 * 86400, "anno", "anni", "year", "years"},
    {30.0 * 86400, "mese", "mesi", "month", "months"},
    {7.0 * 86400, "settimana", "settimane", "week", "weeks"},
    {86400, "giorno", "giorni", "day", "days"},
    {3600, "ora", "ore", "hour", "hours"},
    {60, "minuto", "minuti", "minute", "minutes"},
    {1, "secondo", "secondi", "second", "seconds"},
}};

} // namespace

std::string RelativeDate::phrase(Date date, Date now) {
    // In floating point: two arbitrary stored dates could overflow an integer difference.
    auto seconds = [](Date d) {
        return std::chrono::duration<double>(d.time_since_epoch()).count();
    };
    double elapsed = seconds(now) - seconds(date);
    // Zero counts as past, but anything under a second returns "now" below before the direction
    // matters.
    bool past = elapsed >= 0;
    double magnitude = std::fabs(elapsed);
    // Gaps under one second in either direction read as "now", so "0 seconds ago" never appears.
    if (magnitude < 1) {
        return L("adesso", "now");
    }
    // The first unit no longer than the gap wins. For 200000 seconds, year, month and week are
    // larger and are skipped; the day unit gives floor(200000 / 86400) = 2, hence "2 days ago".
    // For a date 10800 seconds ahead, the hour unit gives "in 3 hours".
    for (const auto& unit : units) {
        if (magnitude < unit.seconds) {
            continue;
        }
        double whole = std::floor(magnitude / unit.seconds);
        // The clamp keeps the conversion to long long in range for very large gaps.
        auto count = static_cast<long long>(std::min(whole, 1e15));
        auto number = std::to_string(count);
        // Only a count of exactly 1 takes the singular word.
        std::string italian =
            number + " " + std::string(count == 1 ? unit.italianOne : unit.italianMany);
        std::string english =
            number + " " + std::string(count == 1 ? unit.englishOne : unit.englishMany);
        return past ? L(italian + " fa", english + " ago") : L("tra " + italian, "in " + english);
    }
    // The loop returns for every finite gap of one second or more, since the last unit is one
    // second.
    return L("adesso", "now");
}

} // namespace carrowen
