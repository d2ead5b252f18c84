// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/codec/JSONBytes.h"

#include "core/codec/Base64.h"
#include "core/text/UTF8.h"

namespace carrowen::JSONBytes {

namespace {
// Shared by put and get, so the bytes member written under a key is the one read back.
constexpr std::string_view bytesSuffix = "Base64";
}

void put(JSONValue::Object& object, const std::string& key, std::string_view text) {
    // Valid UTF-8 is stored as it is, with no Base64 member, since the text member already holds
    // the exact bytes.
    if (UTF8::isValid(text)) {
        object.insert_or_assign(key, JSONValue(text));
        return;
    }
    object.insert_or_assign(key, JSONValue(UTF8::repaired(text)));
    object.insert_or_assign(key + std::string(bytesSuffix), JSONValue(Base64::encoded(text)));
}

std::optional<std::string> get(const JSONValue& object, std::string_view key) {
    const JSONValue* member = object[key];
    if (member == nullptr || member->ifString() == nullptr) {
        return std::nullopt;
    }
    // The Base64 member wins; when it is not text or does not decode, the text of the key itself
    // is returned.
    const JSONValue* bytes = object[std::string(key) + std::string(bytesSuffix)];
    if (bytes != nullptr && bytes->ifString() != nullptr) {
        if (auto decoded = Base64::decoded(*bytes->ifString())) {
            return decoded;
        }
    }
    return *member->ifString();
}

} // namespace carrowen::JSONBytes
