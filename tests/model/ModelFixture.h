// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/model/CarrowenModel.h"
#include "core/records/AppLanguage.h"
#include "core/settings/MemoryPreferences.h"
#include "core/settings/MemorySecretStore.h"
#include "core/settings/SettingsStore.h"
#include "tests/support/FakeTime.h"
#include "tests/support/FakeWiFiPlatform.h"
#include "tests/support/ScriptedRouter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>

namespace carrowen::modeltest {

using carrowen::testing::FakeTime;
using carrowen::testing::FakeWiFiPlatform;
using carrowen::testing::Script;
using carrowen::testing::ScriptedRouter;
using carrowen::testing::statusOf;
using Op = ScriptedRouter::Op;
using State = RepeaterStatus::State;

// The scripted router with what the model needs beyond the engine: the VPN and a family
// that keeps no saved networks.
class ModelRouter : public ScriptedRouter {
public:
    // Read by managesSavedNetworks. Tests set it to false to stand for a router family that keeps
    // no saved networks.
    bool keepsSavedNetworks = true;
    // vpnAnswer answers vpnStatus calls, numbered from 1 by vpnReads_. switchAnswer answers setVPN
    // calls, numbered by how many switches have been recorded.
    Script<std::optional<VPNStatus>> vpnAnswer;
    Script<VPNStatus> switchAnswer;

    bool managesSavedNetworks() const override { return keepsSavedNetworks; }

    using ScriptedRouter::connect;
    // The base records the call and may throw. joined_ is set only after the base returns, so a
    // connect that fails leaves the previous joined network in place.
    void connect(const std::string& ssid, const std::optional<std::string>& key, bool manual,
                 const std::optional<std::string>& clonedMAC) override {
        ScriptedRouter::connect(ssid, key, manual, clonedMAC);
        std::lock_guard lock(vpnMutex_);
        joined_ = ssid;
    }
    // The network of the last accepted connect; readable from a status rule.
    std::optional<std::string> joined() const {
        std::lock_guard lock(vpnMutex_);
        return joined_;
    }

    // The counter is raised before the script is read, so the first read asks for answer 1. A read
    // that is answered with an error still counts.
    std::optional<VPNStatus> vpnStatus() override {
        std::lock_guard lock(vpnMutex_);
        return take(vpnAnswer, ++vpnReads_);
    }
    // The requested state is recorded before the answer, so switches() also lists switches that
    // failed. The number given to the script is the count including this one, 1 for the first
    // switch.
    VPNStatus setVPN(bool on) override {
        std::lock_guard lock(vpnMutex_);
        switches_.push_back(on);
        return take(switchAnswer, static_cast<int>(switches_.size()));
    }

    int vpnReads() const {
        std::lock_guard lock(vpnMutex_);
        return vpnReads_;
    }
    std::vector<bool> switches() const {
        std::lock_guard lock(vpnMutex_);
        return switches_;
    }

private:
    // A script answer holds either a value or a CarrowenError. An error is thrown, so the model
    // meets it as a failure of the driver call.
    template <class T> static T take(Script<T>& script, int number) {
        auto answer = script.next(number);
        if (auto* error = std::get_if<CarrowenError>(&answer)) {
            throw *error;
        }
        return std::get<T>(std::move(answer));
    }

    // One mutex guards all four fields below. It is mutable so the const readers can lock it.
    mutable std::mutex vpnMutex_;
    int vpnReads_ = 0;
    std::vector<bool> switches_;
    std::optional<std::string> joined_;
};

// Counts the change notifications of a model, per field.
class ChangeCounter {
public:
    // The observation returned by observe is kept for the counter's lifetime. It is declared after
    // mutex_ and counts_, so it is built after them and destroyed before them, and the callback
    // never touches members that are gone.
    explicit ChangeCounter(CarrowenModel& model)
        : observation_(model.observe([this](ModelField field) {
              std::lock_guard lock(mutex_);
              ++counts_[field];
          })) {}

