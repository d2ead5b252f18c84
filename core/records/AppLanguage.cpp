// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/records/AppLanguage.h"

#include "core/text/Text.h"

#include <atomic>
#include <cctype>
#include <cstdlib>

namespace carrowen {

namespace {
// Italian until the host resolves the user's language at start-up.
std::atomic<AppLanguage> currentLanguage{AppLanguage::italian};

} // namespace

std::string_view AppLanguages::rawValue(AppLanguage language) {
    return language == AppLanguage::italian ? "it" : "en";
}

AppLanguage AppLanguages::resolve(const std::vector<std::string>& preferred) {
    if (preferred.empty()) {
        return AppLanguage::english;
    }
    return asciiLowercased(preferred.front()).starts_with("it") ? AppLanguage::italian
                                                                : AppLanguage::english;
}

std::vector<std::string> AppLanguages::preferredFromEnvironment() {
    std::vector<std::string> result;
    auto add = [&result](std::string entry) {
        // it_IT.UTF-8@euro → it_IT; the language part is all that matters later.
        if (auto cut = entry.find_first_of(".@"); cut != std::string::npos) {
            entry.resize(cut);
        }
        if (entry.empty()) {
            return;
        }
        if (entry == "C" || entry == "POSIX") {
            entry = "en";
        }
        result.push_back(entry);
    };
    // LANGUAGE is honoured only when a locale is set at all, as gettext does; an unset
    // locale means "C".
    const char* language = std::getenv("LANGUAGE");
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value == nullptr || *value == '\0') {
            continue;
        }
        if (language != nullptr && *language != '\0' && std::string_view(value) != "C" &&
            std::string_view(value) != "POSIX") {
            std::string_view list(language);
            while (!list.empty()) {
                auto colon = list.find(':');
                add(std::string(list.substr(0, colon)));
                if (colon == std::string_view::npos) {
                    break;
                }
                list.remove_prefix(colon + 1);
            }
        }
        add(value);
        break;
    }
    return result;
}

AppLanguage AppLanguages::current() {
    return currentLanguage.load(std::memory_order_relaxed);
}

void AppLanguages::setCurrent(AppLanguage language) {
    currentLanguage.store(language, std::memory_order_relaxed);
}

std::string L(std::string_view italian, std::string_view english) {
    return std::string(AppLanguages::current() == AppLanguage::italian ? italian : english);
}

} // namespace carrowen
