// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/handoff/Handoff.h"
#include "core/internet/HotelLoginSession.h"
#include "core/model/ModelObservation.h"
#include "core/model/ModelResult.h"
#include "core/model/ModelState.h"
#include "core/settings/SettingsStore.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

namespace carrowen {

class RouterDriver;

// The one observable object behind every interface: what the laptop is on, what the router
// is doing, the handoff in progress, the per-router history, and the operations that change
// them.
//
// Threads. Every operation is a blocking call that the host runs on a worker thread; any
// number of threads may call the model at once. The fields live under one lock that is
// held only to read or write them, never while the platform, a driver or the store works,
// so reading the model never waits on the network. Changes that are also written to the
// store are serialised among themselves by a second lock, so that the store ends up with
// the same values as the model. Every change of a field is announced to the observers, once
// per actual change, on the thread that made it.
//
// No operation throws: outcomes go to a field or to the returned value.
class CarrowenModel {
public:
    using Phase = ModelPhase;
    using RouterState = carrowen::RouterState;
    // Asks the user for the password of a network; nothing or empty when none was given.
    using PasswordPrompt = Handoff::PasswordLookup;
    using Observer = ObserverRegistry::Observer;

    // Loads the settings, routers, lists and switches from the store; writes nothing.
    // `clock` is the engine's monotonic clock; `now` gives the date and time of day for
    // snapshots, attempts and sign-in records; `defaultPrompt` is asked when an operation
    // needs a password and its caller gave no prompt.
    CarrowenModel(std::shared_ptr<WiFiPlatform> platform, std::shared_ptr<SettingsStore> store,
                  Handoff::Timing timing, Handoff::ClientFactory makeClient,
                  std::function<void(double)> sleep,
                  std::function<double()> clock = Handoff::defaultClock,
                  std::function<Date()> now = {}, PasswordPrompt defaultPrompt = {});

    CarrowenModel(const CarrowenModel&) = delete;
    CarrowenModel& operator=(const CarrowenModel&) = delete;

    const std::shared_ptr<SettingsStore>& store() const { return store_; }
    const std::shared_ptr<WiFiPlatform>& platform() const { return platform_; }
    const Handoff::Timing& timing() const { return timing_; }
    Date now() const;

    // Registers an observer, told which field changed; it stays registered while the
    // returned observation lives.
    [[nodiscard]] ModelObservation observe(Observer observer);

    // All fields at one moment.
    ModelState state() const;

    Phase phase() const;
    bool isWorking() const;
    std::optional<CurrentNetwork> currentNetwork() const;
    std::optional<CarrowenError> networkIssue() const;
    RouterState router() const;
    std::optional<HandoffTarget> pendingTarget() const;
    bool runsChosenTarget() const;
    std::vector<std::string> ignoredSSIDs() const;
    std::optional<LastAttempt> lastAttempt() const;
    std::vector<std::string> knownSSIDs() const;
    std::vector<std::string> recentSSIDs() const;
    std::optional<RouterSnapshot> lastRouter() const;
    std::optional<VPNStatus> vpn() const;
    bool isSwitchingVPN() const;
    std::optional<CarrowenError> vpnError() const;
    std::optional<VPNIssue> vpnIssue() const;
    std::optional<InternetCheck> internet() const;
    bool justHandedOff() const;
    std::vector<RouterSettings> routers() const;
    RouterSettings settings() const;
    bool cloneDeviceMAC() const;
    AutoMode autoMode() const;

    // Derived properties (see ModelState).
    bool needsSetup() const;
    bool supportsMACClone() const;
    bool isOnRouterWiFi() const;
    std::optional<std::string> activeRouterSSID() const;
    std::optional<std::string> hotelNetwork() const;
    // The stored sign-in record of the network behind the router.
    std::optional<HotelLoginSession> hotelLogin() const;
    bool needsHotelLogin() const;
    std::string hotelLoginURL() const;
    std::optional<std::string> candidateSSID() const;
    CurrentNetwork::Security candidateSecurity() const;
    bool canHandOff() const;
    bool waitsForRouterWiFi() const;
    std::string handOffTitle() const;
    std::vector<KnownNetwork> knownNetworks() const;

    // Changes the active router's settings (or makes another router active) and stores
    // them. Another router, or another device behind the same entry, brings its own lists.
    void setSettings(const RouterSettings& settings);
    // Always true.
    bool setAutoMode(AutoMode mode);
    void setCloneDeviceMAC(bool on);