    int count(ModelField field) const {
        std::lock_guard lock(mutex_);
        const auto found = counts_.find(field);
        // A field that was never notified counts 0, and find avoids inserting it into the map.
        return found == counts_.end() ? 0 : found->second;
    }
    int total() const {
        std::lock_guard lock(mutex_);
        int sum = 0;
        for (const auto& [field, count] : counts_) {
            sum += count;
        }
        return sum;
    }
    void reset() {
        std::lock_guard lock(mutex_);
        counts_.clear();
    }

private:
    mutable std::mutex mutex_;
    std::map<ModelField, int> counts_;
    ModelObservation observation_;
};

// Seconds after Date's epoch, in floating point. duration_cast truncates toward zero at Date's
// resolution, so dateAt(1.5) is one and a half seconds after the epoch.
inline Date dateAt(double seconds) {
    return Date{} +
           std::chrono::duration_cast<Date::duration>(std::chrono::duration<double>(seconds));
}

// A model over in-memory stores, a scripted platform and router, and a manual clock whose
// date moves with it.
class ModelTest : public ::testing::Test {
public:
    // The SSID of the router's own Wi-Fi. Every router made here carries it, and tests join it to
    // put the laptop on the router.
    static constexpr const char* routerWiFi = "Travel-Router";

    // English is set so tests can compare message texts. The store is built over the fixture's
    // preferences and secrets; a test that replaces preferences must rebuild the store, as
    // TheAutomaticCandidateNeedsEveryCondition does.
    void SetUp() override {
        AppLanguages::setCurrent(AppLanguage::english);
        store = std::make_shared<SettingsStore>(preferences, secrets);
    }

    static Handoff::Timing timing() {
        Handoff::Timing t;
        t.reachAttempts = 3;
        t.pollInterval = 1.5;
        t.connectTimeout = 75;
        t.failureGrace = 8;
        t.rejoinAfter = 10;
        t.offWiFiGrace = 20;
        return t;
    }

    static RouterSettings makeRouter(std::string name, std::string adminPassword = "admin-pw",
                                     std::string host = "192.168.8.1") {
        return RouterSettings::make(makeUUID(), std::move(name), RouterKind::glinet,
                                    std::move(host), "root", std::move(adminPassword), routerWiFi,
                                    "router-wifi-pw");
    }

    // By default every settings value gets the same scripted router, so its call log spans every
    // driver the model creates; ModelOnGLiNet overrides this.
    virtual std::shared_ptr<RouterDriver> makeClient(const RouterSettings&) { return router; }

    // Each driver the model creates goes through this lambda and raises clientsMade. The date
    // function holds its own reference to the fake clock, so dates move exactly with time->now().
    // Calling createModel again replaces the model, and the new one has not yet read the network.
    void createModel(CarrowenModel::PasswordPrompt defaultPrompt = {}) {
        model = std::make_unique<CarrowenModel>(
            platform, store, timing(),
            [this](const RouterSettings& settings) {
                ++clientsMade;
                return makeClient(settings);
            },
            time->sleepFunction(), time->clockFunction(),
            [clock = time] { return dateAt(clock->now()); }, std::move(defaultPrompt));
    }

    // One configured router, active, and the model over it.
    void createConfiguredModel() {
        // The router is saved before the model is made, so the model finds it in the store.
        active = makeRouter("Travel");
        store->save(active);
        createModel();
    }

    // The fake clock's current time as a Date, the same value the model's date function returns.
    Date now() const { return dateAt(time->now()); }

    std::shared_ptr<MemoryPreferences> preferences = std::make_shared<MemoryPreferences>();
    std::shared_ptr<MemorySecretStore> secrets = std::make_shared<MemorySecretStore>();
    std::shared_ptr<SettingsStore> store;
    std::shared_ptr<FakeWiFiPlatform> platform = std::make_shared<FakeWiFiPlatform>();
    std::shared_ptr<FakeTime> time = FakeTime::make(1'000'000);
    std::shared_ptr<ModelRouter> router = std::make_shared<ModelRouter>();
    std::atomic<int> clientsMade{0};
    RouterSettings active;
    std::unique_ptr<CarrowenModel> model;
};

} // namespace carrowen::modeltest
