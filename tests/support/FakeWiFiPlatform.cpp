// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/support/FakeWiFiPlatform.h"

#include <algorithm>

namespace carrowen::testing {

// The call is recorded under the lock, but onCall runs after the lock is released, so the hook can
// reconfigure the fake or read calls() without deadlocking; if the hook throws, the call ends
// before any queued answer is used up.
void FakeWiFiPlatform::record(const Call& call) {
    {
        std::lock_guard lock(mutex_);
        calls_.push_back(call);
    }
    if (onCall) {
        onCall(call);
    }
}

std::optional<CurrentNetwork> FakeWiFiPlatform::currentNetwork() {
    // Recording comes before the answer is chosen, so onCall can still change the standing network
    // or the queue this very call reads.
    record({Call::Kind::currentNetwork, {}, {}});
    std::lock_guard lock(mutex_);
    // A queued answer wins over the standing ones: its error is thrown, otherwise its network,
    // possibly none, is returned, and networkError is ignored for that call.
    if (!networkAnswers.empty()) {
        auto answer = networkAnswers.front();
        networkAnswers.pop_front();
        if (answer.error) {
            throw *answer.error;
        }
        return answer.network;
    }
    // With the queue empty, a standing error takes precedence over the standing network.
    if (networkError) {
        throw *networkError;
    }
    return network;
}

std::optional<std::string> FakeWiFiPlatform::knownPassword(const std::string& ssid) {
    record({Call::Kind::knownPassword, ssid, {}});
    std::lock_guard lock(mutex_);
    // A queued answer, even nullopt, comes before the passwords map: with the queue {nullopt,
    // "pw"} the first lookup finds nothing, the second gives "pw", and later ones go to the map.
    if (!passwordAnswers.empty()) {
        auto answer = passwordAnswers.front();
        passwordAnswers.pop_front();
        return answer;
    }
    auto found = passwords.find(ssid);
    return found == passwords.end() ? std::nullopt : std::optional(found->second);
}

void FakeWiFiPlatform::join(const std::string& ssid, const std::optional<std::string>& password) {
    record({Call::Kind::join, ssid, password});
    std::lock_guard lock(mutex_);
    // With no queued outcome the join succeeds.
    JoinOutcome outcome = JoinOutcome::success;
    if (!joinOutcomes.empty()) {
        outcome = joinOutcomes.front();
        joinOutcomes.pop_front();
    }
    switch (outcome) {
    case JoinOutcome::success:
        // A join given a password counts as secured, one without as open; clearing networkError
        // lets currentNetwork() and presence() report the joined network.
        if (joinMovesNetwork) {
            network = CurrentNetwork{
                ssid, password ? CurrentNetwork::Security::secured : CurrentNetwork::Security::open,
                std::nullopt, std::nullopt};
            networkError.reset();
        }
        return;
    // Each failing outcome throws the CarrowenError of the same name and leaves the standing
    // network as it was.
    case JoinOutcome::joinFailed:
        throw CarrowenError::joinFailed(ssid, "association failed");
    case JoinOutcome::joinDeclined:
        throw CarrowenError::joinDeclined(ssid);
    case JoinOutcome::joinRouterManually:
        throw CarrowenError::joinRouterManually(ssid);
    case JoinOutcome::routerWiFiNotFound:
        throw CarrowenError::routerWiFiNotFound(ssid);
    }
}

std::optional<std::string> FakeWiFiPlatform::currentMACAddress() {
    record({Call::Kind::currentMACAddress, {}, {}});
    std::lock_guard lock(mutex_);
    return macAddress;
}

InternetCheck FakeWiFiPlatform::checkInternet() {
    record({Call::Kind::checkInternet, {}, {}});
    std::lock_guard lock(mutex_);
    return internet;
}

WiFiPresence FakeWiFiPlatform::presence(const std::string& ssid) {
    record({Call::Kind::presence, ssid, {}});
    std::lock_guard lock(mutex_);
    // A queued answer comes first; otherwise presence is derived: unknown while a standing error
    // is set, offWiFi with no network, on when the current SSID equals ssid, elsewhere when it
    // differs.
    if (!presenceAnswers.empty()) {
        auto answer = presenceAnswers.front();
        presenceAnswers.pop_front();
        return answer;
    }
    if (networkError) {
        return WiFiPresence::unknown;
    }
    if (!network) {
        return WiFiPresence::offWiFi;
    }
    return network->ssid == ssid ? WiFiPresence::on : WiFiPresence::elsewhere;
}

std::vector<FakeWiFiPlatform::Call> FakeWiFiPlatform::calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
}

// A call counts as soon as it is recorded, even when its answer then throws or onCall throws.
std::size_t FakeWiFiPlatform::count(Call::Kind kind) const {
    std::lock_guard lock(mutex_);
    return static_cast<std::size_t>(std::count_if(
        calls_.begin(), calls_.end(), [&](const Call& call) { return call.kind == kind; }));
}

// These setters change only the standing answers, so queued answers still come first; they record
// no call and do not run onCall.
void FakeWiFiPlatform::joinNetwork(std::string ssid, CurrentNetwork::Security security) {
    std::lock_guard lock(mutex_);
    network = CurrentNetwork{std::move(ssid), security, std::nullopt, std::nullopt};
    networkError.reset();
}

void FakeWiFiPlatform::leaveWiFi() {
    std::lock_guard lock(mutex_);
    network.reset();
    networkError.reset();
}

} // namespace carrowen::testing
