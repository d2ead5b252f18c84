// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/records/CurrentNetwork.h"

#include <exception>
#include <optional>
#include <string>
#include <string_view>

namespace carrowen {

struct HandoffTarget;

// A network read from the text of a Wi-Fi QR code ("WIFI:S:Name;T:WPA;P:secret;;"), as
// hotels and cafés print them.
struct WiFiQRCode {
    // Why a code cannot be handed to the router; each case has its message in both languages.
    class ParseError : public std::exception {
    public:
        enum class Kind { enterprise, notWiFi, missingSSID };

        static ParseError enterprise(std::string ssid);
        static ParseError notWiFi();
        static ParseError missingSSID();

        Kind kind() const { return kind_; }
        // The network name of an enterprise code; empty for the other cases.
        const std::string& ssid() const { return ssid_; }
        // The message in the current language.
        std::string message() const;
        // The English message, for uncaught exceptions.
        const char* what() const noexcept override { return english_.c_str(); }

        bool operator==(const ParseError& other) const {
            return kind_ == other.kind_ && ssid_ == other.ssid_;
        }

    private:
        ParseError(Kind kind, std::string ssid);
        std::string messageIn(bool italian) const;

        Kind kind_;
        std::string ssid_;
        std::string english_;
    };

    std::string ssid;                    // never empty
    std::optional<std::string> password; // absent when the code has none or an empty one
    CurrentNetwork::Security security = CurrentNetwork::Security::open; // open or secured
    bool isHidden = false;

    // Reads the decoded text of a code. Throws ParseError.
    static WiFiQRCode parse(std::string_view text);

    // What the handoff needs; whether the network is hidden does not matter to the router.
    HandoffTarget target() const;

    bool operator==(const WiFiQRCode&) const = default;
};

} // namespace carrowen
