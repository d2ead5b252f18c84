// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/support/ScriptedRouter.h"

#include <algorithm>

namespace carrowen::testing {

// The count is taken under the lock in the same step as the push, so simultaneous calls of one
// operation get distinct numbers. Example: after scan, login, scan, the next scan gets 3. `onCall`
// runs after the lock is released, so it can itself call `calls()` or `count()`.
int ScriptedRouter::record(Call call) {
    int number = 0;
    {
        std::lock_guard lock(mutex_);
        calls_.push_back(call);
        number = static_cast<int>(std::count_if(calls_.begin(), calls_.end(),
                                                [&](const Call& c) { return c.op == call.op; }));
    }
    if (onCall) {
        onCall(call);
    }
    return number;
}

// The script is read under the same lock as the record; the optional only carries the answer out
// of the locked block, and a scripted CarrowenError is thrown after the lock is gone.
template <class T> T ScriptedRouter::answer(Script<T>& script, int number) {
    std::optional<typename Script<T>::Answer> next;
    {
        std::lock_guard lock(mutex_);
        next.emplace(script.next(number));
    }
    if (auto* error = std::get_if<CarrowenError>(&*next)) {
        throw *error;
    }
    return std::get<T>(std::move(*next));
}

// The timeout is recorded with the call so tests can check what the engine asked for.
bool ScriptedRouter::isReachable(double timeout) {
    Call call(Op::isReachable);
    call.timeout = timeout;
    const int number = record(call);
    // Reachability never fails: a scripted failure reads as "no answer".
    try {
        return answer(reachable, number);
    } catch (const CarrowenError&) {
        return false;
    }
}

// The std::monostate value is dropped; only a scripted failure has an effect.
void ScriptedRouter::login() {
    answer(loginAnswer, record(Call(Op::login)));
}

RepeaterStatus ScriptedRouter::repeaterStatus() {
    return answer(status, record(Call(Op::repeaterStatus)));
}

std::vector<ScannedNetwork> ScriptedRouter::scan() {
    return answer(scanAnswer, record(Call(Op::scan)));
}

std::vector<SavedNetwork> ScriptedRouter::savedNetworks() {
    return answer(savedAnswer, record(Call(Op::savedNetworks)));
}

// Recorded as a connect without a cloned MAC, so tests see one Op::connect whichever overload the
// engine used.
void ScriptedRouter::connect(const std::string& ssid, const std::optional<std::string>& key,
                             bool manual) {
    connect(ssid, key, manual, std::nullopt);
}

void ScriptedRouter::connect(const std::string& ssid, const std::optional<std::string>& key,
                             bool manual, const std::optional<std::string>& clonedMAC) {
    Call call(Op::connect);
    call.ssid = ssid;
    call.key = key;
    call.manual = manual;
    call.clonedMAC = clonedMAC;
    answer(connectAnswer, record(call));
}

// No script exists for this operation: it is recorded and never fails.
void ScriptedRouter::removeSaved(const std::string& ssid) {
    Call call(Op::removeSaved);
    call.ssid = ssid;
    record(call);
}

// A copy, so a test can inspect it while other threads keep calling the driver.
std::vector<ScriptedRouter::Call> ScriptedRouter::calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
}

std::vector<ScriptedRouter::Op> ScriptedRouter::ops() const {
    std::lock_guard lock(mutex_);
    std::vector<Op> result;
    for (const auto& call : calls_) {
        result.push_back(call.op);
    }
    return result;
}

int ScriptedRouter::count(Op op) const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(
        std::count_if(calls_.begin(), calls_.end(), [&](const Call& c) { return c.op == op; }));
}

// The connect calls in the order they were made.
std::vector<ScriptedRouter::Call> ScriptedRouter::connects() const {
    std::lock_guard lock(mutex_);
    std::vector<Call> result;
    std::copy_if(calls_.begin(), calls_.end(), std::back_inserter(result),
                 [](const Call& c) { return c.op == Op::connect; });
    return result;
}

// Builds a status for scripts; ssid and IP address stay empty unless given.
RepeaterStatus statusOf(RepeaterStatus::State state, std::optional<std::string> ssid,
                        std::optional<std::string> ip) {
    RepeaterStatus status;
    status.state = state;
    status.ssid = std::move(ssid);
    status.ipAddress = std::move(ip);
    return status;
}

} // namespace carrowen::testing
