// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/codec/JSONValue.h"

#include "core/text/UTF8.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <limits>

namespace carrowen {

namespace {

// Builds JSONValue directly from the parser's events, so that a hostile document is
// refused at maxDepth before anything recursive happens.
class Builder : public nlohmann::json_sax<nlohmann::json> {
public:
    // Each scalar event goes through add into the innermost open container, or becomes the root;
    // returning true lets the parse go on.
    bool null() override { return add(JSONValue()); }
    bool boolean(bool value) override { return add(JSONValue(value)); }
    bool number_integer(number_integer_t value) override { return add(JSONValue(value)); }
    bool number_unsigned(number_unsigned_t value) override { return add(JSONValue(value)); }
    // The source text of the number is not used; only its double value is kept.
    bool number_float(number_float_t value, const string_t&) override {
        return add(JSONValue(static_cast<double>(value)));
    }
    bool string(string_t& value) override { return add(JSONValue(std::move(value))); }
    bool binary(binary_t&) override { return fail("binary values are not JSON"); }
    bool start_object(std::size_t) override { return open(JSONValue::Object{}); }
    // A member name waits in the slot of its object until the next value event, which add stores
    // under it.
    bool key(string_t& value) override {
        keys_.back() = std::move(value);
        return true;
    }
    bool end_object() override { return close(); }
    bool start_array(std::size_t) override { return open(JSONValue::Array{}); }
    bool end_array() override { return close(); }
    bool parse_error(std::size_t, const std::string&,
                     const nlohmann::detail::exception& error) override {
        return fail(error.what());
    }

    // The outcome of sax_parse is not looked at, so this is where a failure comes out, as the
    // first message recorded.
    JSONValue result() {
        if (!error_.empty()) {
            throw JSONParseError(error_);
        }
        return std::move(root_);
    }

private:
    // stack_ holds the open containers, so its size is the current depth: with maxDepth 2, "[[1]]"
    // parses but "[[[1]]]" fails when the third array opens. keys_ grows in step so each container
    // has a name slot.
    bool open(JSONValue container) {
        if (stack_.size() >= static_cast<std::size_t>(JSONValue::maxDepth)) {
            return fail("JSON nested deeper than " + std::to_string(JSONValue::maxDepth));
        }
        stack_.push_back(std::move(container));
        keys_.emplace_back();
        return true;
    }

    // A finished container is popped with its name slot and then added like a scalar, into its
    // parent or as the root.
    bool close() {
        JSONValue done = std::move(stack_.back());
        stack_.pop_back();
        keys_.pop_back();
        return add(std::move(done));
    }

    // A repeated member name replaces the earlier value, so the last one wins; the name slot is
    // ignored inside arrays.
    bool add(JSONValue value) {
        if (stack_.empty()) {
            root_ = std::move(value);
        } else if (auto* array = stack_.back().mutableArray()) {
            array->push_back(std::move(value));
        } else if (auto* object = stack_.back().mutableObject()) {
            object->insert_or_assign(keys_.back(), std::move(value));
        }
        return true;
    }

    // Returning false stops the parser; only the first message is kept, so a later parse_error
    // does not replace a depth message.
    bool fail(std::string message) {
        if (error_.empty()) {
            error_ = std::move(message);
        }
        return false;
    }

