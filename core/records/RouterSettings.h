// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/codec/URL.h"
#include "core/records/RouterKind.h"

#include <optional>
#include <string>

namespace carrowen {

class JSONValue;

// One configured router.
struct RouterSettings {
    std::string id; // UUID text, the stable identity of this entry
    std::string name;
    RouterKind kind = RouterKind::glinet;
    std::string host;
    std::string username;
    std::string adminPassword;
    std::string wifiSSID;
    std::string wifiPassword;

    static constexpr std::string_view defaultHost = "192.168.8.1";

    // An absent host or user name takes the kind's default; an empty one given stays empty.
    static RouterSettings make(std::string id, std::string name, RouterKind kind,
                               std::optional<std::string> host, std::optional<std::string> username,
                               std::string adminPassword, std::string wifiSSID,
                               std::string wifiPassword);

    // A router not yet described: a new id, no name, GL.iNet with its address and user, no
    // passwords and no Wi-Fi.
    static RouterSettings fresh();

    // The router as it is kept: the address, the user name and the router's Wi-Fi name
    // without the white space around them, and an address or user left empty replaced by
    // the family's default.
    RouterSettings readyToSave() const;

    bool isConfigured() const { return !adminPassword.empty(); }
    std::string trimmedSSID() const;
    std::string displayName() const;
    // The admin page; "/" when no URL can be formed.
    std::string adminURL() const;

    // Changes the family and carries untouched defaults along.
    void switchKind(RouterKind newKind);

    // Coding with the keys "id", "name", "kind", "host", "username", "adminPassword",
    // "wifiSSID", "wifiPassword", all required.
    JSONValue toJSON() const;
    static std::optional<RouterSettings> fromJSON(const JSONValue& value);

    bool operator==(const RouterSettings&) const = default;
};

// A new random (version 4) UUID in upper-case text.
std::string makeUUID();

} // namespace carrowen
