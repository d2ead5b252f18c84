// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/credentials/WiFiCardText.h"

#include <gtest/gtest.h>

using namespace carrowen;

namespace {
std::string describe(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& line : lines) {
        out += "[" + line + "]";
    }
    return out;
}
} // namespace

TEST(WiFiCardText, FindsLabelledNameAndPassword) {
    struct Case {
        std::vector<std::string> lines;
        std::optional<std::string> ssid;
        std::optional<std::string> password;
    };
    const Case cases[] = {
        // A label alone on a line takes the next line as its value.
        {{"WiFi: Hotel Roma", "Password", "bella2024"}, "Hotel Roma", "bella2024"},
        {{"  WiFi: Hotel Roma  ", "", "Password:", "  bella2024  "}, "Hotel Roma", "bella2024"},
        // The name stops where the password label begins.
        {{"SSID: Hotel Roma Password: bella2024"}, "Hotel Roma", "bella2024"},
        {{"SSID: Hotel Roma | PW: x1"}, "Hotel Roma", "x1"},
        // Password labels that contain network words.
        {{"Network key: abc123", "SSID: Home"}, "Home", "abc123"},
        {{"Wi-Fi password: abc123"}, std::nullopt, "abc123"},
        {{"WPA key = k3y"}, std::nullopt, "k3y"},
        // Surrounding marks go: quotes, separators, trailing commas and semicolons.
        {{"Pass = «sole mio»;"}, std::nullopt, "sole mio"},
        {{"SSID: \"Lobby\", password: 'x y z';"}, "Lobby", "x y z"},
        {{"Nome rete: – Albergo Sole", "Chiave：“abc”"}, "Albergo Sole", "abc"},
        // Letter case of values is kept; labels match in any case, accents included.
        {{"NETZWERK: MiXeD", "CLÉ: SeCrEt"}, "MiXeD", "SeCrEt"},
        {{"Nom du réseau: Chez Nous", "Mot de passe: bonjour"}, "Chez Nous", "bonjour"},
        {{"Contraseña: hola", "Nombre de red: Casa"}, "Casa", "hola"},
        // An accent typed as a separate combining mark is the same letter as the composed one.
        {{"Cle\xCC\x81: s3cret", "Nom du re\xCC\x81seau: Chez Nous"}, "Chez Nous", "s3cret"},
        // The first of each wins.
        {{"SSID: A", "SSID: B", "Password: 1", "Password: 2"}, "A", "1"},
        // A label at the end of the last line has nothing to give.
        {{"SSID: Hotel", "Password:"}, "Hotel", std::nullopt},
        // A label alone does not take a next line that has labels of its own.
        {{"Password:", "SSID: Hotel"}, "Hotel", std::nullopt},
        // Words that merely contain labels are not labels.
        {{"Use the compass: north", "networking: fun", "Keynote: 9am"}, std::nullopt, std::nullopt},
        {{"Bypass: no"}, std::nullopt, std::nullopt},
        {{}, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(describe(c.lines));
        auto result = WiFiCardText::parse(c.lines, {});
        EXPECT_EQ(result.ssid, c.ssid);
        EXPECT_EQ(result.password, c.password);
    }
}

TEST(WiFiCardText, CorrectsTheNameToTheNetworkInRange) {
    struct Case {
        std::vector<std::string> lines;
        std::vector<std::string> nearby;
        std::optional<std::string> ssid;
    };
    const Case cases[] = {
        // Same fold: 0 for O, _ lost.
        {{"SSID: H0TEL_R0MA"}, {"Other", "Hotel Roma"}, "Hotel Roma"},
        {{"SSID: Ca5a-8l2"}, {"Casa Blz"}, "Casa Blz"},
        // Eight folded characters allow a distance of two.
        {{"SSID: Hotel Rma"}, {"Other", "Hotel Roma"}, "Hotel Roma"},
        {{"SSID: Hotel Rxxxa"}, {"Hotel Roma"}, "Hotel Rxxxa"},
        // Four allow one: far from "Cafe Roma", the name read stays.
        {{"SSID: Cafe"}, {"Cafe Roma"}, "Cafe"},
        // Both at distance one (1 folds to l, 2 to z): the earlier candidate wins.
        {{"SSID: Cafe"}, {"Cafe 1", "Cafe 2"}, "Cafe 1"},
        // Short names tolerate nothing.
        {{"SSID: Bar"}, {"Baz"}, "Bar"},
        // No label: a line that is the name of a network in range, up to folding.
        {{"Welcome to", "HOTEL ROMA", "Pass: x"}, {"Cafe", "Hotel Roma"}, "Hotel Roma"},
        {{"Welcome", "Enjoy your stay"}, {"Hotel Roma"}, std::nullopt},
        // Letter case and accents fold in every script, however the accent was typed.
        {{"KHÁCH SẠN HOA"}, {"Khách Sạn Hoa"}, "Khách Sạn Hoa"},
        {{"ΞΕΝΟΔΟΧΕΊΟ ΆΛΦΑ"}, {"Ξενοδοχείο Άλφα"}, "Ξενοδοχείο Άλφα"},
        {{"Cafe\xCC\x81 Roma"}, {"Café Roma"}, "Café Roma"},
        // Unlabelled lines must match exactly after folding, not merely be close.
        {{"Hotel Rma"}, {"Hotel Roma"}, std::nullopt},
        {{"..."}, {"..."}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(describe(c.lines) + " near " + describe(c.nearby));
        EXPECT_EQ(WiFiCardText::parse(c.lines, c.nearby).ssid, c.ssid);
    }
}

TEST(WiFiCardText, PasswordSurvivesEitherNameOutcome) {
    auto result = WiFiCardText::parse({"Nothing here", "Password: sesamo9"}, {"Hotel Roma"});
    EXPECT_FALSE(result.ssid);
    EXPECT_EQ(result.password, "sesamo9");
}

TEST(WiFiCardText, ResultCompletenessAndCode) {
    WiFiCardText::Result both{"Hotel", "pw"};
    EXPECT_TRUE(both.isComplete());
    ASSERT_TRUE(both.code());
    EXPECT_EQ(*both.code(), (WiFiQRCode{"Hotel", "pw", CurrentNetwork::Security::secured, false}));

    WiFiCardText::Result nameOnly{"Lobby", std::nullopt};
    EXPECT_FALSE(nameOnly.isComplete());
    ASSERT_TRUE(nameOnly.code());
    EXPECT_EQ(nameOnly.code()->security, CurrentNetwork::Security::open);
    EXPECT_FALSE(nameOnly.code()->password);

    WiFiCardText::Result passwordOnly{std::nullopt, "pw"};
    EXPECT_FALSE(passwordOnly.isComplete());
    EXPECT_FALSE(passwordOnly.code());
}
