// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/codec/JSONValue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace carrowen;

TEST(JSONValue, ParsesEveryKind) {
    // Parsing covers every kind: object, number, array, boolean, null and string.
    auto value = JSONValue::parse(R"({"a":1,"b":[true,null,"x"]})");
    // Numbers are held as doubles, so a parsed 1 equals 1.0.
    EXPECT_EQ(value,
              JSONValue::object({{"a", 1.0}, {"b", JSONValue::array({true, nullptr, "x"})}}));
    // Subscripting gives a pointer to the member, and ifNumber gives the number only when the
    // value is a number.
    EXPECT_EQ(*value["a"]->ifNumber(), 1.0);
}

TEST(JSONValue, WritesIntegralNumbersAsIntegers) {
    // Whole doubles are written without a fraction, up to 999999999999999; 1e15 switches to
    // exponent form. Other values keep their shortest form, such as 7.5 and 0.1.
    const std::pair<double, std::string> cases[] = {
        {7.0, "7"},
        {7.5, "7.5"},
        {-3.0, "-3"},
        {1e15, "1e+15"},
        {999999999999999.0, "999999999999999"},
        {0.1, "0.1"},
    };
    for (const auto& [number, text] : cases) {
        EXPECT_EQ(JSONValue(number).serialized(), text);
    }
    // Quotes inside strings are escaped, and the integer 1 is written as "1".
    EXPECT_EQ(JSONValue::object({{"id", 1}, {"s", "a\"b"}}).serialized(), R"({"id":1,"s":"a\"b"})");
}

TEST(JSONValue, LooseIntegerReading) {
    // Strings count only as a whole decimal with an optional sign: empty, inner space, a lone sign
    // and values past the int64 range give nullopt, while INT64_MIN just fits. Doubles are cut
    // toward zero (-3.9 → -3), true gives 1, and 1e300, null and arrays give nothing.
    const std::pair<JSONValue, std::optional<std::int64_t>> cases[] = {
        {JSONValue("42"), 42},
        {JSONValue("+42"), 42},
        {JSONValue("-0"), 0},
        {JSONValue(""), std::nullopt},
        {JSONValue("4 2"), std::nullopt},
        {JSONValue("99999999999999999999"), std::nullopt},
        {JSONValue("-9223372036854775808"), INT64_MIN},
        {JSONValue("+"), std::nullopt},
        {JSONValue(-3.9), -3},
        {JSONValue(true), 1},
        {JSONValue(1e300), std::nullopt},
        {JSONValue(nullptr), std::nullopt},
        {JSONValue::array({1}), std::nullopt},
    };
    for (const auto& [value, expected] : cases) {
        EXPECT_EQ(value.asInt(), expected) << value.serialized();
    }
}

TEST(JSONValue, LooseTextAndBooleanReading) {
    // asString writes numbers in full decimal, 1e20 included, but does not turn booleans into
    // text.
    EXPECT_EQ(JSONValue(3.0).asString(), "3");
    EXPECT_EQ(JSONValue(-12.0).asString(), "-12");
    EXPECT_EQ(JSONValue(0.1).asString(), "0.1");
    EXPECT_EQ(JSONValue(2.5).asString(), "2.5");
    EXPECT_EQ(JSONValue(true).asString(), std::nullopt);
    EXPECT_EQ(JSONValue(1e20).asString(), "100000000000000000000");

    // As a boolean, "YES" and "On" are true whatever their case, and any other word is false. 0
    // and -0 are false and any other number true, while null gives no answer.
    EXPECT_EQ(JSONValue("YES").asBool(), true);
    EXPECT_EQ(JSONValue("On").asBool(), true);
    EXPECT_EQ(JSONValue("enabled").asBool(), false);
    EXPECT_EQ(JSONValue(0.0).asBool(), false);
    EXPECT_EQ(JSONValue(-0.0).asBool(), false);
    EXPECT_EQ(JSONValue(2.0).asBool(), true);
    EXPECT_EQ(JSONValue(nullptr).asBool(), std::nullopt);
}

TEST(JSONValue, SubscriptOnNonObjectsGivesNothing) {
    // Subscripting a non-object or a missing key gives nullptr, never an exception.
    EXPECT_EQ(JSONValue::array({1, 2})["a"], nullptr);
    EXPECT_EQ(JSONValue("x")["a"], nullptr);
    EXPECT_EQ(JSONValue::object({{"a", 1}})["b"], nullptr);
}

TEST(JSONValue, RefusesHostileDocumentsWithoutCrashing) {
    // 100000 open brackets must fail with JSONParseError rather than crash, while nesting exactly
    // maxDepth deep still parses.
    std::string deep(100000, '[');
    EXPECT_THROW(JSONValue::parse(deep), JSONParseError);
    std::string nested =
        std::string(JSONValue::maxDepth, '[') + std::string(JSONValue::maxDepth, ']');
    EXPECT_NO_THROW(JSONValue::parse(nested));
    // A byte that is not valid UTF-8 inside a string is refused, like broken, non-JSON or empty
    // text, two values, text over maxTextSize and a number past the double range.
    EXPECT_THROW(JSONValue::parse("{\"a\":\"\xff\"}"), JSONParseError);
    EXPECT_THROW(JSONValue::parse("{"), JSONParseError);
    EXPECT_THROW(JSONValue::parse("<html>"), JSONParseError);
    EXPECT_THROW(JSONValue::parse(""), JSONParseError);
    EXPECT_THROW(JSONValue::parse("1 2"), JSONParseError);
    EXPECT_THROW(JSONValue::parse(std::string(JSONValue::maxTextSize + 1, ' ')), JSONParseError);
    EXPECT_THROW(JSONValue::parse("1e400"), JSONParseError);
    // An infinite value built directly has no integer or text form and is written as null.
    JSONValue infinite(HUGE_VAL);
    EXPECT_EQ(infinite.asInt(), std::nullopt);
    EXPECT_EQ(infinite.asString(), std::nullopt);
    EXPECT_EQ(infinite.serialized(), "null");
}

// Only white space may follow a document; a NUL byte ends nothing.
TEST(JSONValue, AnythingButWhiteSpaceAfterTheDocumentIsAnError) {
    using namespace std::string_literals;
    // The s suffix keeps each embedded NUL in the string's length, so the parser sees the bytes
    // after it; NULs inside a string literal are refused too.
    const std::string refused[] = {
        "123\0abc"s, "{\"a\":1}\0{\"b\":2}"s, "1\0"s,      "\0"s,
        "[1] \0"s,   "\"x\"\0\"y\""s,         "\"a\0b\""s, "{} x"s,
        "[1]]"s,
    };
    for (const auto& text : refused) {
        EXPECT_THROW(JSONValue::parse(text), JSONParseError) << testing::PrintToString(text);
    }
    // White space of all four kinds is allowed before and after the document.
    EXPECT_EQ(JSONValue::parse(" \t\r\n{\"a\":1} \t\r\n"), JSONValue::object({{"a", 1}}));
    EXPECT_EQ(JSONValue::parse("123"), JSONValue(123));
}
