// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdint>
#include <exception>
#include <string>

namespace carrowen {

// The one failure type that reaches the user. Every case carries what its message needs;
// the message is built in both languages when asked for and picked by the current language.
class CarrowenError : public std::exception {
public:
    enum class Kind {
        routerUnreachable,
        routerWiFiNotFound,
        joinFailed,
        joinDeclined,
        rpc,
        badResponse,
        alreadyOnRouter,
        passwordNeeded,
        connectRejected,
        connectFailed,
        connectTimedOut,
        leftRouterWiFi,
        joinRouterManually,
        routerNotConfigured,
        routerWiFiNotConfigured,
        wrongRouterPassword,
        routerLocked,
        notOnWiFi,
        locationDenied,
        notOnRouterNetwork,
        travelmateMissing,
        asusNotInWISP,
        asusCaptcha,
        vpnUnavailable,
        vpnNotConfigured,
        cancelled,
        hostServiceFailed,
    };

    // The action the interface offers beside the message.
    enum class Recovery { retry, enterPassword, openSettings, openLocationSettings, none };

    static CarrowenError routerUnreachable(std::string host);
    static CarrowenError routerWiFiNotFound(std::string ssid);
    static CarrowenError joinFailed(std::string ssid, std::string reason);
    static CarrowenError joinDeclined(std::string ssid);
    static CarrowenError rpc(std::int64_t code, std::string message);
    static CarrowenError badResponse(std::string text);
    static CarrowenError alreadyOnRouter(std::string ssid);
    static CarrowenError passwordNeeded(std::string ssid);
    static CarrowenError connectRejected(std::string ssid, std::string message);
    static CarrowenError connectFailed(std::string ssid);
    static CarrowenError connectTimedOut(std::string ssid);
    static CarrowenError leftRouterWiFi(std::string ssid);
    static CarrowenError joinRouterManually(std::string ssid);
    static CarrowenError routerNotConfigured();
    static CarrowenError routerWiFiNotConfigured();
    static CarrowenError wrongRouterPassword();
    static CarrowenError routerLocked();
    static CarrowenError notOnWiFi();
    static CarrowenError locationDenied();
    static CarrowenError notOnRouterNetwork();
    static CarrowenError travelmateMissing();
    static CarrowenError asusNotInWISP();
    static CarrowenError asusCaptcha();
    static CarrowenError vpnUnavailable();
    static CarrowenError vpnNotConfigured();
    static CarrowenError cancelled();
    // A service of the host (Wi-Fi, keyring) is missing or refused; the reason names it.
    static CarrowenError hostServiceFailed(std::string reason);

    Kind kind() const { return kind_; }

    // Payload accessors; each is empty for the cases that do not carry it.
    const std::string& host() const { return first_; }     // routerUnreachable
    const std::string& ssid() const { return first_; }     // the cases with a network name
    const std::string& text() const { return first_; }     // badResponse, hostServiceFailed
    const std::string& reason() const { return second_; }  // joinFailed
    const std::string& message() const { return second_; } // rpc, connectRejected
    std::int64_t code() const { return code_; }            // rpc

    // The message in the current language.
    std::string errorDescription() const;
    Recovery recovery() const;

    // The English message, for logs of developers and uncaught exceptions.
    const char* what() const noexcept override { return english_.c_str(); }

    bool operator==(const CarrowenError& other) const {
        return kind_ == other.kind_ && first_ == other.first_ && second_ == other.second_ &&
               code_ == other.code_;
    }

private:
    CarrowenError(Kind kind, std::string first = {}, std::string second = {},
                  std::int64_t code = 0);

    Kind kind_;
    std::string first_;
    std::string second_;
    std::int64_t code_ = 0;
    std::string english_;
};

} // namespace carrowen
