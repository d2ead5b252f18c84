// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/records/RouterKind.h"
#include "core/records/RouterSettings.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace carrowen {

class JSONValue;

// The persisted form of one router: its settings without the two passwords, which live in
// the secret store.
struct StoredRouter {
    std::string id; // canonical upper-case UUID text
    std::string name;
    RouterKind kind = RouterKind::glinet;
    std::string host;
    std::string username;
    std::string wifiSSID;

    static StoredRouter from(const RouterSettings& settings);
    RouterSettings settings(std::string adminPassword, std::string wifiPassword) const;

    // Keys "id", "name", "kind", "host", "username", "wifiSSID", all required; the id must
    // be a UUID and the kind one of the raw values.
    JSONValue toJSON() const;
    static std::optional<StoredRouter> fromJSON(const JSONValue& value);

    // A JSON array of routers; nothing when the text is not one or any element is unreadable.
    static std::string encodeList(const std::vector<StoredRouter>& routers);
    static std::optional<std::vector<StoredRouter>> decodeList(std::string_view json);

    bool operator==(const StoredRouter&) const = default;
};

// The canonical upper-case form of a UUID text (either case accepted); nothing when the
// text is not a UUID of the form 8-4-4-4-12 hexadecimal digits.
std::optional<std::string> canonicalUUID(std::string_view text);

} // namespace carrowen
