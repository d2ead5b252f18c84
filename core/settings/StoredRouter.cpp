// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/settings/StoredRouter.h"

#include "core/codec/JSONValue.h"
#include "core/text/Text.h"

#include <cctype>

namespace carrowen {

std::optional<std::string> canonicalUUID(std::string_view text) {
    if (text.size() != 36) {
        return std::nullopt;
    }
    std::string result(text);
    for (std::size_t i = 0; i < result.size(); ++i) {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        const auto c = static_cast<unsigned char>(result[i]);
        if (dash ? c != '-' : std::isxdigit(c) == 0) {
            return std::nullopt;
        }
    }
    return asciiUppercased(result);
}

StoredRouter StoredRouter::from(const RouterSettings& settings) {
    return StoredRouter{canonicalUUID(settings.id).value_or(settings.id),
                        settings.name,
                        settings.kind,
                        settings.host,
                        settings.username,
                        settings.wifiSSID};
}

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
    return JSONValue::object({{"id", id},
                              {"name", name},
                              {"kind", RouterKinds::rawValue(kind)},
                              {"host", host},
                              {"username", username},
                              {"wifiSSID", wifiSSID}});
}

std::optional<StoredRouter> StoredRouter::fromJSON(const JSONValue& value) {
    auto text = [&](std::string_view key) -> const std::string* {
        const JSONValue* member = value[key];
        return member == nullptr ? nullptr : member->ifString();
    };
    const std::string* id = text("id");
    const std::string* name = text("name");
    const std::string* kind = text("kind");
    const std::string* host = text("host");
    const std::string* username = text("username");
    const std::string* wifiSSID = text("wifiSSID");
    if (id == nullptr || name == nullptr || kind == nullptr || host == nullptr ||
        username == nullptr || wifiSSID == nullptr) {
        return std::nullopt;
    }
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
    return JSONValue(std::move(elements)).serialized();
}

std::optional<std::vector<StoredRouter>> StoredRouter::decodeList(std::string_view json) {
    try {
        const JSONValue document = JSONValue::parse(json);
        const auto* elements = document.asArray();
        if (elements == nullptr) {
            return std::nullopt;
        }
        std::vector<StoredRouter> routers;
        routers.reserve(elements->size());
        for (const auto& element : *elements) {
            auto router = fromJSON(element);
            if (!router) {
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
