// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/settings/PreferencesStore.h"

#include "core/codec/Base64.h"

namespace carrowen {

// The stored optional is a local copy returned by value(), so the text can be moved out of it; a
// key holding any other alternative, bytes included, reads as nothing.
std::optional<std::string> PreferencesStore::string(std::string_view key) const {
    auto stored = value(key);
    if (stored) {
        if (auto* text = std::get_if<std::string>(&*stored)) {
            return std::move(*text);
        }
    }
    return std::nullopt;
}

// Same pattern as string(): only the vector-of-text alternative answers, so a JSON array stored
// through setObject reads as nothing here.
std::optional<std::vector<std::string>> PreferencesStore::stringArray(std::string_view key) const {
    auto stored = value(key);
    if (stored) {
        if (auto* array = std::get_if<std::vector<std::string>>(&*stored)) {
            return std::move(*array);
        }
    }
    return std::nullopt;
}

std::optional<std::string> PreferencesStore::data(std::string_view key) const {
    auto stored = value(key);
    if (stored) {
        // Bytes live in their own PreferenceData alternative, so text stored with setString never
        // reads back here, and bytes never read back from string().
        if (auto* data = std::get_if<PreferenceData>(&*stored)) {
            return std::move(data->bytes);
        }
    }
    return std::nullopt;
}

bool PreferencesStore::boolean(std::string_view key) const {
    auto stored = value(key);
    if (stored) {
        // Only a real bool alternative counts; a stored string such as "true" still reads as
        // false.
        if (const bool* flag = std::get_if<bool>(&*stored)) {
            return *flag;
        }
    }
    return false;
}

std::optional<JSONValue> PreferencesStore::object(std::string_view key) const {
    auto stored = value(key);
    if (!stored) {
        return std::nullopt;
    }
    // The operators take non-const references because the visited variant is the local copy, which
    // lets each branch move its contents instead of copying them.
    struct Visitor {
        JSONValue operator()(std::string& text) const { return JSONValue(std::move(text)); }
        JSONValue operator()(std::vector<std::string>& array) const {
            JSONValue::Array elements;
            elements.reserve(array.size());
            for (auto& element : array) {
                elements.emplace_back(std::move(element));
            }
            return JSONValue(std::move(elements));
        }
        JSONValue operator()(PreferenceData& data) const {
            // Bytes become Base64 text, so passing this result to setObject stores a JSON string,
            // not a PreferenceData.
            return JSONValue(Base64::encoded(data.bytes));
        }
        JSONValue operator()(bool flag) const { return JSONValue(flag); }
        JSONValue operator()(JSONValue& any) const { return std::move(any); }
    };
    return std::visit(Visitor{}, *stored);
}

bool PreferencesStore::setValues(
    std::vector<std::pair<std::string, std::optional<PreferenceValue>>> changes) {
    bool all = true;
    for (auto& [key, value] : changes) {
        // setValue runs before the && so that a failed change does not skip the rest: with the
        // operands swapped, a first failure would leave every later change unapplied.
        all = setValue(key, std::move(value)) && all;
    }
    return all;
}

bool PreferencesStore::setString(std::string_view key, std::string value) {
    // JSONValue also accepts text and booleans, so naming the alternative with in_place_type keeps
    // each value out of the JSON alternative; setStringArray and setBool do the same.
    return setValue(key, PreferenceValue(std::in_place_type<std::string>, std::move(value)));
}

bool PreferencesStore::setStringArray(std::string_view key, std::vector<std::string> value) {
    return setValue(
        key, PreferenceValue(std::in_place_type<std::vector<std::string>>, std::move(value)));
}

bool PreferencesStore::setData(std::string_view key, std::string bytes) {
    return setValue(key, PreferenceValue(PreferenceData{std::move(bytes)}));
}

bool PreferencesStore::setBool(std::string_view key, bool value) {
    return setValue(key, PreferenceValue(std::in_place_type<bool>, value));
}

bool PreferencesStore::setObject(std::string_view key, JSONValue value) {
    std::optional<PreferenceValue> stored;
    // The alternative is named explicitly, so the value is stored as JSON even when it holds text
    // or a boolean that could otherwise pass for another alternative.
    stored.emplace(std::in_place_type<JSONValue>, std::move(value));
    return setValue(key, std::move(stored));
}

} // namespace carrowen