    std::vector<JSONValue> stack_;
    std::vector<std::string> keys_;
    JSONValue root_;
    std::string error_;
};

// The isfinite test matters: trunc of an infinity equals it, so infinities would otherwise count
// as integral.
bool isIntegral(double value) {
    return std::isfinite(value) && std::trunc(value) == value;
}

// 2^63 as a double: the first value that no longer fits a signed 64-bit integer.
constexpr double int64Limit = 9223372036854775808.0;

// Without a format, to_chars gives the shortest text that reads back as the same double, such as
// 0.1 as "0.1"; an error gives an empty string.
std::string shortestText(double value) {
    char buffer[64];
    auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return error == std::errc() ? std::string(buffer, end) : std::string();
}

// Inside ±2^63 the value converts exactly to an integer; beyond it fixed notation with no decimals
// is used, 1e20 giving "100000000000000000000". The 400-byte buffer fits the 309 digits of the
// largest double.
std::string integralText(double value) {
    if (value > -int64Limit && value < int64Limit) {
        return std::to_string(static_cast<std::int64_t>(value));
    }
    char buffer[400];
    auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 0);
    return error == std::errc() ? std::string(buffer, end) : std::string();
}

void write(const JSONValue& value, std::string& out) {
    switch (value.kind()) {
    case JSONValue::Kind::null:
        out += "null";
        return;
    case JSONValue::Kind::boolean:
        out += *value.ifBool() ? "true" : "false";
        return;
    // Whole numbers below 1e15 are written as integers, 3.0 as "3"; larger ones take the shortest
    // form, 1e20 as "1e+20".
    case JSONValue::Kind::number: {
        double number = *value.ifNumber();
        if (!std::isfinite(number)) {
            out += "null"; // JSON has no spelling for these
        } else if (isIntegral(number) && std::fabs(number) < 1e15) {
            out += std::to_string(static_cast<std::int64_t>(number));
        } else {
            out += shortestText(number);
        }
        return;
    }
    case JSONValue::Kind::string:
        // Written through nlohmann for its escaping; the replace handler writes bytes that are not
        // UTF-8 as U+FFFD instead of throwing, and ASCII-only escaping is off so other characters
        // stay as they are.
        out += nlohmann::json(*value.ifString())
                   .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        return;
    case JSONValue::Kind::array: {
        out += '[';
        bool first = true;
        for (const auto& element : *value.asArray()) {
            if (!first) {
                out += ',';
            }
            first = false;
            write(element, out);
        }
        out += ']';
        return;
    }
    case JSONValue::Kind::object: {
        out += '{';
        bool first = true;
        for (const auto& [key, member] : *value.asObject()) {
            if (!first) {
                out += ',';
            }
            first = false;
            // Member names go through the string case so they get the same escaping and repair as
            // values; members follow the object's own iteration order.
            write(JSONValue(key), out);
            out += ':';
            write(member, out);
        }
        out += '}';
        return;
    }
    }
}

} // namespace

JSONValue
JSONValue::object(std::initializer_list<std::pair<const std::string, JSONValue>> members) {
    return JSONValue(Object(members.begin(), members.end()));
}

JSONValue JSONValue::array(std::initializer_list<JSONValue> elements) {
    return JSONValue(Array(elements));
}

// The size is checked before any byte is read, so an oversized text costs nothing to refuse.
JSONValue JSONValue::parse(std::string_view text) {
    if (text.size() > maxTextSize) {
        throw JSONParseError("JSON text larger than " + std::to_string(maxTextSize) + " bytes");
    }
    // A NUL byte is never part of a JSON text (in a string it must be escaped, between
    // tokens only white space may stand), but the lexer takes it for the end of the input
    // and would accept whatever follows it unread.
    if (text.find('\0') != std::string_view::npos) {
        throw JSONParseError("JSON text contains a NUL byte");
    }
    Builder builder;
    // The return value is ignored: a failing event stops the parse and leaves its message in the
    // builder.
    nlohmann::json::sax_parse(text.begin(), text.end(), &builder);
    return builder.result();
}

namespace {
// Whether `accept` holds for every scalar and member name, visited without recursion so that
// a deep value cannot exhaust the stack.
template <class Scalar, class Name>
bool everyPart(const JSONValue& root, const Scalar& scalar, const Name& name) {
    // An explicit stack replaces recursion; visiting order does not matter since only a yes or no
    // is wanted, and the first failing part ends the walk.
    std::vector<const JSONValue*> pending{&root};
    while (!pending.empty()) {
        const JSONValue* value = pending.back();
        pending.pop_back();
        if (const auto* array = value->asArray()) {
            for (const auto& element : *array) {
                pending.push_back(&element);
            }
        } else if (const auto* object = value->asObject()) {
            for (const auto& [key, member] : *object) {
                if (!name(key)) {
                    return false;
                }
                pending.push_back(&member);
            }
        } else if (!scalar(*value)) {
            return false;
        }
    }
    return true;
}
} // namespace

bool JSONValue::allUTF8(const JSONValue& value) {
    return everyPart(
        value,
        [](const JSONValue& scalar) {
            const std::string* text = scalar.ifString();
            return text == nullptr || UTF8::isValid(*text);
        },
        [](const std::string& key) { return UTF8::isValid(key); });
}

