// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/settings/StoredRouter.h"

#include "core/codec/JSONBytes.h"
#include "core/codec/JSONValue.h"
#include "core/text/Text.h"

#include <cctype>

namespace carrowen {

// Accepts exactly 36 characters, so braces, a "urn:uuid:" prefix or a 32-digit form without dashes
// are all refused. Both cases of hex digits are allowed.
std::optional<std::string> canonicalUUID(std::string_view text) {
    if (text.size() != 36) {
        return std::nullopt;
    }
    std::string result(text);
    for (std::size_t i = 0; i < result.size(); ++i) {
        // Positions 8, 13, 18 and 23 are the only ones that must hold a dash, which gives groups
        // of 8, 4, 4, 4 and 12 hex digits.
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        // The cast keeps bytes above 0x7F from reaching std::isxdigit as negative values.
        const auto c = static_cast<unsigned char>(result[i]);
        if (dash ? c != '-' : std::isxdigit(c) == 0) {
            return std::nullopt;
        }
    }
    // Upper-casing makes ids that differ only in letter case compare equal with the defaulted
    // operator==.
    return asciiUppercased(result);
}

StoredRouter StoredRouter::from(const RouterSettings& settings) {
    // An id that is already a UUID is stored in canonical form. Any other id is kept unchanged
    // rather than refused. The two passwords are dropped here.
    return StoredRouter{canonicalUUID(settings.id).value_or(settings.id),
                        settings.name,
                        settings.kind,
                        settings.host,
                        settings.username,
                        settings.wifiSSID};
}

// Copies the stored fields and moves in the two passwords, which the caller supplies separately.
RouterSettings StoredRouter::settings(std::string adminPassword, std::string wifiPassword) const {
    RouterSettings result;
    result.id = id;
    result.name = name;
    result.kind = kind;
    result.host = host;
    result.username = username;
    result.adminPassword = std::move(adminPassword);
    result.wifiSSID = wifiSSID;
    result.wifiPassword = std::move(wifiPassword);
    return result;
}

JSONValue StoredRouter::toJSON() const {
    // The kind is written as its raw-value text; fromJSON reads it back with
    // RouterKinds::fromRawValue.
    JSONValue::Object members{{"id", JSONValue(id)}, {"kind", JSONValue(RouterKinds::rawValue(kind))}};
    JSONBytes::put(members, "name", name);
    JSONBytes::put(members, "host", host);
    JSONBytes::put(members, "username", username);
    JSONBytes::put(members, "wifiSSID", wifiSSID);
    return JSONValue(std::move(members));
}

std::optional<StoredRouter> StoredRouter::fromJSON(const JSONValue& value) {
    auto id = JSONBytes::get(value, "id");
    auto name = JSONBytes::get(value, "name");
    auto kind = JSONBytes::get(value, "kind");
    auto host = JSONBytes::get(value, "host");
    auto username = JSONBytes::get(value, "username");
    auto wifiSSID = JSONBytes::get(value, "wifiSSID");
    // A missing key, or any value that JSONBytes::get does not return, rejects the whole record.
    if (!id || !name || !kind || !host || !username || !wifiSSID) {
        return std::nullopt;
    }
    // The id is canonicalised again on reading, so a lower-case id in stored text comes back
    // upper-case. A non-UUID id or an unknown kind rejects the record.
    auto uuid = canonicalUUID(*id);
    auto routerKind = RouterKinds::fromRawValue(*kind);
    if (!uuid || !routerKind) {
        return std::nullopt;
    }
    return StoredRouter{*uuid, *name, *routerKind, *host, *username, *wifiSSID};
}

std::string StoredRouter::encodeList(const std::vector<StoredRouter>& routers) {
    JSONValue::Array elements;
    elements.reserve(routers.size());
    for (const auto& router : routers) {
        elements.push_back(router.toJSON());
    }
    // The routers become one JSON array, in the order given.
    return JSONValue(std::move(elements)).serialized();
}

std::optional<std::vector<StoredRouter>> StoredRouter::decodeList(std::string_view json) {
    try {
        // JSONValue::parse throws JSONParseError on malformed text; the catch below turns that
        // into nothing.
        const JSONValue document = JSONValue::parse(json);
        const auto* elements = document.asArray();
        // Valid JSON whose top level is not an array, such as "{}", gives nothing. "[]" gives an
        // empty list.
        if (elements == nullptr) {
            return std::nullopt;
        }
        std::vector<StoredRouter> routers;
        routers.reserve(elements->size());
        for (const auto& element : *elements) {
            auto router = fromJSON(element);
            if (!router) {
                // A single unreadable element rejects the whole list; it is not skipped.
                return std::nullopt;
            }
            routers.push_back(std::move(*router));
        }
        return routers;
    } catch (const JSONParseError&) {
        return std::nullopt;
    }
}

} // namespace carrowen
