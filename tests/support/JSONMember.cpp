// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/support/JSONMember.h"

namespace carrowen::testing {

std::string jsonMember(const std::string& text, std::string_view path) {
    JSONValue document;
    // Any exception from parsing becomes the text "(not JSON)", so a test compares strings instead
    // of catching.
    try {
        document = JSONValue::parse(text);
    } catch (const std::exception&) {
        return "(not JSON)";
    }
    return jsonMember(document, path);
}

std::string jsonMember(const JSONValue& document, std::string_view path) {
    const JSONValue* value = &document;
    // Each step takes the text before the next dot as a key: "savedNetworks.0.ssid" gives
    // savedNetworks, 0, ssid. An all-digit key on an array indexes it, and out of range gives
    // null; any other key goes through operator[]. A null value ends the walk as "(missing)".
    while (value != nullptr && !path.empty()) {
        const auto dot = path.find('.');
        const std::string key(path.substr(0, dot));
        path = dot == std::string_view::npos ? std::string_view() : path.substr(dot + 1);
        const JSONValue::Array* array = value->asArray();
        if (array != nullptr && !key.empty() &&
            key.find_first_not_of("0123456789") == std::string::npos) {
            const std::size_t index = std::stoul(key);
            value = index < array->size() ? &(*array)[index] : nullptr;
        } else {
            value = (*value)[key];
        }
    }
    return value ? value->serialized() : "(missing)";
}

} // namespace carrowen::testing