bool JSONValue::allFinite(const JSONValue& value) {
    return everyPart(
        value,
        [](const JSONValue& scalar) {
            const double* number = scalar.ifNumber();
            return number == nullptr || std::isfinite(*number);
        },
        [](const std::string&) { return true; });
}

std::string JSONValue::serialized() const {
    std::string out;
    write(*this, out);
    return out;
}

const JSONValue* JSONValue::operator[](std::string_view key) const {
    const auto* members = asObject();
    if (members == nullptr) {
        return nullptr;
    }
    auto found = members->find(key);
    return found == members->end() ? nullptr : &found->second;
}

// Booleans give 1 or 0, numbers are truncated toward zero (-2.7 gives -2), and values at or above
// 2^63 or not finite give nothing.
std::optional<std::int64_t> JSONValue::asInt() const {
    if (const bool* flag = ifBool()) {
        return *flag ? 1 : 0;
    }
    if (const double* number = ifNumber()) {
        double truncated = std::trunc(*number);
        if (!std::isfinite(truncated) || truncated <= -int64Limit - 1 || truncated >= int64Limit) {
            return std::nullopt;
        }
        return static_cast<std::int64_t>(truncated);
    }
    if (const std::string* text = ifString()) {
        // Strings take an optional sign then digits only: "+42" gives 42, while " 42", "4.0" and a
        // bare "-" give nothing.
        std::string_view digits(*text);
        bool negative = false;
        if (!digits.empty() && (digits.front() == '+' || digits.front() == '-')) {
            negative = digits.front() == '-';
            digits.remove_prefix(1);
        }
        if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos) {
            return std::nullopt;
        }
        // Parse with the sign attached so that the most negative value still fits.
        std::string signedDigits = (negative ? "-" : "") + std::string(digits);
        std::int64_t value = 0;
        auto [end, error] =
            std::from_chars(signedDigits.data(), signedDigits.data() + signedDigits.size(), value);
        // from_chars reports out of range for values past the int64 limits, such as
        // "9223372036854775808", which then give nothing.
        if (error != std::errc() || end != signedDigits.data() + signedDigits.size()) {
            return std::nullopt;
        }
        return value;
    }
    return std::nullopt;
}

// Numbers become text without exponent when integral, 1e20 as "100000000000000000000" where
// serialized would write 1e+20, and in shortest form otherwise; booleans, null, containers and
// non-finite numbers give nothing.
std::optional<std::string> JSONValue::asString() const {
    if (const std::string* text = ifString()) {
        return *text;
    }
    if (const double* number = ifNumber()) {
        if (!std::isfinite(*number)) {
            return std::nullopt;
        }
        return isIntegral(*number) ? integralText(*number) : shortestText(*number);
    }
    return std::nullopt;
}

std::optional<bool> JSONValue::asBool() const {
    if (const bool* flag = ifBool()) {
        return *flag;
    }
    if (const double* number = ifNumber()) {
        return *number != 0;
    }
    // Only ASCII letters are lowered, so "TRUE" and "On" are true; any other string, including an
    // empty one, is false rather than nothing.
    if (const std::string* text = ifString()) {
        std::string lower(*text);
        for (char& c : lower) {
            if (c >= 'A' && c <= 'Z') {
                c = static_cast<char>(c - 'A' + 'a');
            }
        }
        return lower == "1" || lower == "true" || lower == "yes" || lower == "on";
    }
    return std::nullopt;
}

// A null pointer or a value with no text form gives an empty string, so a missing member and an
// empty one read the same.
std::string textOf(const JSONValue* value) {
    return value ? value->asString().value_or("") : "";
}

std::optional<int> intMember(const JSONValue& value, std::string_view key) {
    const JSONValue* member = value[key];
    if (member == nullptr) {
        return std::nullopt;
    }
    auto number = member->asInt();
    // Out of int range gives nothing rather than a wrapped value: with a 32-bit int "3000000000"
    // gives nothing, while true gives 1 and 2.9 gives 2.
    if (!number || *number < std::numeric_limits<int>::min() ||
        *number > std::numeric_limits<int>::max()) {
        return std::nullopt;
    }
    return static_cast<int>(*number);
}

} // namespace carrowen
