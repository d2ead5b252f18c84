// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/records/AppLanguage.h"
#include "core/records/CarrowenError.h"
#include "tests/support/LanguageGuard.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace carrowen;

using carrowen::testing::LanguageGuard;

// resolve looks only at the first entry: "de" before "it" still gives English, so a first language
// the app lacks falls back to English, not to a later one. Case and separator do not matter: "IT",
// "it-IT" and "it_IT" all give Italian.
TEST(AppLanguage, ResolvesFromFirstPreferredEntry) {
    struct Case {
        std::vector<std::string> preferred;
        AppLanguage expected;
    };
    const Case cases[] = {
        {{}, AppLanguage::english},           {{"it-IT"}, AppLanguage::italian},
        {{"IT"}, AppLanguage::italian},       {{"it_IT"}, AppLanguage::italian},
        {{"en", "it"}, AppLanguage::english}, {{"de", "it"}, AppLanguage::english},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AppLanguages::resolve(c.preferred), c.expected)
            << (c.preferred.empty() ? "(empty)" : c.preferred.front());
    }
}

// Priority runs from LC_ALL to LC_MESSAGES to LANG: "C" in LC_ALL hides an Italian LANG, and an
// Italian LC_MESSAGES wins over an English LANG. A LANGUAGE list wins over all of them, its first
// entry first, but only when the locale is not "C".
TEST(AppLanguage, ReadsTheLocaleEnvironmentInGettextOrder) {
    struct Case {
        const char* language;
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        AppLanguage expected;
    };
    const Case cases[] = {
        {nullptr, nullptr, nullptr, "it_IT.UTF-8", AppLanguage::italian},
        {nullptr, nullptr, nullptr, "en_GB.UTF-8", AppLanguage::english},
        {nullptr, "C", nullptr, "it_IT.UTF-8", AppLanguage::english},
        {nullptr, nullptr, "it_CH.UTF-8", "en_US.UTF-8", AppLanguage::italian},
        {"it:en", nullptr, nullptr, "en_US.UTF-8", AppLanguage::italian},
        // LANGUAGE counts only when a locale is set at all, as with gettext.
        {"it", nullptr, nullptr, "C", AppLanguage::english},
        {nullptr, nullptr, nullptr, nullptr, AppLanguage::english},
    };
    for (const auto& c : cases) {
        // A null value unsets the variable, so a value from the previous row cannot leak into this
        // one.
        auto set = [](const char* name, const char* value) {
            value ? setenv(name, value, 1) : unsetenv(name);
        };
        set("LANGUAGE", c.language);
        set("LC_ALL", c.lcAll);
        set("LC_MESSAGES", c.lcMessages);
        set("LANG", c.lang);
        EXPECT_EQ(AppLanguages::resolve(AppLanguages::preferredFromEnvironment()), c.expected)
            << (c.lang ? c.lang : "-") << " " << (c.lcAll ? c.lcAll : "-");
    }
    // All four are cleared afterwards so the values set here do not reach later tests.
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        unsetenv(name);
    }
}

// errorDescription uses the language current at the call, not at creation: the same error reads in
// English and then in Italian, while what() stays in English. The code and the router's own
// message pass through untranslated.
TEST(CarrowenError, MessagesFollowTheCurrentLanguage) {
    LanguageGuard guard;
    auto error = CarrowenError::rpc(-32000, "Access denied");
    AppLanguages::setCurrent(AppLanguage::english);
    EXPECT_EQ(error.errorDescription(),
              "The router answered with an error (-32000): Access denied");
    AppLanguages::setCurrent(AppLanguage::italian);
    EXPECT_EQ(error.errorDescription(),
              "Il router ha risposto con un errore (-32000): Access denied");
    EXPECT_STREQ(error.what(), "The router answered with an error (-32000): Access denied");

    auto named = CarrowenError::connectFailed("Hotel Roma");
    // The network name is put into the text between « » quotes.
    EXPECT_EQ(named.errorDescription(),
              "Il router non riesce a collegarsi a «Hotel Roma». Di solito è la password sbagliata "
              "o la rete troppo lontana dal router.");
}

TEST(CarrowenError, RecoveryHints) {
    using R = CarrowenError::Recovery;
    // Each factory maps to one recovery hint; vpnUnavailable and cancelled offer none.
    const std::pair<CarrowenError, R> cases[] = {
        {CarrowenError::notOnRouterNetwork(), R::retry},
        {CarrowenError::locationDenied(), R::openLocationSettings},
        {CarrowenError::connectFailed("x"), R::enterPassword},
        {CarrowenError::passwordNeeded("x"), R::enterPassword},
        {CarrowenError::wrongRouterPassword(), R::openSettings},
        {CarrowenError::routerWiFiNotConfigured(), R::openSettings},
        {CarrowenError::vpnUnavailable(), R::none},
        {CarrowenError::cancelled(), R::none},
        {CarrowenError::routerUnreachable("h"), R::retry},
    };
    for (const auto& [error, recovery] : cases) {
        EXPECT_EQ(error.recovery(), recovery) << error.what();
    }
}

TEST(CarrowenError, EqualityComparesCaseAndPayload) {
    // Errors are equal only when both the case and every argument match: the same case with a
    // different reason differs, different cases with the same name differ, and rpc errors differ
    // by their code alone.
    EXPECT_NE(CarrowenError::joinFailed("Router", "timeout"),
              CarrowenError::joinFailed("Router", "declined"));
    EXPECT_EQ(CarrowenError::joinFailed("Router", "x"), CarrowenError::joinFailed("Router", "x"));
    EXPECT_NE(CarrowenError::connectFailed("A"), CarrowenError::connectTimedOut("A"));
    EXPECT_NE(CarrowenError::rpc(1, "m"), CarrowenError::rpc(2, "m"));
}
