// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/text/Text.h"
#include "core/text/UTF8.h"

#include <gtest/gtest.h>

using namespace carrowen;

// Each case pairs an input with its expected trim: ASCII and Unicode white space at the ends go,
// white space inside stays, and bytes that are not valid UTF-8 are kept as they are.
TEST(Text, TrimmingTakesEveryUnicodeWhiteSpaceFromTheEnds) {
    struct Case {
        std::string text;
        std::string trimmed;
    };
    const Case cases[] = {
        {" \t\r\n\v\fHotel Roma \n", "Hotel Roma"},
        {"Hotel\u00A0", "Hotel"},                         // no-break space
        {"Hotel\u2028", "Hotel"},                         // line separator
        {"\u2029\u3000\u1680Hotel\u0085\u205F", "Hotel"}, // and their kin
        {"Hotel\u00A0Roma", "Hotel\u00A0Roma"},           // inside, space stays
        {"Hotel\u200B", "Hotel\u200B"},                   // zero width: no white space
        {"\u00A0\u2028 ", ""},
        {"", ""},
        // Bytes that are not UTF-8 are never white space and never cut.
        {"Hotel\xC2", "Hotel\xC2"},
        {"\xA0Hotel\xA0", "\xA0Hotel\xA0"},
        {"Hotel\xE2\x80\xA8\xA8", "Hotel\xE2\x80\xA8\xA8"},
        {"Café \xF0\x9F\x8D\xB7\u00A0", "Café \xF0\x9F\x8D\xB7"},
    };
    // The input is streamed into the message so a failing case names itself.
    for (const auto& c : cases) {
        EXPECT_EQ(trimmed(c.text), c.trimmed) << c.text;
    }
}

// Only the ASCII letters change case; multi-byte letters such as é and İ keep their bytes, which
// is also why "É" and "é" do not compare equal.
TEST(Text, ASCIICaseLeavesEveryOtherByteAlone) {
    EXPECT_EQ(asciiUppercased("wpa2-psk é i"), "WPA2-PSK é I");
    EXPECT_EQ(asciiLowercased("Location: İ"), "location: İ");
    EXPECT_TRUE(equalsIgnoringASCIICase("Content-Type", "content-TYPE"));
    EXPECT_FALSE(equalsIgnoringASCIICase("É", "é"));
    EXPECT_FALSE(equalsIgnoringASCIICase("Type", "Types"));
    EXPECT_TRUE(startsWithIgnoringASCIICase("LOCATION: /x", "location:"));
    EXPECT_FALSE(startsWithIgnoringASCIICase("Loc", "location:"));
    EXPECT_TRUE(containsIgnoringASCIICase("<p>SUCCESS</p>", "success"));
    EXPECT_FALSE(containsIgnoringASCIICase("succes", "success"));
}

// Each byte of an invalid sequence becomes its own U+FFFD, so an overlong two-byte "/" yields two
// replacement characters and a cut-short three-byte sequence yields one per byte present.
TEST(UTF8, InvalidSequencesAreRepairedBytePerByte) {
    struct Case {
        std::string bytes;
        bool valid;
        std::string repaired;
    };
    const std::string fffd = "\uFFFD";
    // "\xFF" and "a" are separate literals so the hex escape does not take the 'a' as another
    // digit; the NUL case is built with its length so the NUL stays in the string.
    const Case cases[] = {
        {"Caffè ☕ 🍷", true, "Caffè ☕ 🍷"},
        {"\xC0\xAF", false, fffd + fffd},                       // overlong "/"
        {"\xE0\x80\xAF", false, fffd + fffd + fffd},            // overlong, three bytes
        {"\xED\xA0\x80", false, fffd + fffd + fffd},            // a surrogate
        {"\xF4\x90\x80\x80", false, fffd + fffd + fffd + fffd}, // past U+10FFFF
        {"ok\xE2\x82", false, "ok" + fffd + fffd},              // cut short
        {"\xFF"
         "a",
         false, fffd + "a"},
        {std::string("a\0b", 3), true, std::string("a\0b", 3)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(UTF8::isValid(c.bytes), c.valid) << c.bytes;
        EXPECT_EQ(UTF8::repaired(c.bytes), c.repaired) << c.bytes;
    }
    // `codePointAt` decodes at a byte offset; offset 1 of "è" lands on a continuation byte and
    // gives -1.
    EXPECT_EQ(UTF8::codePointAt("\xF0\x9F\x8D\xB7", 0), U'\U0001F377');
    EXPECT_EQ(UTF8::codePointAt("\xC3\xA8", 1), static_cast<char32_t>(-1));
}
