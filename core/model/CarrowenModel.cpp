// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/model/CarrowenModel.h"

#include "core/drivers/RouterDriver.h"
#include "core/model/ModelEdit.h"

#include <chrono>

namespace carrowen {

// Fills state_ from the store once, at construction. Fields not read here, such as phase, keep
// ModelState's defaults until edits change them.
CarrowenModel::CarrowenModel(std::shared_ptr<WiFiPlatform> platform,
                             std::shared_ptr<SettingsStore> store, Handoff::Timing timing,
                             Handoff::ClientFactory makeClient, std::function<void(double)> sleep,
                             std::function<double()> clock, std::function<Date()> now,
                             PasswordPrompt defaultPrompt)
    : platform_(std::move(platform)), store_(std::move(store)), timing_(timing),
      makeClient_(std::move(makeClient)), sleep_(std::move(sleep)), clock_(std::move(clock)),
      now_(std::move(now)), defaultPrompt_(std::move(defaultPrompt)) {
    state_.settings = store_->loadSettings();
    state_.routers = store_->routers();
    state_.autoMode = store_->autoMode();
    state_.cloneDeviceMAC = store_->cloneDeviceMAC();
    state_.ignoredSSIDs = store_->ignoredSSIDs();
    state_.knownSSIDs = store_->knownSSIDs();
    state_.recentSSIDs = store_->recentSSIDs();
    state_.lastRouter = store_->lastRouter();
}

// An empty now_ function falls back to the system clock. Snapshots made by rememberStatus take
// their time from here.
Date CarrowenModel::now() const {
    return now_ ? now_() : std::chrono::system_clock::now();
}

// The returned observation carries observers_ and the id that add gave.
ModelObservation CarrowenModel::observe(Observer observer) {
    const auto id = observers_->add(std::move(observer));
    return ModelObservation(observers_, id);
}

// Notifies one field at a time, in the order changes lists them, and does not take mutex_.
void CarrowenModel::announce(const Changes& changes) const {
    for (ModelField field : changes) {
        observers_->notify(field);
    }
}

// Returns a full copy taken under mutex_.
ModelState CarrowenModel::state() const {
    std::lock_guard lock(mutex_);
    return state_;
}

// Each plain getter from here to autoMode names one ModelState member for read.
CarrowenModel::Phase CarrowenModel::phase() const {
    return read(&ModelState::phase);
}
bool CarrowenModel::isWorking() const {
    return read(&ModelState::isWorking);
}
std::optional<CurrentNetwork> CarrowenModel::currentNetwork() const {
    return read(&ModelState::currentNetwork);
}
std::optional<CarrowenError> CarrowenModel::networkIssue() const {
    return read(&ModelState::networkIssue);
}
CarrowenModel::RouterState CarrowenModel::router() const {
    return read(&ModelState::router);
}
std::optional<HandoffTarget> CarrowenModel::pendingTarget() const {
    return read(&ModelState::pendingTarget);
}
bool CarrowenModel::runsChosenTarget() const {
    return read(&ModelState::runsChosenTarget);
}
std::vector<std::string> CarrowenModel::ignoredSSIDs() const {
    return read(&ModelState::ignoredSSIDs);
}
std::optional<LastAttempt> CarrowenModel::lastAttempt() const {
    return read(&ModelState::lastAttempt);
}
std::vector<std::string> CarrowenModel::knownSSIDs() const {
    return read(&ModelState::knownSSIDs);
}
std::vector<std::string> CarrowenModel::recentSSIDs() const {
    return read(&ModelState::recentSSIDs);
}
std::optional<RouterSnapshot> CarrowenModel::lastRouter() const {
    return read(&ModelState::lastRouter);
}
std::optional<VPNStatus> CarrowenModel::vpn() const {
    return read(&ModelState::vpn);
}
bool CarrowenModel::isSwitchingVPN() const {
    return read(&ModelState::isSwitchingVPN);
}
std::optional<CarrowenError> CarrowenModel::vpnError() const {
    return read(&ModelState::vpnError);
}
std::optional<VPNIssue> CarrowenModel::vpnIssue() const {
    return read(&ModelState::vpnIssue);
}
std::optional<InternetCheck> CarrowenModel::internet() const {
    return read(&ModelState::internet);
}
bool CarrowenModel::justHandedOff() const {
    return read(&ModelState::justHandedOff);
}
std::vector<RouterSettings> CarrowenModel::routers() const {
    return read(&ModelState::routers);
}
RouterSettings CarrowenModel::settings() const {
    return read(&ModelState::settings);
}
bool CarrowenModel::cloneDeviceMAC() const {
    return read(&ModelState::cloneDeviceMAC);
}
AutoMode CarrowenModel::autoMode() const {
    return read(&ModelState::autoMode);
}

// Each derived answer is computed from a single copy returned by state(), so its parts cannot mix
// values from before and after an edit.
bool CarrowenModel::needsSetup() const {
    return state().needsSetup();
}
bool CarrowenModel::supportsMACClone() const {
    return state().supportsMACClone();
}
bool CarrowenModel::isOnRouterWiFi() const {
    return state().isOnRouterWiFi();
}
std::optional<std::string> CarrowenModel::activeRouterSSID() const {
    return state().activeRouterSSID();
}
std::optional<std::string> CarrowenModel::hotelNetwork() const {
    return state().hotelNetwork();
}
// Unlike its neighbours, this reads the store rather than state_, and it gives nothing when there
// is no hotel network to look up.
std::optional<HotelLoginSession> CarrowenModel::hotelLogin() const {
    const auto network = hotelNetwork();
    if (!network) {
        return std::nullopt;
    }
    return store_->loginSession(*network);
}
bool CarrowenModel::needsHotelLogin() const {
    return state().needsHotelLogin();
}
std::string CarrowenModel::hotelLoginURL() const {
    return state().hotelLoginURL();
}
std::optional<std::string> CarrowenModel::candidateSSID() const {
    return state().candidateSSID();
}
CurrentNetwork::Security CarrowenModel::candidateSecurity() const {
    return state().candidateSecurity();
}
bool CarrowenModel::canHandOff() const {
    return state().canHandOff();
}
bool CarrowenModel::waitsForRouterWiFi() const {
    return state().waitsForRouterWiFi();
}
std::string CarrowenModel::handOffTitle() const {
    return state().handOffTitle();
}
std::vector<KnownNetwork> CarrowenModel::knownNetworks() const {
    return state().knownNetworks();
}

std::uint64_t CarrowenModel::routerGeneration() const {
    std::lock_guard lock(mutex_);
    return routerGeneration_;
}

// Double-checked caching: the settings and their generation are copied under mutex_, and the
// factory runs unlocked. The result is cached only if the generation is unchanged and no other
// thread has cached a client first; in that case the earlier client wins and this one is dropped.
std::shared_ptr<RouterDriver> CarrowenModel::client() {
    std::uint64_t generation = 0;
    RouterSettings settings;
    {
        std::lock_guard lock(mutex_);
        if (cachedClient_) {
            return cachedClient_;
        }
        generation = settingsGeneration_;
        settings = state_.settings;
    }
    // Made outside the lock: a factory may do real work.
    auto made = makeClient_(settings);
    std::lock_guard lock(mutex_);
    // For example, a call that read generation 3 while setSettings moved it to 4 returns its
    // client, built from the older settings, without caching it.
    if (settingsGeneration_ != generation) {
        return made; // the settings changed meanwhile: usable once, never cached
    }
    if (!cachedClient_) {
        cachedClient_ = std::move(made);
    }
    return cachedClient_;
}

// persistMutex_ serialises store writes among the setters. The announcer is declared before the
// lock, so it is destroyed after the lock is released.
void CarrowenModel::setSettings(const RouterSettings& settings) {
    Changes changes;
    ChangeAnnouncer announcer([&] { announce(changes); });
    std::lock_guard persist(persistMutex_);
    applySettings(settings, changes);
}

// Does nothing when the settings are unchanged. Otherwise it writes the store outside mutex_, with
// setSettings holding persistMutex_, and then applies every state change in one edit.
void CarrowenModel::applySettings(const RouterSettings& settings, Changes& changes) {
    RouterSettings old;
    {
        std::lock_guard lock(mutex_);
        if (state_.settings == settings) {
            return;
        }
        old = state_.settings;
    }

    // routers is reread after saving so that the list holds the entry just written.
    store_->save(settings);
    auto routers = store_->routers();
    // A new id means another router entry. The same id with a changed kind or host means the entry
    // now points at another device. Any other change, such as a new admin password, is neither.
    const bool otherRouter = old.id != settings.id;
    const bool otherDevice =
        !otherRouter && (old.kind != settings.kind || old.host != settings.host);
    std::vector<std::string> known;
    std::vector<std::string> recent;
    std::optional<RouterSnapshot> snapshot;
    // The active id is set first, and the three lists are read only afterwards, while the new
    // entry is active.
    if (otherRouter) {
        store_->setActiveRouterID(settings.id);
        known = store_->knownSSIDs();
        recent = store_->recentSSIDs();
        snapshot = store_->lastRouter();
    } else if (otherDevice) {
        // The same entry now names another device: what was seen of the old one is void.
        store_->setKnownSSIDs({});
        store_->setRecentSSIDs({});
        store_->setLastRouter(std::nullopt);
    }

    edit(changes, [&](Edit& e) {
        e.set(&ModelState::settings, settings, ModelField::settings);
        e.set(&ModelState::routers, std::move(routers), ModelField::routers);
        // The cached client is dropped and the generation is moved along with the settings, so
        // client() will not cache a client still being built from the old settings.
        cachedClient_.reset();
        ++settingsGeneration_;
        // A change within the same device stops here, and the known networks, recent networks,
        // snapshot and router state stay as they were.
        if (!otherRouter && !otherDevice) {
            return;
        }
        // routerGeneration_ moves only when the router or the device changes.
        ++routerGeneration_;
        // For otherDevice the locals were never filled, so the state gets the same empty lists and
        // missing snapshot that the store just received.
        e.set(&ModelState::knownSSIDs, std::move(known), ModelField::knownSSIDs);
        e.set(&ModelState::recentSSIDs, std::move(recent), ModelField::recentSSIDs);
        e.set(&ModelState::lastRouter, std::move(snapshot), ModelField::lastRouter);
        // Nothing read from the previous device describes this one.
        e.set(&ModelState::router,
              settings.adminPassword.empty() ? RouterState::notConfigured()
                                             : RouterState::unknown(),
              ModelField::router);
        e.set(&ModelState::vpn, std::nullopt, ModelField::vpn);
        e.set(&ModelState::vpnIssue, std::nullopt, ModelField::vpnIssue);
        // Only a change of router drops the pending target. The phase returns to idle only when no
        // handoff is working, so a running handoff keeps its phase.
        if (otherRouter) {
            e.set(&ModelState::pendingTarget, std::nullopt, ModelField::pendingTarget);
            if (!e.state.isWorking) {
                e.set(&ModelState::phase, Phase::idle(), ModelField::phase);
            }
        }
    });
}

// Writes the store before the state and always reports true.
bool CarrowenModel::setAutoMode(AutoMode mode) {
    Changes changes;
    ChangeAnnouncer announcer([&] { announce(changes); });
    std::lock_guard persist(persistMutex_);
    store_->setAutoMode(mode);
    edit(changes, [&](Edit& e) { e.set(&ModelState::autoMode, mode, ModelField::autoMode); });
    return true;
}

// Same order as setAutoMode: the store first, then the state.
void CarrowenModel::setCloneDeviceMAC(bool on) {
    Changes changes;
    ChangeAnnouncer announcer([&] { announce(changes); });
    std::lock_guard persist(persistMutex_);
    store_->setCloneDeviceMAC(on);
    edit(changes,
         [&](Edit& e) { e.set(&ModelState::cloneDeviceMAC, on, ModelField::cloneDeviceMAC); });
}

// Records the repeater's network and whether it is connected, stamped with now().
void CarrowenModel::rememberStatus(Edit& e, const RepeaterStatus& status) {
    e.set(&ModelState::lastRouter, RouterSnapshot{status.ssid, status.isConnected(), now()},
          ModelField::lastRouter);
}

// Moves ssid to the front without duplicates and keeps at most maxRecentSSIDs entries. For
// example, [A, B, C] with B gives [B, A, C], and a new D gives [D, A, B, C], cut down to the cap.
void CarrowenModel::noteUsed(Edit& e, const std::string& ssid) {
    std::vector<std::string> recent = e.state.recentSSIDs;
    std::erase(recent, ssid);
    recent.insert(recent.begin(), ssid);
    if (recent.size() > ModelState::maxRecentSSIDs) {
        recent.resize(ModelState::maxRecentSSIDs);
    }
    e.set(&ModelState::recentSSIDs, std::move(recent), ModelField::recentSSIDs);
}

} // namespace carrowen
