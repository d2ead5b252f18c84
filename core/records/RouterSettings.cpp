// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/records/RouterSettings.h"

#include "core/codec/HTTPEndpoint.h"
#include "core/codec/JSONValue.h"
#include "core/text/Text.h"

#include <cstdio>
#include <random>

namespace carrowen {

RouterSettings RouterSettings::make(std::string id, std::string name, RouterKind kind,
                                    std::optional<std::string> host,
                                    std::optional<std::string> username, std::string adminPassword,
                                    std::string wifiSSID, std::string wifiPassword) {
    RouterSettings settings;
    settings.id = std::move(id);
    settings.name = std::move(name);
    settings.kind = kind;
    settings.host = host ? std::move(*host) : std::string(RouterKinds::defaultHost(kind));
    settings.username =
        username ? std::move(*username) : std::string(RouterKinds::defaultUsername(kind));
    settings.adminPassword = std::move(adminPassword);
    settings.wifiSSID = std::move(wifiSSID);
    settings.wifiPassword = std::move(wifiPassword);
    return settings;
}

RouterSettings RouterSettings::fresh() {
    return make(makeUUID(), "", RouterKind::glinet, std::nullopt, std::nullopt, "", "", "");
}

RouterSettings RouterSettings::readyToSave() const {
    RouterSettings kept = *this;
    kept.host = trimmed(host);
    if (kept.host.empty()) {
        kept.host = RouterKinds::defaultHost(kind);
    }
    kept.username = trimmed(username);
    if (kept.username.empty()) {
        kept.username = RouterKinds::defaultUsername(kind);
    }
    kept.wifiSSID = trimmed(wifiSSID);
    return kept;
}

std::string RouterSettings::trimmedSSID() const {
    return trimmed(wifiSSID);
}

// It tries the trimmed name first, then the trimmed Wi-Fi name, then the family label. For
// example, a name of " " and an SSID of "Home" give "Home".
std::string RouterSettings::displayName() const {
    if (auto trimmedName = trimmed(name); !trimmedName.empty()) {
        return trimmedName;
    }
    if (auto ssid = trimmedSSID(); !ssid.empty()) {
        return ssid;
    }
    return std::string(RouterKinds::label(kind));
}

// A blank host is replaced by the family default before the URL is formed. Only OpenWrt has a path
// to append, and if appending fails the result is "/".
std::string RouterSettings::adminURL() const {
    std::string fallback(RouterKinds::defaultHost(kind));
    std::string typed = trimmed(host).empty() ? fallback : host;
    URL base = HTTPEndpoint::url(typed, "/", fallback);
    std::string_view path = RouterKinds::adminPath(kind);
    if (path.empty()) {
        return base.absoluteString();
    }
    auto admin = base.appendingPath(std::string(path));
    return admin ? admin->absoluteString() : std::string("/");
}

void RouterSettings::switchKind(RouterKind newKind) {
    if (newKind == kind) {
        return;
    }
    if (auto trimmedHost = trimmed(host);
        trimmedHost.empty() || trimmedHost == RouterKinds::defaultHost(kind)) {
        host = RouterKinds::defaultHost(newKind);
    }
    if (auto trimmedUser = trimmed(username);
        trimmedUser.empty() || trimmedUser == RouterKinds::defaultUsername(kind)) {
        username = RouterKinds::defaultUsername(newKind);
    }
    kind = newKind;
}

JSONValue RouterSettings::toJSON() const {
    // The family is written as its raw value, which fromRawValue reads back in fromJSON.
    return JSONValue::object({{"id", id},
                              {"name", name},
                              {"kind", RouterKinds::rawValue(kind)},
                              {"host", host},
                              {"username", username},
                              {"adminPassword", adminPassword},
                              {"wifiSSID", wifiSSID},
                              {"wifiPassword", wifiPassword}});
}

// Every one of the eight keys must hold a string; a missing key, a non-string value, or an unknown
// kind gives nothing, and keys beyond these are ignored.
std::optional<RouterSettings> RouterSettings::fromJSON(const JSONValue& value) {
    auto text = [&value](std::string_view key) -> std::optional<std::string> {
        const JSONValue* member = value[key];
        if (member == nullptr || member->ifString() == nullptr) {
            return std::nullopt;
        }
        return *member->ifString();
    };
    auto id = text("id");
    auto name = text("name");
    auto kindText = text("kind");
    auto host = text("host");
    auto username = text("username");
    auto adminPassword = text("adminPassword");
    auto wifiSSID = text("wifiSSID");
    auto wifiPassword = text("wifiPassword");
    if (!id || !name || !kindText || !host || !username || !adminPassword || !wifiSSID ||
        !wifiPassword) {
        return std::nullopt;
    }
    auto kind = RouterKinds::fromRawValue(*kindText);
    if (!kind) {
        return std::nullopt;
    }
    // The stored values are used as they are, without trimming or defaults, so an empty host stays
    // empty.
    return RouterSettings{*id,       *name,          *kind,     *host,
                          *username, *adminPassword, *wifiSSID, *wifiPassword};
}

std::string makeUUID() {
    // The generator is seeded once per thread from random_device and then reused for each call on
    // that thread.
    thread_local std::mt19937_64 generator{std::random_device{}()};
    std::uniform_int_distribution<unsigned> byte(0, 255);
    unsigned char bytes[16];
    for (auto& b : bytes) {
        b = static_cast<unsigned char>(byte(generator));
    }
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40); // version 4
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80); // RFC 4122 variant
    // The buffer has 37 bytes: 32 hex digits, 4 dashes and the terminating NUL.
    char text[37];
    std::snprintf(text, sizeof text,
                  "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X", bytes[0],
                  bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8],
                  bytes[9], bytes[10], bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
    return text;
}

} // namespace carrowen
