// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/credentials/WiFiQRCode.h"
#include "core/records/HandoffTarget.h"
#include "tests/support/LanguageGuard.h"

#include <gtest/gtest.h>

using namespace carrowen;
using carrowen::testing::LanguageGuard;
using Security = CurrentNetwork::Security;

namespace {
std::string describe(const std::optional<std::string>& text) {
    return text ? "\"" + *text + "\"" : "(none)";
}
} // namespace

TEST(WiFiQRCode, ReadsTheFieldsOfValidCodes) {
    struct Case {
        std::string text;
        std::string ssid;
        std::optional<std::string> password;
        Security security;
        bool hidden = false;
    };
    const Case cases[] = {
        {"WIFI:S:Home;T:WPA;P:s3cret pass;;", "Home", "s3cret pass", Security::secured},
        // Lower-case prefix and keys, password before the name, no type.
        {"wifi:p:s3cret;s:Cafe;", "Cafe", "s3cret", Security::secured},
        {"WIFI:S:Lobby;T:nopass;;", "Lobby", std::nullopt, Security::open},
        {"WIFI:S:Lobby;;", "Lobby", std::nullopt, Security::open},
        {"WIFI:S:Lobby", "Lobby", std::nullopt, Security::open},
        {"WIFI:S:Lobby;T:None;P:x;;", "Lobby", "x", Security::open},
        {"WIFI:S:Lobby;T:OPEN;;", "Lobby", std::nullopt, Security::open},
        // A type other than the open ones means a password is needed even if none is given.
        {"WIFI:T:WPA;S:Net;;", "Net", std::nullopt, Security::secured},
        {"WIFI:S:Net;T:WEP;P:x;;", "Net", "x", Security::secured},
        {"WIFI:S:Net;T:sae;P:x;;", "Net", "x", Security::secured},
        {"WIFI:S:Net;P:;;", "Net", std::nullopt, Security::open},
        // Escapes keep ; : , " and \ literal, in the name and in the password.
        {R"(WIFI:S:My\;Net;;)", "My;Net", std::nullopt, Security::open},
        {R"(WIFI:S:a\:b\,c\"d\\e;P:p\;w\\d\:;;)", R"(a:b,c"d\e)", R"(p;w\d:)", Security::secured},
        // Only the first colon separates key and value.
        {"WIFI:S:Net;P:a:b:c;;", "Net", "a:b:c", Security::secured},
        // Quotes around a value go; an escaped quote at an end stays.
        {R"(WIFI:S:"Quoted";;)", "Quoted", std::nullopt, Security::open},
        {R"(WIFI:S:\"Quoted\";;)", R"("Quoted")", std::nullopt, Security::open},
        {R"(WIFI:S:"Half\";;)", R"("Half")", std::nullopt, Security::open},
        {R"(WIFI:S:";;)", R"(")", std::nullopt, Security::open},
        {R"(WIFI:S:x;P:"";;)", "x", std::nullopt, Security::open},
        // The first occurrence of a key counts; keys are trimmed, values are not.
        {"WIFI:S:A;S:B;;", "A", std::nullopt, Security::open},
        {"WIFI: s :Net;;", "Net", std::nullopt, Security::open},
        {"WIFI:S: Net ;;", " Net ", std::nullopt, Security::open},
        {"  \n WIFI:S:Net;X:ignored;P:pw;; \r\n", "Net", "pw", Security::secured},
        // A backslash at the very end is dropped.
        {"WIFI:S:Net\\", "Net", std::nullopt, Security::open},
        // Accented letters, emoji and decomposed accents are whole characters: an escape
        // takes the whole "é" and a quote carrying an accent is no quote.
        {"WIFI:S:Café ☕ 🇮🇹;P:pässwörd;;", "Café ☕ 🇮🇹", "pässwörd", Security::secured},
        {"WIFI:S:Caf\\e\xCC\x81;;", "Cafe\xCC\x81", std::nullopt, Security::open},
        {"WIFI:S:\"x\"\xCC\x81;;", "\"x\"\xCC\x81", std::nullopt, Security::open},
        // Bytes that are not UTF-8 are kept as they are, not dropped or crashed on.
        {"WIFI:S:\xFF\xFEnet;;", "\xFF\xFEnet", std::nullopt, Security::open},
        {"WIFI:S:x;H:true;;", "x", std::nullopt, Security::open, true},
        {"WIFI:S:x;H:1;;", "x", std::nullopt, Security::open, true},
        {"WIFI:S:x;h:YES;;", "x", std::nullopt, Security::open, true},
        {"WIFI:S:x;H:hidden;;", "x", std::nullopt, Security::open, true},
        {"WIFI:S:x;H:false;;", "x", std::nullopt, Security::open, false},
        {"WIFI:S:x;H:maybe;;", "x", std::nullopt, Security::open, false},
        {"WIFI:S:x;H: true;;", "x", std::nullopt, Security::open, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        WiFiQRCode code = WiFiQRCode::parse(c.text);
        EXPECT_EQ(code.ssid, c.ssid);
        EXPECT_EQ(code.password, c.password) << describe(code.password);
        EXPECT_EQ(code.security, c.security);
        EXPECT_EQ(code.isHidden, c.hidden);
    }
}

TEST(WiFiQRCode, RefusesCodesTheRouterCannotUse) {
    using Kind = WiFiQRCode::ParseError::Kind;
    struct Case {
        std::string text;
        Kind kind;
        std::string ssid = {};
    };
    const Case cases[] = {
        {"WIFI:S:Corp;T:WPA2-EAP;E:PEAP;I:user;;", Kind::enterprise, "Corp"},
        {"WIFI:S:Corp;T:eap;;", Kind::enterprise, "Corp"},
        {"WIFI:S:Corp;T:WPA;E:;;", Kind::enterprise, "Corp"},
        {"WIFI:S:Corp;I:someone;P:x;;", Kind::enterprise, "Corp"},
        {"WIFI:T:WPA;P:secret;;", Kind::missingSSID},
        {"WIFI:S:;T:WPA;P:secret;;", Kind::missingSSID},
        {"WIFI:T:WPA2-EAP;;", Kind::missingSSID},
        {"WIFI:", Kind::missingSSID},
        {"https://example.com/wifi", Kind::notWiFi},
        {"plain words", Kind::notWiFi},
        {"", Kind::notWiFi},
        {"WIFI", Kind::notWiFi},
        {"WIF:S:x;;", Kind::notWiFi},
        {"MECARD:N:Someone;;", Kind::notWiFi},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            WiFiQRCode::parse(c.text);
            ADD_FAILURE() << "accepted";
        } catch (const WiFiQRCode::ParseError& error) {
            EXPECT_EQ(error.kind(), c.kind);
            EXPECT_EQ(error.ssid(), c.ssid);
        }
    }
}

