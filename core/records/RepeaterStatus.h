// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <optional>
#include <string>

namespace carrowen {

class JSONValue;

// The router's upstream (repeater / WISP) link.
struct RepeaterStatus {
    enum class State { unknown, initializing, idle, connecting, connected, failed, online };

    State state = State::idle;
    int unknownCode = 0; // the raw code carried by State::unknown; 0 for every other state
    std::optional<std::string> ssid;
    std::optional<std::string> ipAddress;
    std::optional<std::string> gateway;
    std::optional<int> signal; // dBm

    static RepeaterStatus unknown(int code) {
        RepeaterStatus status;
        status.state = State::unknown;
        status.unknownCode = code;
        return status;
    }

    bool isConnected() const { return state == State::connected || state == State::online; }
    // The status line, in the current language.
    std::string summary() const;

    // The GL.iNet repeater status object.
    static RepeaterStatus fromJSON(const JSONValue& value);

    bool operator==(const RepeaterStatus&) const = default;
};

} // namespace carrowen
