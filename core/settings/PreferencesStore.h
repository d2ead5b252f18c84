// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/codec/JSONValue.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace carrowen {

// Raw bytes kept under a preference key (UTF-8 JSON documents, mostly). A distinct type so
// that bytes and text never pass for each other.
struct PreferenceData {
    std::string bytes;
    bool operator==(const PreferenceData&) const = default;
};

// One stored preference: text, array of text, bytes, boolean or any JSON value.
using PreferenceValue =
    std::variant<std::string, std::vector<std::string>, PreferenceData, bool, JSONValue>;

// A key-value store of typed preferences for one domain. Implementations are safe to use
// from several threads. Typed reads answer nothing for a missing key and for a value of
// another type; writes replace the whole value of one key and touch no other key.
class PreferencesStore {
public:
    virtual ~PreferencesStore() = default;

    virtual std::optional<PreferenceValue> value(std::string_view key) const = 0;
    // Stores the value, or removes the key when the value is absent. Answers false when the
    // change could not be made durable, and for a JSON value holding a number that is not
    // finite (JSON has no spelling for it); the stored state is then unchanged.
    virtual bool setValue(std::string_view key, std::optional<PreferenceValue> value) = 0;
    // Several changes at once, made durable together where the store can (one file write);
    // by default one after the other.
    virtual bool
    setValues(std::vector<std::pair<std::string, std::optional<PreferenceValue>>> changes);
    // Every key present, ascending.
    virtual std::vector<std::string> keys() const = 0;

    std::optional<std::string> string(std::string_view key) const;
    std::optional<std::vector<std::string>> stringArray(std::string_view key) const;
    std::optional<std::string> data(std::string_view key) const; // the bytes
    // A missing key or a value of another type reads as false.
    bool boolean(std::string_view key) const;
    // Any value, as JSON: text as a string, arrays as arrays of strings, bytes as their
    // Base64 text, booleans as booleans.
    std::optional<JSONValue> object(std::string_view key) const;
    bool contains(std::string_view key) const { return value(key).has_value(); }

    bool setString(std::string_view key, std::string value);
    bool setStringArray(std::string_view key, std::vector<std::string> value);
    bool setData(std::string_view key, std::string bytes);
    bool setBool(std::string_view key, bool value);
    bool setObject(std::string_view key, JSONValue value);
    bool remove(std::string_view key) { return setValue(key, std::nullopt); }
};

} // namespace carrowen