TEST(WiFiQRCode, ErrorMessagesInBothLanguages) {
    auto enterprise = WiFiQRCode::ParseError::enterprise("Corp");
    {
        LanguageGuard english(AppLanguage::english);
        EXPECT_EQ(enterprise.message(),
                  "«Corp» asks for a username and certificate (WPA Enterprise): the router "
                  "can't join it from a QR code.");
        EXPECT_EQ(WiFiQRCode::ParseError::notWiFi().message(),
                  "This QR code doesn't hold a Wi-Fi network.");
        EXPECT_EQ(WiFiQRCode::ParseError::missingSSID().message(),
                  "The QR code is missing the network's name.");
    }
    LanguageGuard italian(AppLanguage::italian);
    EXPECT_EQ(enterprise.message(),
              "«Corp» chiede nome utente e certificato (WPA Enterprise): il router non può "
              "collegarsi da un QR.");
    EXPECT_EQ(WiFiQRCode::ParseError::notWiFi().message(),
              "Questo QR non contiene una rete Wi-Fi.");
    EXPECT_EQ(WiFiQRCode::ParseError::missingSSID().message(), "Nel QR manca il nome della rete.");
    // what() stays English whatever the language, for developers.
    EXPECT_STREQ(WiFiQRCode::ParseError::notWiFi().what(),
                 "This QR code doesn't hold a Wi-Fi network.");
}

TEST(WiFiQRCode, TargetCarriesNetworkButNotHiddenFlagOrMAC) {
    auto code = WiFiQRCode::parse("WIFI:S:Home;T:WPA;P:pw;H:true;;");
    HandoffTarget target = code.target();
    EXPECT_EQ(target.ssid, "Home");
    EXPECT_EQ(target.password, "pw");
    EXPECT_EQ(target.security, Security::secured);
    EXPECT_FALSE(target.clonedMAC.has_value());

    auto open = WiFiQRCode::parse("WIFI:S:Lobby;;").target();
    EXPECT_EQ(open.security, Security::open);
    EXPECT_FALSE(open.password.has_value());
}
