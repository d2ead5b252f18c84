// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace carrowen {

// The language every user-visible text is shown in. One process-wide value, set once at
// start-up; texts are built at the moment they are shown, so a change shows at once.
enum class AppLanguage { italian, english };

namespace AppLanguages {
// "it" / "en".
std::string_view rawValue(AppLanguage language);
// English for an empty list; Italian when the first entry begins with "it" (any case).
AppLanguage resolve(const std::vector<std::string>& preferred);
// The user's preferred languages as a Linux desktop states them: LANGUAGE (a colon list),
// then LC_ALL, LC_MESSAGES, LANG; the first non-empty one wins. "C" and "POSIX" mean English.
std::vector<std::string> preferredFromEnvironment();

AppLanguage current();
void setCurrent(AppLanguage language);
} // namespace AppLanguages

// Picks one of the two texts by the current language: Italian first, English second.
std::string L(std::string_view italian, std::string_view english);

} // namespace carrowen
