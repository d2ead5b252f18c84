// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace carrowen {

// Thrown when a text is not one JSON document within the reader's limits.
class JSONParseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Any JSON document, read loosely: routers send numbers as text, flags as "yes", ids as
// numbers. Every number is held as a double. Object member order is not kept.
class JSONValue {
public:
    using Array = std::vector<JSONValue>;
    using Object = std::map<std::string, JSONValue, std::less<>>;
    struct Null {
        bool operator==(const Null&) const = default;
    };

    enum class Kind { boolean, number, string, array, object, null };

    // Documents nested deeper than this are refused rather than read recursively.
    static constexpr int maxDepth = 256;
    // Texts larger than this are refused before parsing (16 MiB).
    static constexpr std::size_t maxTextSize = 16u * 1024u * 1024u;

    JSONValue() : value_(Null{}) {}
    JSONValue(std::nullptr_t) : value_(Null{}) {}
    JSONValue(bool value) : value_(value) {}
    JSONValue(double value) : value_(value) {}
    template <std::integral T>
    requires(!std::same_as<T, bool>) JSONValue(T value) : value_(static_cast<double>(value)) {}
    JSONValue(const char* value) : value_(std::string(value)) {}
    JSONValue(std::string value) : value_(std::move(value)) {}
    JSONValue(std::string_view value) : value_(std::string(value)) {}
    JSONValue(Array value) : value_(std::move(value)) {}
    JSONValue(Object value) : value_(std::move(value)) {}

    // Literals: JSONValue::object({{"a", 1}, {"b", "x"}}), JSONValue::array({1, true}).
    static JSONValue object(std::initializer_list<std::pair<const std::string, JSONValue>> members);
    static JSONValue array(std::initializer_list<JSONValue> elements);

    // Reads one JSON document. Throws JSONParseError for anything else, for nesting deeper
    // than maxDepth and for texts larger than maxTextSize.
    static JSONValue parse(std::string_view text);
    // Writes compact JSON; integral numbers below 1e15 in magnitude as integers.
    std::string serialized() const;

    Kind kind() const { return static_cast<Kind>(value_.index()); }
    bool isNull() const { return kind() == Kind::null; }

    // The member under key for an object; nothing (nullptr) for every other case.
    const JSONValue* operator[](std::string_view key) const;

    // Loose readings, exactly as routers need them:
    // asInt: bool 1/0; number truncated toward zero (nothing when not finite or out of
    //   range); text of an optionally signed decimal integer, nothing else allowed.
    std::optional<std::int64_t> asInt() const;
    // asString: the text; an integral number as its integer text, any other number as
    //   its shortest round-trip text; nothing for bool, array, object, null.
    std::optional<std::string> asString() const;
    // asBool: the bool; a number that is not zero; text "1", "true", "yes", "on" in any
    //   case is true and any other text false; nothing for array, object, null.
    std::optional<bool> asBool() const;
    const Array* asArray() const { return std::get_if<Array>(&value_); }
    const Object* asObject() const { return std::get_if<Object>(&value_); }

    // Raw payloads when the case itself matters.
    const double* ifNumber() const { return std::get_if<double>(&value_); }
    const std::string* ifString() const { return std::get_if<std::string>(&value_); }
    const bool* ifBool() const { return std::get_if<bool>(&value_); }

    // Mutable access for building documents.
    Object* mutableObject() { return std::get_if<Object>(&value_); }
    Array* mutableArray() { return std::get_if<Array>(&value_); }

    bool operator==(const JSONValue& other) const = default;

    // Whether every text and member name in the value is UTF-8, and whether every number
    // in it is finite: what a JSON text can carry unchanged.
    static bool allUTF8(const JSONValue& value);
    static bool allFinite(const JSONValue& value);

private:
    std::variant<bool, double, std::string, Array, Object, Null> value_;
};

// The value read with asString; empty when it is absent or has no text form.
std::string textOf(const JSONValue* value);

// A member read with asInt that fits an int; nothing when missing or out of range.
std::optional<int> intMember(const JSONValue& value, std::string_view key);

} // namespace carrowen
