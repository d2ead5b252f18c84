// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/drivers/RouterDriver.h"

#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace carrowen::testing {

// The answers of one driver operation: a queue consumed one call at a time, then a rule
// that sees the call's number (1 for the first call), then a standing answer.
template <class T> class Script {
public:
    using Answer = std::variant<T, CarrowenError>;

    Script& then(T value) {
        queue_.emplace_back(std::move(value));
        return *this;
    }
    Script& thenFail(CarrowenError error) {
        queue_.emplace_back(std::move(error));
        return *this;
    }
    // Repeats the same answer `times` times.
    Script& then(T value, int times) {
        for (int i = 0; i < times; ++i) {
            then(value);
        }
        return *this;
    }
    Script& thenFail(CarrowenError error, int times) {
        for (int i = 0; i < times; ++i) {
            thenFail(error);
        }
        return *this;
    }
    Script& rule(std::function<Answer(int call)> rule) {
        rule_ = std::move(rule);
        return *this;
    }
    Script& otherwise(T value) {
        standing_.emplace(std::move(value));
        return *this;
    }
    Script& otherwiseFail(CarrowenError error) {
        standing_.emplace(std::move(error));
        return *this;
    }

    // The next answer; `call` is the 1-based number of this call.
    Answer next(int call) {
        if (!queue_.empty()) {
            auto answer = std::move(queue_.front());
            queue_.pop_front();
            return answer;
        }
        if (rule_) {
            return rule_(call);
        }
        return standing_ ? *standing_ : Answer(T{});
    }

private:
    std::deque<Answer> queue_;
    std::function<Answer(int)> rule_;
    std::optional<Answer> standing_; // nothing: a default T
};

// A router driver whose every answer a test scripts, recording each call. The engine's
// view of a router, without any protocol: for tests of the code above the drivers.
class ScriptedRouter : public RouterDriver {
public:
    enum class Op { isReachable, login, repeaterStatus, scan, savedNetworks, connect, removeSaved };

    struct Call {
        explicit Call(Op op) : op(op) {}

        Op op;
        double timeout = 0;                   // isReachable
        std::string ssid;                     // connect, removeSaved
        std::optional<std::string> key;       // connect
        bool manual = false;                  // connect
        std::optional<std::string> clonedMAC; // connect
    };

    std::string host = "192.168.8.1";
    double timeoutForHandoff = 0;
    bool restarts = false;

    Script<bool> reachable;
    Script<std::monostate> loginAnswer;
    Script<RepeaterStatus> status;
    Script<std::vector<ScannedNetwork>> scanAnswer;
    Script<std::vector<SavedNetwork>> savedAnswer;
    Script<std::monostate> connectAnswer;

    // Runs before each call is answered (outside the lock): a test can cancel the
    // operation or change the scripts between calls.
    std::function<void(const Call&)> onCall;

    ScriptedRouter() { reachable.otherwise(true); }

    std::string displayHost() const override { return host; }
    bool isReachable(double timeout) override;
    void login() override;
    RepeaterStatus repeaterStatus() override;
    std::vector<ScannedNetwork> scan() override;
    std::vector<SavedNetwork> savedNetworks() override;
    void connect(const std::string& ssid, const std::optional<std::string>& key,
                 bool manual) override;
    void connect(const std::string& ssid, const std::optional<std::string>& key, bool manual,
                 const std::optional<std::string>& clonedMAC) override;
    void removeSaved(const std::string& ssid) override;
    double handoffTimeout() const override { return timeoutForHandoff; }
    bool restartsToApply() const override { return restarts; }
    bool supportsMACClone() const override { return true; }

    std::vector<Call> calls() const;
    std::vector<Op> ops() const;
    int count(Op op) const;
    // The connect calls only.
    std::vector<Call> connects() const;

private:
    // Records the call and returns its 1-based number among calls of the same operation.
    int record(Call call);
    template <class T> T answer(Script<T>& script, int number);

    mutable std::mutex mutex_;
    std::vector<Call> calls_;
};

// Statuses for scripts.
RepeaterStatus statusOf(RepeaterStatus::State state, std::optional<std::string> ssid = {},
                        std::optional<std::string> ip = {});

} // namespace carrowen::testing