    // Network, router, internet, in this order.
    void refresh();
    void refreshNetwork();
    void refreshRouter();
    // Probes only while on the router's Wi-Fi; nothing otherwise.
    std::optional<InternetCheck> checkInternet(Date now);
    // Takes an internet check made elsewhere and keeps the sign-in record of the network
    // behind the router.
    void noteInternet(const InternetCheck& check, Date now);
    // Re-reads what the store holds, after another part of the application or another
    // process changed it.
    void reloadFromStore();

    // Hands a network to the router: `target` when given, else a retry of the pending
    // network where that is what the user sees, else the network this computer is on.
    // False at once while another handoff runs; otherwise true on success. Runs under the
    // calling thread's cancellation token and can also be stopped with cancelHandOff.
    bool handOff(std::optional<std::string> password = std::nullopt, PasswordPrompt prompt = {},
                 std::optional<HandoffTarget> target = std::nullopt,
                 std::optional<std::string> clonedMAC = std::nullopt);
    // Hands over the given network, asking for its password when none is remembered.
    bool handOff(const CurrentNetwork& network, PasswordPrompt prompt);
    // Stops the running handoff, which then shows `cancelled`.
    void cancelHandOff();
    bool useKnownNetwork(const std::string& ssid);
    bool reconnectHotelNetwork();
    ModelResult<Done> forget(const std::string& ssid);

    void ignore(const std::string& ssid);
    void unignore(const std::string& ssid);
    void noteOffered(const std::string& ssid);
    // The network automatic handoff should act on now, if any.
    std::optional<std::string> autoHandoffCandidate(Date now) const;
    void dismissResult();
    void forgetPendingTarget();

    // Always true.
    bool addRouter(const RouterSettings& settings);
    bool switchRouter(const std::string& id);
    void deleteRouter(const std::string& id);
    // Signs in with a fresh driver and reads the status.
    ModelResult<std::string> testRouter();
    std::vector<std::string> networksNearRouter();
    // Nothing on success, else why the switch failed (also kept in vpnError).
    std::optional<CarrowenError> setVPN(bool on);

    // How often a VPN that is coming up is read again, one second apart.
    static constexpr int vpnPolls = 12;
    // A network offered or attempted this recently is not offered again.
    static constexpr double offerPause = 600;

private:
    using Changes = std::vector<ModelField>;
    class Edit;

    // Runs `change` on the fields under the field lock.
    template <class F> void edit(Changes& changes, F&& change);
    template <class T> T read(T ModelState::*field) const;
    void announce(const Changes& changes) const;

    // The cached driver for the active router, made on first use.
    std::shared_ptr<RouterDriver> client();
    // Identity of the router the fields describe: changes when another router becomes
    // active or the active entry now names another device.
    std::uint64_t routerGeneration() const;

    // Each of these expects persistMutex_ held.
    void applySettings(const RouterSettings& settings, Changes& changes);
    void rememberStatus(Edit& edit, const RepeaterStatus& status);
    void noteUsed(Edit& edit, const std::string& ssid);

    void readVPN(RouterDriver& driver, std::uint64_t generation);
    bool runHandOff(std::optional<std::string> password, PasswordPrompt prompt,
                    std::optional<HandoffTarget> target, std::optional<std::string> clonedMAC,
                    std::uint64_t run, std::stop_source stop);
    HandoffTarget prepareChosen(HandoffTarget target, const std::optional<std::string>& password,
                                const std::optional<std::string>& clonedMAC) const;
    void handOffSucceeded(const HandoffResult& result, std::uint64_t generation);
    std::optional<CarrowenError> switchVPN(bool on);

    const std::shared_ptr<WiFiPlatform> platform_;
    const std::shared_ptr<SettingsStore> store_;
    const Handoff::Timing timing_;
    const Handoff::ClientFactory makeClient_;
    const std::function<void(double)> sleep_;
    const std::function<double()> clock_;
    const std::function<Date()> now_;
    const PasswordPrompt defaultPrompt_;
    const std::shared_ptr<ObserverRegistry> observers_ = std::make_shared<ObserverRegistry>();

    // Serialises every change that is also written to the store. Taken before mutex_,
    // never held across a platform or driver call.
    mutable std::recursive_mutex persistMutex_;

    // Guards everything below; held only to read or write these fields.
    mutable std::mutex mutex_;
    ModelState state_;
    std::shared_ptr<RouterDriver> cachedClient_;
    std::uint64_t settingsGeneration_ = 0;
    std::uint64_t routerGeneration_ = 0;
    std::uint64_t runID_ = 0;
    std::stop_source runStop_;
};

} // namespace carrowen
