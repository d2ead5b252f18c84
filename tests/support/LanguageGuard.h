// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/records/AppLanguage.h"

namespace carrowen::testing {

// Restores the process-wide language when a test that switches it ends.
struct LanguageGuard {
    AppLanguage saved = AppLanguages::current();
    LanguageGuard() = default;
    explicit LanguageGuard(AppLanguage language) { AppLanguages::setCurrent(language); }
    ~LanguageGuard() { AppLanguages::setCurrent(saved); }
    LanguageGuard(const LanguageGuard&) = delete;
    LanguageGuard& operator=(const LanguageGuard&) = delete;
};

} // namespace carrowen::testing
