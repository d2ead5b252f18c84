// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/presentation/HotelLoginText.h"

#include "core/records/AppLanguage.h"

#include <algorithm>
#include <cmath>

namespace carrowen {

namespace {
// Rounded half away from zero. A length comes from stored dates and could be anything a
// damaged record holds: negative, not finite or absurdly long values are kept within what
// the text can say instead of overflowing the conversion.
long long rounded(double value) {
    if (!std::isfinite(value) || value < 0) {
        return 0;
    }
    constexpr double limit = 1e15;
    return std::llround(std::min(value, limit));
}
} // namespace

std::string HotelLoginText::lasts(double seconds) {
    long long hours = rounded(seconds / 3600);
    if (hours == 1) {
        return L("Qui l'accesso dura circa un'ora.", "Here a sign-in lasts about an hour.");
    }
    if (hours >= 2) {
        auto h = std::to_string(hours);
        return L("Qui l'accesso dura circa " + h + " ore.",
                 "Here a sign-in lasts about " + h + " hours.");
    }
    auto m = std::to_string(std::max(rounded(seconds / 60), 1LL));
    return L("Qui l'accesso dura circa " + m + " minuti.",
             "Here a sign-in lasts about " + m + " minutes.");
}

std::string HotelLoginText::info(std::optional<double> length) {
    std::string text = L("Molti hotel chiedono di accettare le condizioni o il numero di camera, "
                         "e dopo qualche ora lo richiedono. Accedi da qui: vale per tutti i "
                         "dispositivi sul router.",
                         "Many hotels ask you to accept their terms or enter your room number, "
                         "and ask again after some hours. Sign in from here: it counts for "
                         "every device on the router.");
    if (length) {
        text += " " + lasts(*length);
    }
    return text;
}

} // namespace carrowen
