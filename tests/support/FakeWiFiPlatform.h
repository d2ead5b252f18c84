// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/handoff/WiFiPlatform.h"
#include "core/records/CarrowenError.h"

#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace carrowen::testing {

// A Wi-Fi platform whose answers a test sets up front, either as a standing answer or as a
// queue consumed one call at a time (the queue wins while it lasts). Every call is recorded.
// Safe to call from several threads; configure it before handing it to the code under test
// (or from a hook).
class FakeWiFiPlatform : public WiFiPlatform {
public:
    enum class JoinOutcome {
        success,
        joinFailed,
        joinDeclined,
        joinRouterManually,
        routerWiFiNotFound
    };

    struct Call {
        enum class Kind {
            currentNetwork,
            knownPassword,
            join,
            currentMACAddress,
            checkInternet,
            presence
        };
        Kind kind;
        std::string ssid;                    // knownPassword, join, presence
        std::optional<std::string> password; // join

        bool operator==(const Call&) const = default;
    };

    // One scripted answer of currentNetwork(): a network, none, or a failure.
    struct NetworkAnswer {
        std::optional<CurrentNetwork> network;
        std::optional<CarrowenError> error;
    };

    // Standing answers.
    std::optional<CurrentNetwork> network;
    std::optional<CarrowenError> networkError;
    std::map<std::string, std::string> passwords;
    std::optional<std::string> macAddress;
    InternetCheck internet = InternetCheck::offline();
    // A successful join puts this computer on the joined network (as the real host does),
    // which also changes the derived presence answers.
    bool joinMovesNetwork = true;

    // Per-call answers, consumed front first.
    std::deque<NetworkAnswer> networkAnswers;
    std::deque<std::optional<std::string>> passwordAnswers;
    std::deque<JoinOutcome> joinOutcomes;     // empty: success
    std::deque<WiFiPresence> presenceAnswers; // empty: derived from the current network

    // Runs before each call is answered (outside the fake's lock): a test can change the
    // scene between calls, cancel the operation, or throw.
    std::function<void(const Call&)> onCall;

    std::optional<CurrentNetwork> currentNetwork() override;
    std::optional<std::string> knownPassword(const std::string& ssid) override;
    void join(const std::string& ssid, const std::optional<std::string>& password) override;
    std::optional<std::string> currentMACAddress() override;
    InternetCheck checkInternet() override;
    WiFiPresence presence(const std::string& ssid) override;

    // A copy of every call so far, in order.
    std::vector<Call> calls() const;
    std::size_t count(Call::Kind kind) const;

    // Convenience for setting the standing network.
    void joinNetwork(std::string ssid,
                     CurrentNetwork::Security security = CurrentNetwork::Security::secured);
    void leaveWiFi();

private:
    void record(const Call& call);

    mutable std::mutex mutex_;
    std::vector<Call> calls_;
};

} // namespace carrowen::testing
