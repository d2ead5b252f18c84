// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/records/RepeaterStatus.h"

#include "core/codec/JSONValue.h"
#include "core/records/AppLanguage.h"

namespace carrowen {

// connected and online both read "Connected", naming the network when one is known. The unknown,
// initializing and idle states share the fallback below. No text ends with a full stop; callers
// add it.
std::string RepeaterStatus::summary() const {
    switch (state) {
    case State::connected:
    case State::online:
        return ssid ? L("Collegato a «" + *ssid + "»", "Connected to «" + *ssid + "»")
                    : L("Collegato", "Connected");
    case State::connecting:
        return ssid ? L("Si sta collegando a «" + *ssid + "»", "Connecting to «" + *ssid + "»")
                    : L("Si sta collegando", "Connecting");
    case State::failed:
        return ssid ? L("Non riesce a collegarsi a «" + *ssid + "»",
                        "Can't connect to «" + *ssid + "»")
                    : L("Collegamento non riuscito", "Connection failed");
    case State::unknown:
    case State::initializing:
    case State::idle:
        break;
    }
    return L("Nessuna rete collegata", "No network connected");
}

RepeaterStatus RepeaterStatus::fromJSON(const JSONValue& value) {
    RepeaterStatus status;
    // A value that is not an object yields a default status, with no state code read and no fields
    // filled.
    if (value.asObject() == nullptr) {
        return status;
    }
    // A missing "state" keeps the default state. Codes -1 to 4 map to named states, and any other
    // code, such as 7, becomes unknown with the raw 7 kept in unknownCode.
    if (auto code = intMember(value, "state")) {
        switch (*code) {
        case -1:
            status.state = State::initializing;
            break;
        case 0:
            status.state = State::idle;
            break;
        case 1:
            status.state = State::connecting;
            break;
        case 2:
            status.state = State::connected;
            break;
        case 3:
            status.state = State::failed;
            break;
        case 4:
            status.state = State::online;
            break;
        default:
            status.state = State::unknown;
            status.unknownCode = *code;
        }
    }
    // An empty name is treated as no name, so summary() and the panel line then fall back to their
    // texts without a network.
    if (const JSONValue* ssid = value["ssid"];
        ssid && ssid->ifString() && !ssid->ifString()->empty()) {
        status.ssid = *ssid->ifString();
    }
    if (const JSONValue* ipv4 = value["ipv4"]) {
        if (const JSONValue* ip = (*ipv4)["ip"]; ip && ip->ifString()) {
            // "10.3.2.1/24" → "10.3.2.1": the first non-empty piece between slashes.
            std::string_view text(*ip->ifString());
            // For "/24" alone the first piece is empty, so the loop skips past the slash and takes
            // "24". A value made only of slashes, or an empty value, leaves ipAddress unset.
            while (!text.empty()) {
                auto slash = text.find('/');
                auto piece = text.substr(0, slash);
                if (!piece.empty()) {
                    status.ipAddress = std::string(piece);
                    break;
                }
                if (slash == std::string_view::npos) {
                    break;
                }
                text.remove_prefix(slash + 1);
            }
        }
        // The gateway is copied as given, with no prefix stripping, unlike the address above.
        if (const JSONValue* gateway = (*ipv4)["gateway"]; gateway && gateway->ifString()) {
            status.gateway = *gateway->ifString();
        }
    }
    // The signal is assigned whatever intMember returns for "signal", replacing the default.
    status.signal = intMember(value, "signal");
    return status;
}

} // namespace carrowen
