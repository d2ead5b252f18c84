// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/presentation/HotelLoginText.h"
#include "core/presentation/PanelText.h"
#include "core/presentation/RelativeDate.h"
#include "tests/support/LanguageGuard.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace carrowen;
using carrowen::testing::LanguageGuard;

namespace {
// Both languages of one text, produced by calling `make` once in each.
template <typename Make> auto inBoth(Make make) {
    // make is called twice, and the guard lives across both calls. en is computed before the
    // switch to Italian, so the pair holds English first and Italian second.
    LanguageGuard english(AppLanguage::english);
    auto en = make();
    AppLanguages::setCurrent(AppLanguage::italian);
    return std::pair(en, make());
}

// Accepts fractional seconds since the epoch; duration_cast truncates toward zero to Date's tick.
Date at(double secondsSinceEpoch) {
    return Date(std::chrono::duration_cast<Date::duration>(
        std::chrono::duration<double>(secondsSinceEpoch)));
}
} // namespace

TEST(HotelLoginText, LastsRoundsToHoursOrMinutes) {
    struct Case {
        double seconds;
        std::string english;
        std::string italian;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Below half an hour the text counts minutes, never fewer than 1, so 0 and 30 seconds both
    // give 1. 1799 s is 29.98 min, which rounds to 30 minutes; 1800 s rounds up to an hour.
    // Negative and NaN inputs fall back to the 1-minute text.
    const Case cases[] = {
        {30, "Here a sign-in lasts about 1 minutes.", "Qui l'accesso dura circa 1 minuti."},
        {0, "Here a sign-in lasts about 1 minutes.", "Qui l'accesso dura circa 1 minuti."},
        {1799, "Here a sign-in lasts about 30 minutes.", "Qui l'accesso dura circa 30 minuti."},
        // Halves round away from zero: half an hour is an hour, an hour and a half two.
        {1800, "Here a sign-in lasts about an hour.", "Qui l'accesso dura circa un'ora."},
        {3600, "Here a sign-in lasts about an hour.", "Qui l'accesso dura circa un'ora."},
        {5400, "Here a sign-in lasts about 2 hours.", "Qui l'accesso dura circa 2 ore."},
        {86400, "Here a sign-in lasts about 24 hours.", "Qui l'accesso dura circa 24 ore."},
        // A damaged record must not produce nonsense or overflow.
        {-7200, "Here a sign-in lasts about 1 minutes.", "Qui l'accesso dura circa 1 minuti."},
        {nan, "Here a sign-in lasts about 1 minutes.", "Qui l'accesso dura circa 1 minuti."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        auto [en, it] = inBoth([&] { return HotelLoginText::lasts(c.seconds); });
        EXPECT_EQ(en, c.english);
        EXPECT_EQ(it, c.italian);
    }
    // 1e300 seconds must still give some number of hours. Only the prefix and suffix are checked,
    // not the figure.
    auto [huge, _] = inBoth([] { return HotelLoginText::lasts(1e300); });
    EXPECT_TRUE(huge.starts_with("Here a sign-in lasts about ")) << huge;
    EXPECT_TRUE(huge.ends_with(" hours.")) << huge;
}

TEST(HotelLoginText, InfoAddsTheLengthWhenKnown) {
    const std::string english = "Many hotels ask you to accept their terms or enter your room "
                                "number, and ask again after some hours. Sign in from here: it "
                                "counts for every device on the router.";
    const std::string italian = "Molti hotel chiedono di accettare le condizioni o il numero di "
                                "camera, e dopo qualche ora lo richiedono. Accedi da qui: vale "
                                "per tutti i dispositivi sul router.";
    // A length of nullopt gives only the general text. 5400 s appends the same sentence that
    // lasts() produces for it.
    auto [en, it] = inBoth([] { return HotelLoginText::info(std::nullopt); });
    EXPECT_EQ(en, english);
    EXPECT_EQ(it, italian);
    auto [enLength, itLength] = inBoth([] { return HotelLoginText::info(5400.0); });
    EXPECT_EQ(enLength, english + " Here a sign-in lasts about 2 hours.");
    EXPECT_EQ(itLength, italian + " Qui l'accesso dura circa 2 ore.");
}

TEST(RelativeDate, PhrasesInBothLanguages) {
    struct Case {
        double secondsAgo;
        std::string english;
        std::string italian;
    };
    // Counts truncate, not round: 59.9 s gives 59 seconds, 150 s gives 2 minutes, 47 h gives 1
    // day, 8 days gives 1 week, 40 days gives 1 month and 100 days gives 3 months. Under one
    // second is "now", and negative ages read as "in …".
    const Case cases[] = {
        {0, "now", "adesso"},
        {0.4, "now", "adesso"},
        {1, "1 second ago", "1 secondo fa"},
        {59.9, "59 seconds ago", "59 secondi fa"},
        {60, "1 minute ago", "1 minuto fa"},
        {150, "2 minutes ago", "2 minuti fa"},
        {3600, "1 hour ago", "1 ora fa"},
        {5 * 3600 + 1800, "5 hours ago", "5 ore fa"},
        {86400, "1 day ago", "1 giorno fa"},
        {47 * 3600, "1 day ago", "1 giorno fa"},
        {172800, "2 days ago", "2 giorni fa"},
        {8 * 86400, "1 week ago", "1 settimana fa"},
        {20 * 86400, "2 weeks ago", "2 settimane fa"},
        {40 * 86400, "1 month ago", "1 mese fa"},
        {100 * 86400, "3 months ago", "3 mesi fa"},
        {400 * 86400, "1 year ago", "1 anno fa"},
        {800 * 86400, "2 years ago", "2 anni fa"},
        // A date ahead of the clock (another device's clock, a corrected time).
        {-7200, "in 2 hours", "tra 2 ore"},
        {-86400, "in 1 day", "tra 1 giorno"},
    };
    // A fixed instant keeps the phrases independent of the real clock.
    const Date now = at(1'700'000'000);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.secondsAgo);
        Date date = now - std::chrono::duration_cast<Date::duration>(
                              std::chrono::duration<double>(c.secondsAgo));
        auto [en, it] = inBoth([&] { return RelativeDate::phrase(date, now); });
        EXPECT_EQ(en, c.english);
        EXPECT_EQ(it, c.italian);
    }
    // Dates at the ends of the clock's range give a phrase, not an overflow.
    auto [far, _] = inBoth([] { return RelativeDate::phrase(Date::min(), Date::max()); });
    EXPECT_TRUE(far.ends_with(" years ago")) << far;
}

TEST(PanelText, StatusLineForRepeaterStates) {
    using State = RepeaterStatus::State;
    struct Case {
        State state;
        std::optional<std::string> ssid;
        std::optional<std::string> ip;
        std::string english;
        std::string italian;
    };
    // The IP is added only when present. Connected and online read the same when a name is known,
    // and without a name the state's own summary is used.
    const Case cases[] = {
        {State::connected, "Hotel Roma", "10.0.0.7", "Router online on «Hotel Roma» · IP 10.0.0.7.",
         "Router online su «Hotel Roma» · IP 10.0.0.7."},
        {State::online, "Hotel Roma", std::nullopt, "Router online on «Hotel Roma».",
         "Router online su «Hotel Roma»."},
        // Without a name the status's own summary is shown.
        {State::connected, std::nullopt, "10.0.0.7", "Connected.", "Collegato."},
        {State::connecting, "Hotel Roma", std::nullopt, "Connecting to «Hotel Roma».",
         "Si sta collegando a «Hotel Roma»."},
        {State::failed, "Hotel Roma", std::nullopt, "Can't connect to «Hotel Roma».",
         "Non riesce a collegarsi a «Hotel Roma»."},
        {State::idle, std::nullopt, std::nullopt, "No network connected.",
         "Nessuna rete collegata."},
    };
    for (const auto& c : cases) {
        RepeaterStatus status;
        status.state = c.state;
        status.ssid = c.ssid;
        status.ipAddress = c.ip;
        auto [en, it] = inBoth([&] { return PanelText::line(status); });
        EXPECT_EQ(en, c.english);
        EXPECT_EQ(it, c.italian);
    }
    // std::tie reuses en and it for the next pair.
    auto [en, it] = inBoth([] { return PanelText::notConfiguredLine(); });
    EXPECT_EQ(en, "Router not set up.");
    EXPECT_EQ(it, "Router da configurare.");
    std::tie(en, it) = inBoth([] { return PanelText::checkingLine(); });
    EXPECT_EQ(en, "Checking the router…");
    EXPECT_EQ(it, "Controllo il router…");
}

TEST(PanelText, UnreachableLineMentionsLastOnlineNetwork) {
    const std::string english =
        "The router is reached from its own Wi-Fi: Carrowen takes you there during the handoff.";
    const std::string italian =
        "Il router si raggiunge dal suo Wi-Fi: Carrowen ti ci porta durante il passaggio.";
    const Date now = at(1'700'000'000);
    // Fields as used below: network name, whether it was online, and when it was seen. 48 hours
    // before now gives "2 days ago".
    RouterSnapshot seen{"Agriturismo Le Vigne", true, now - std::chrono::hours(48)};

    auto [en, it] = inBoth([&] { return PanelText::unreachableLine(seen, now); });
    EXPECT_EQ(en, english + " Last time it was online on «Agriturismo Le Vigne», 2 days ago.");
    EXPECT_EQ(it, italian + " L'ultima volta era online su «Agriturismo Le Vigne», 2 giorni fa.");

    RouterSnapshot offline = seen;
    offline.online = false;
    RouterSnapshot nameless = seen;
    nameless.ssid.reset();
    // A missing snapshot, an offline one and a nameless one all drop the last-online sentence.
    for (const auto& snapshot :
         {std::optional<RouterSnapshot>(), std::optional(offline), std::optional(nameless)}) {
        std::tie(en, it) = inBoth([&] { return PanelText::unreachableLine(snapshot, now); });
        EXPECT_EQ(en, english);
        EXPECT_EQ(it, italian);
    }
}

TEST(PanelText, FailureTitles) {
    struct Case {
        CarrowenError error;
        std::string english;
        std::string italian;
    };
    // Several errors share one title. connectFailed is grouped with passwordNeeded, and
    // routerUnreachable, timeouts, lockout and rpc errors fall under "That didn't work".
    const Case cases[] = {
        {CarrowenError::passwordNeeded("H"), "Password needed", "Serve la password"},
        {CarrowenError::connectFailed("H"), "Password needed", "Serve la password"},
        {CarrowenError::leftRouterWiFi("R"), "Go back to the router's Wi-Fi",
         "Torna sul Wi-Fi del router"},
        {CarrowenError::joinRouterManually("R"), "Join the router's Wi-Fi",
         "Passa al Wi-Fi del router"},
        {CarrowenError::routerNotConfigured(), "Check the settings", "Controlla le impostazioni"},
        {CarrowenError::routerWiFiNotConfigured(), "Check the settings",
         "Controlla le impostazioni"},
        {CarrowenError::wrongRouterPassword(), "Check the settings", "Controlla le impostazioni"},
        {CarrowenError::travelmateMissing(), "The router needs setting up",
         "Il router va preparato"},
        {CarrowenError::asusNotInWISP(), "The router needs setting up", "Il router va preparato"},
        {CarrowenError::asusCaptcha(), "The router asks for a check",
         "Il router chiede una verifica"},
        {CarrowenError::locationDenied(), "Location needed", "Serve la posizione"},
        {CarrowenError::alreadyOnRouter("R"), "Nothing to hand over", "Niente da passare"},
        {CarrowenError::notOnWiFi(), "Nothing to hand over", "Niente da passare"},
        {CarrowenError::vpnUnavailable(), "Nothing to hand over", "Niente da passare"},
        {CarrowenError::vpnNotConfigured(), "Nothing to hand over", "Niente da passare"},
        {CarrowenError::cancelled(), "Nothing to hand over", "Niente da passare"},
        {CarrowenError::routerUnreachable("192.168.8.1"), "That didn't work",
         "Non ci sono riuscito"},
        {CarrowenError::connectTimedOut("H"), "That didn't work", "Non ci sono riuscito"},
        {CarrowenError::routerLocked(), "That didn't work", "Non ci sono riuscito"},
        {CarrowenError::rpc(-1, "x"), "That didn't work", "Non ci sono riuscito"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error.what());
        auto [en, it] = inBoth([&] { return PanelText::failureTitle(c.error); });
        EXPECT_EQ(en, c.english);
        EXPECT_EQ(it, c.italian);
    }
    auto [en, it] = inBoth([] { return PanelText::signInTitle(); });
    EXPECT_EQ(en, "Asks you to sign in");
    EXPECT_EQ(it, "Chiede l'accesso");
}

TEST(PanelText, RecoveryLabels) {
    using Recovery = CarrowenError::Recovery;
    struct Case {
        Recovery recovery;
        std::optional<std::string> english;
        std::optional<std::string> italian;
    };
    // Recovery::none gives no label at all (nullopt), not an empty string.
    const Case cases[] = {
        {Recovery::retry, "Try again", "Riprova"},
        {Recovery::enterPassword, "Enter the password…", "Inserisci la password…"},
        {Recovery::openSettings, "Settings", "Impostazioni"},
        {Recovery::openLocationSettings, "Allow access", "Consenti l'accesso"},
        {Recovery::none, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        auto [en, it] = inBoth([&] { return PanelText::recoveryLabel(c.recovery); });
        EXPECT_EQ(en, c.english);
        EXPECT_EQ(it, c.italian);
    }
}
