// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/records/ScannedNetwork.h"

#include "core/codec/JSONValue.h"

namespace carrowen {

std::optional<ScannedNetwork> ScannedNetwork::fromJSON(const JSONValue& value) {
    const JSONValue* ssid = value["ssid"];
    if (ssid == nullptr || ssid->ifString() == nullptr || ssid->ifString()->empty()) {
        return std::nullopt;
    }
    ScannedNetwork network;
    network.ssid = *ssid->ifString();
    // A network counts as encrypted unless it says otherwise: a missing "encryption", a missing
    // "enabled", or a non-bool "enabled" all leave it encrypted, and only an explicit false marks
    // it open.
    network.encrypted = true;
    if (const JSONValue* encryption = value["encryption"]) {
        if (const JSONValue* enabled = (*encryption)["enabled"]) {
            network.encrypted = enabled->ifBool() ? *enabled->ifBool() : true;
        }
    }
    // When intMember gives nothing, -100 is used, the same value as the field's default.
    network.signal = intMember(value, "signal").value_or(-100);
    const JSONValue* saved = value["saved"];
    // The network is marked saved only by an explicit true; a missing or non-bool "saved" means
    // not saved.
    network.saved = saved != nullptr && saved->ifBool() != nullptr && *saved->ifBool();
    return network;
}

} // namespace carrowen
