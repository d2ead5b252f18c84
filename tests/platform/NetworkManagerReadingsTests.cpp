// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/platform/NetworkManagerReadings.h"
#include "core/records/AppLanguage.h"
#include "tests/support/LanguageGuard.h"
#include "tests/support/MockNetworkManager.h"

#include <gtest/gtest.h>

using namespace carrowen;
using namespace carrowen::platform;
using carrowen::testing::MockNetworkManager;
using Security = CurrentNetwork::Security;

namespace {
// Each test gets a LanguageGuard built with AppLanguage::english, and the English expectations
// below rely on that language being current when the test starts.
class Readings : public ::testing::Test {
    carrowen::testing::LanguageGuard language_{AppLanguage::english};
};
} // namespace

TEST_F(Readings, SecurityFromTheAccessPointFlags) {
    // One row per access point: the privacy flags, WPA and RSN words passed to security(), and the
    // class expected, with `what` naming the row in a failure.
    struct Case {
        const char* what;
        unsigned flags, wpa, rsn;
        Security expected;
    };
    // By these rows, the privacy flag alone ("WEP") already reads as secured, OWE rows read as
    // open with or without the privacy flag, and an RSN word that has bits set but none of the
    // key-management values ("ciphers without key management") reads as unknown rather than open
    // or secured.
    const Case cases[] = {
        {"no privacy", 0, 0, 0, Security::open},
        {"OWE", MockNetworkManager::privacy, 0, MockNetworkManager::owe, Security::open},
        {"OWE transition", 0, 0, MockNetworkManager::oweTransition, Security::open},
        {"WPA2 PSK", MockNetworkManager::privacy, 0, MockNetworkManager::wpa2PSK,
         Security::secured},
        {"WPA1 PSK", MockNetworkManager::privacy, 0x144, 0, Security::secured},
        {"WPA3 SAE", MockNetworkManager::privacy, 0, MockNetworkManager::wpa3SAE,
         Security::secured},
        {"SAE beside OWE", MockNetworkManager::privacy, 0, 0x400 | 0x800, Security::secured},
        {"802.1X", MockNetworkManager::privacy, 0, MockNetworkManager::enterprise,
         Security::secured},
        {"Suite B", MockNetworkManager::privacy, 0, 0x2000, Security::secured},
        {"WEP", MockNetworkManager::privacy, 0, 0, Security::secured},
        {"ciphers without key management", 0, 0, 0x88, Security::unknown},
    };
    for (const auto& c : cases) {
        // Streaming `c.what` makes a failing row name itself instead of showing only the two enum
        // values.
        EXPECT_EQ(NetworkManagerReadings::security(c.flags, c.wpa, c.rsn), c.expected) << c.what;
    }
}

TEST_F(Readings, BandFromTheFrequencyInBothLanguages) {
    struct Case {
        unsigned mhz;
        std::optional<std::string> english, italian;
    };
    // The rows test both ends of each band: 2484 still reads 2.4 GHz, 5885 still reads 5 GHz, 5955
    // and 7115 read 6 GHz, while 0 and 60480 fall outside every band and give nullopt in both
    // languages.
    const Case cases[] = {
        {2412, "2.4 GHz", "2,4 GHz"},    {2484, "2.4 GHz", "2,4 GHz"},
        {5180, "5 GHz", "5 GHz"},        {5885, "5 GHz", "5 GHz"},
        {5955, "6 GHz", "6 GHz"},        {7115, "6 GHz", "6 GHz"},
        {0, std::nullopt, std::nullopt}, {60480, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NetworkManagerReadings::band(c.mhz), c.english) << c.mhz;
        // Italian writes the decimal comma, so 2412 MHz reads "2,4 GHz" here against "2.4 GHz" in
        // English; the 5 and 6 GHz labels read the same in both.
        AppLanguages::setCurrent(AppLanguage::italian);
        EXPECT_EQ(NetworkManagerReadings::band(c.mhz), c.italian) << c.mhz;
        // English is set again before the next row, whose first expectation is the English label.
        AppLanguages::setCurrent(AppLanguage::english);
    }
}

TEST_F(Readings, SignalUndoesNetworkManagersPercentage) {
    // NetworkManager maps -100 dBm → 0 % and -40 dBm → 100 %, linearly.
    const std::pair<unsigned, int> cases[] = {{0, -100}, {100, -40}, {50, -70},
                                              {75, -55}, {33, -80},  {255, -40}};
    // dBm() inverts that line as -100 + strength × 60 / 100: 50 gives -70, 75 gives -55, 33 gives
    // -80.2, which reads -80, and 255, beyond 100, still gives -40.
    for (const auto& [strength, dBm] : cases) {
        EXPECT_EQ(NetworkManagerReadings::dBm(strength), dBm) << strength;
    }
}

TEST_F(Readings, FailureReasonsTheUserUnderstands) {
    // These rows map join failure codes to text: 7 is the wrong-password reason, 11 the time-out,
    // and 0, like any code without its own text here, the generic "unknown error.".
    EXPECT_EQ(NetworkManagerReadings::joinFailureReason(7), "the password is missing or wrong.");
    EXPECT_EQ(NetworkManagerReadings::joinFailureReason(11), "the network did not answer in time.");
    EXPECT_EQ(NetworkManagerReadings::joinFailureReason(0), "unknown error.");
    // Code 53 is the one the join code reports as a network out of range; 7 is a password failure
    // and must not count.
    EXPECT_TRUE(NetworkManagerReadings::meansNotInRange(53));
    EXPECT_FALSE(NetworkManagerReadings::meansNotInRange(7));
    // The Italian switch is not undone here, so the two checks after it see Italian text,
    // including the text for having no Wi-Fi device.
    AppLanguages::setCurrent(AppLanguage::italian);
    EXPECT_EQ(NetworkManagerReadings::joinFailureReason(0), "errore sconosciuto.");
    EXPECT_EQ(NetworkManagerReadings::noWiFiReason(), "questo Mac non ha il Wi-Fi.");
}
