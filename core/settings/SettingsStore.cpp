// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/settings/SettingsStore.h"

#include "core/codec/JSONValue.h"
#include "core/text/UTF8.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace carrowen {

namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

// Keys of the single-router layout. Only migrateSingleRouter reads them; the two password keys
// name secret-store entries, the rest name preferences.
constexpr std::string_view oldAdminPasswordKey = "router.adminPassword";
constexpr std::string_view oldWifiPasswordKey = "router.wifiPassword";
constexpr std::string_view oldKindKey = "router.kind";
constexpr std::string_view oldHostKey = "router.host";
constexpr std::string_view oldUsernameKey = "router.username";
constexpr std::string_view oldWifiSSIDKey = "router.wifiSSID";

// A snapshot date beyond about a century from 2001 does not fit the clock; such a stored
// snapshot is unreadable rather than overflowing.
constexpr double largestSnapshotSeconds = 4e9;

// Concatenates with one allocation; used for prefixed keys such as "network:" followed by the
// network name.
std::string joined(std::string_view a, std::string_view b) {
    std::string result;
    result.reserve(a.size() + b.size());
    result.append(a).append(b);
    return result;
}

// Turns a list of names into JSON array text for the cloud; decodeArray reverses it.
std::string encodeArray(const std::vector<std::string>& array) {
    JSONValue::Array elements;
    elements.reserve(array.size());
    for (const auto& element : array) {
        elements.emplace_back(element);
    }
    return JSONValue(std::move(elements)).serialized();
}

// A single non-string element rejects the whole array instead of being dropped: ["a",1] reads as
// nothing. Text that does not parse also reads as nothing, never as an exception.
std::optional<std::vector<std::string>> decodeArray(const std::optional<std::string>& text) {
    if (!text) {
        return std::nullopt;
    }
    try {
        const JSONValue document = JSONValue::parse(*text);
        const auto* elements = document.asArray();
        if (elements == nullptr) {
            return std::nullopt;
        }
        std::vector<std::string> result;
        result.reserve(elements->size());
        for (const auto& element : *elements) {
            const std::string* string = element.ifString();
            if (string == nullptr) {
                return std::nullopt;
            }
            result.push_back(*string);
        }
        return result;
    } catch (const JSONParseError&) {
        return std::nullopt;
    }
}

// The date is checked before fromJSON is called: it must be a finite number whose magnitude is at
// most largestSnapshotSeconds, so a document with date 5e9, a string date or no date reads as
// nothing.
std::optional<RouterSnapshot> decodeSnapshot(const std::optional<std::string>& text) {
    if (!text) {
        return std::nullopt;
    }
    try {
        const JSONValue document = JSONValue::parse(*text);
        const JSONValue* date = document["date"];
        if (date == nullptr || date->ifNumber() == nullptr || !std::isfinite(*date->ifNumber()) ||
            std::fabs(*date->ifNumber()) > largestSnapshotSeconds) {
            return std::nullopt;
        }
        return RouterSnapshot::fromJSON(document);
    } catch (const JSONParseError&) {
        return std::nullopt;
    }
}

} // namespace

SettingsStore::SettingsStore(std::shared_ptr<PreferencesStore> defaults,
                             std::shared_ptr<SecretStore> secrets)
    : defaults_(std::move(defaults)), secrets_(std::move(secrets)) {
    // Migration calls save, which takes the same lock again; the recursive mutex allows this.
    Lock lock(mutex_);
    migrateSingleRouter();
}

std::shared_ptr<CloudStore> SettingsStore::cloud() const {
    Lock lock(mutex_);
    // Hands out its own reference to the cloud store, so the caller keeps it alive even if detach
    // runs right after.
    return cloud_;
}

std::string SettingsStore::scopedKey(std::string_view base, const std::optional<std::string>& id) {
    if (!id) {
        return std::string(base);
    }
    std::string key(base);
    key += '.';
    // An id that parses as a UUID is written in canonical form, so two spellings of one id give
    // one key; any other id is used unchanged.
    key += canonicalUUID(*id).value_or(*id);
    return key;
}

std::string SettingsStore::adminPasswordKey(std::string_view id) {
    // Canonicalizes the id exactly as scopedKey does, so secrets and per-router preferences agree
    // on each router's key.
    return joined(joined("router.", canonicalUUID(id).value_or(std::string(id))), ".adminPassword");
}

std::string SettingsStore::wifiPasswordKey(std::string_view id) {
    return joined(joined("router.", canonicalUUID(id).value_or(std::string(id))), ".wifiPassword");
}

bool SettingsStore::isSynced(std::string_view key) {
    if (key == routersListKey || key == deletedRoutersKey || key == ignoredSSIDsKey) {
        return true;
    }
    for (std::string_view base : {knownSSIDsKey, recentSSIDsKey, lastSnapshotKey}) {
        // A per-router key needs a dot and at least one more character after the base:
        // "router.knownSSIDs.x" is synced, while "router.knownSSIDs" (the key used when no router
        // is active) and "router.knownSSIDsX" are not.
        if (key.size() > base.size() && key.starts_with(base) && key[base.size()] == '.') {
            return true;
        }
    }
    return false;
}

// Routers --------------------------------------------------------------------------------

std::vector<StoredRouter> SettingsStore::storedRouters() const {
    // Callers hold the lock. A list that is missing or does not decode reads as an empty list.
    auto data = defaults_->data(routersListKey);
    if (!data) {
        return {};
    }
    return StoredRouter::decodeList(*data).value_or(std::vector<StoredRouter>{});
}

void SettingsStore::writeRouters(const std::vector<StoredRouter>& routers) {
    defaults_->setData(routersListKey, StoredRouter::encodeList(routers));
    // Every list write also goes to the cloud when one is attached.
    push(routersListKey);
}

std::vector<std::string> SettingsStore::deletedIDs() const {
    return defaults_->stringArray(deletedRoutersKey).value_or(std::vector<std::string>{});
}

std::vector<RouterSettings> SettingsStore::routers() const {
    Lock lock(mutex_);
    std::vector<RouterSettings> result;
    const auto stored = storedRouters();
    result.reserve(stored.size());
    for (const auto& router : stored) {
        // A router without a stored password gets an empty one.
        result.push_back(
            router.settings(secrets_->string(adminPasswordKey(router.id)).value_or(""),
                            secrets_->string(wifiPasswordKey(router.id)).value_or("")));
    }
    return result;
}

std::optional<std::string> SettingsStore::activeRouterID() const {
    Lock lock(mutex_);
    auto text = defaults_->string(activeRouterKey);
    if (!text) {
        return std::nullopt;
    }
    // Canonical form out; a stored value that is not a UUID reads as nothing.
    return canonicalUUID(*text);
}

void SettingsStore::setActiveRouterID(const std::optional<std::string>& id) {
    Lock lock(mutex_);
    if (id) {
        // An id that is not a UUID is stored as given, and activeRouterID then reads it back as
        // nothing.
        defaults_->setString(activeRouterKey, canonicalUUID(*id).value_or(*id));
    } else {
        defaults_->remove(activeRouterKey);
    }
}

RouterSettings SettingsStore::loadSettings() const {
    Lock lock(mutex_);
    const auto stored = storedRouters();
    auto build = [&](const StoredRouter& router) {
        return router.settings(secrets_->string(adminPasswordKey(router.id)).value_or(""),
                               secrets_->string(wifiPasswordKey(router.id)).value_or(""));
    };
    // Reached with the lock already held; the recursive mutex allows activeRouterID to lock again.
    if (auto active = activeRouterID()) {
        for (const auto& router : stored) {
            if (router.id == *active) {
                return build(router);
            }
        }
    }
    if (!stored.empty()) {
        return build(stored.front());
    }
    // The fresh default gets a new id on every call and is never written, so two calls with no
    // stored routers answer two different ids.
    return RouterSettings::make(makeUUID(), "", RouterKind::glinet, std::nullopt, std::nullopt, "",
                                "", "");
}

void SettingsStore::writeSecret(const std::string& key, const std::string& value) {
    const auto current = secrets_->string(key);
    // An empty password and an absent entry are the same thing: neither needs a write.
    if (current.value_or("") == value) {
        return;
    }
    // An empty password removes the entry rather than storing empty text.
    secrets_->set(value.empty() ? std::nullopt : std::optional<std::string>(value), key);
}

void SettingsStore::save(const RouterSettings& settings) {
    Lock lock(mutex_);
    // An id that is not a UUID would make the whole stored list unreadable: refuse it
    // rather than lose every router.
    if (!canonicalUUID(settings.id)) {
        return;
    }
    auto list = storedRouters();
    const StoredRouter stored = StoredRouter::from(settings);
    auto found = std::find_if(list.begin(), list.end(),
                              [&](const StoredRouter& router) { return router.id == stored.id; });
    // Replacing in place keeps the router's position; an id not yet listed goes to the end.
    if (found != list.end()) {
        *found = stored;
    } else {
        list.push_back(stored);
    }
    writeRouters(list);
    writeSecret(adminPasswordKey(stored.id), settings.adminPassword);
    writeSecret(wifiPasswordKey(stored.id), settings.wifiPassword);

    const auto active = activeRouterID();
    // The saved router becomes active when no router is active or the active id is not in the
    // list; so the first router ever saved becomes active.
    const bool activeListed =
        active && std::any_of(list.begin(), list.end(),
                              [&](const StoredRouter& router) { return router.id == *active; });
    if (!activeListed) {
        setActiveRouterID(stored.id);
    }
}

void SettingsStore::deleteRouter(std::string_view id) {
    Lock lock(mutex_);
    // The id is canonicalized the same way as stored ids, so a differently spelled UUID still
    // matches.
    const std::string text = canonicalUUID(id).value_or(std::string(id));

    auto deleted = deletedIDs();
    deleted.push_back(text);
    // The deleted list is kept sorted and without duplicates, matching the ordered set
    // mergeRouters builds, so deleting an id twice adds it once.
    std::sort(deleted.begin(), deleted.end());
    deleted.erase(std::unique(deleted.begin(), deleted.end()), deleted.end());
    defaults_->setStringArray(deletedRoutersKey, deleted);
    push(deletedRoutersKey);

    auto list = storedRouters();
    std::erase_if(list, [&](const StoredRouter& router) { return router.id == text; });
    writeRouters(list);

    // Both passwords are removed without first checking whether they exist.
    secrets_->set(std::nullopt, adminPasswordKey(text));
    secrets_->set(std::nullopt, wifiPasswordKey(text));

    for (std::string_view base : {knownSSIDsKey, recentSSIDsKey, lastSnapshotKey}) {
        const std::string key = scopedKey(base, text);
        defaults_->remove(key);
        if (cloud_) {
            // The per-router entries are also cleared in the cloud directly when one is attached.
            cloud_->set(std::nullopt, key);
        }
    }

    if (activeRouterID() == text) {
        // Deleting the active router makes the first remaining router active, or no router when
        // the list is now empty.
        setActiveRouterID(list.empty() ? std::nullopt : std::optional(list.front().id));
    }
}

// Per-router and device values ------------------------------------------------------------

std::string SettingsStore::activeScoped(std::string_view base) const {
    // With no active router this is the bare base key, which isSynced rejects, so values written
    // under it stay on this device.
    return scopedKey(base, activeRouterID());
}

std::vector<std::string> SettingsStore::knownSSIDs() const {
    Lock lock(mutex_);
    return defaults_->stringArray(activeScoped(knownSSIDsKey)).value_or(std::vector<std::string>{});
}

void SettingsStore::setKnownSSIDs(const std::vector<std::string>& ssids) {
    Lock lock(mutex_);
    const std::string key = activeScoped(knownSSIDsKey);
    defaults_->setStringArray(key, ssids);
    // push does nothing when no cloud is attached or the key is the unsynced bare one.
    push(key);
}

std::vector<std::string> SettingsStore::recentSSIDs() const {
    Lock lock(mutex_);
    return defaults_->stringArray(activeScoped(recentSSIDsKey))
        .value_or(std::vector<std::string>{});
}

void SettingsStore::setRecentSSIDs(const std::vector<std::string>& ssids) {
    Lock lock(mutex_);
    const std::string key = activeScoped(recentSSIDsKey);
    defaults_->setStringArray(key, ssids);
    push(key);
}

std::optional<RouterSnapshot> SettingsStore::lastRouter() const {
    Lock lock(mutex_);
    // Read through decodeSnapshot, so a snapshot whose date is out of range reads as nothing.
    return decodeSnapshot(defaults_->data(activeScoped(lastSnapshotKey)));
}

void SettingsStore::setLastRouter(const std::optional<RouterSnapshot>& snapshot) {
    Lock lock(mutex_);
    const std::string key = activeScoped(lastSnapshotKey);
    if (snapshot) {
        defaults_->setData(key, snapshot->toJSON().serialized());
    } else {
        defaults_->remove(key);
    }
    // Also runs after a removal: localText then reads as nothing, so the cloud entry is cleared
    // too.
    push(key);
}

std::vector<std::string> SettingsStore::ignoredSSIDs() const {
    Lock lock(mutex_);
    return defaults_->stringArray(ignoredSSIDsKey).value_or(std::vector<std::string>{});
}

void SettingsStore::setIgnoredSSIDs(const std::vector<std::string>& ssids) {
    Lock lock(mutex_);
    defaults_->setStringArray(ignoredSSIDsKey, ssids);
    push(ignoredSSIDsKey);
}

AutoMode SettingsStore::autoMode() const {
    Lock lock(mutex_);
    auto text = defaults_->string(autoModeKey);
    // A missing key or a raw value AutoModes does not know reads as off.
    return text ? AutoModes::fromRawValue(*text).value_or(AutoMode::off) : AutoMode::off;
}

void SettingsStore::setAutoMode(AutoMode mode) {
    Lock lock(mutex_);
    // Not pushed: the auto mode, like the MAC-clone switch, is not a synced key.
    defaults_->setString(autoModeKey, std::string(AutoModes::rawValue(mode)));
}

bool SettingsStore::cloneDeviceMAC() const {
    Lock lock(mutex_);
    return defaults_->boolean(cloneDeviceMACKey);
}

void SettingsStore::setCloneDeviceMAC(bool on) {
    Lock lock(mutex_);
    defaults_->setBool(cloneDeviceMACKey, on);
}

std::optional<std::string> SettingsStore::rememberedPassword(std::string_view ssid) const {
    Lock lock(mutex_);
    return secrets_->string(joined(networkPasswordPrefix, ssid));
}

void SettingsStore::remember(const std::optional<std::string>& password, std::string_view ssid) {
    Lock lock(mutex_);
    if (!password || password->empty()) {
        return;
    }
    const std::string key = joined(networkPasswordPrefix, ssid);
    // An absent entry never equals the password, so a first remember always writes.
    if (secrets_->string(key) == *password) {
        return;
    }
    secrets_->set(*password, key);
}

std::optional<HotelLoginSession> SettingsStore::loginSession(std::string_view ssid) const {
    Lock lock(mutex_);
    auto data = defaults_->data(joined(hotelLoginPrefix, ssid));
    if (!data) {
        return std::nullopt;
    }
    try {
        // Unparsable text reads as nothing; sign-in records stay in the preferences store and are
        // never mirrored.
        return HotelLoginSession::fromJSON(JSONValue::parse(*data));
    } catch (const JSONParseError&) {
        return std::nullopt;
    }
}

void SettingsStore::setLoginSession(const std::optional<HotelLoginSession>& record,
                                    std::string_view ssid) {
    Lock lock(mutex_);
    const std::string key = joined(hotelLoginPrefix, ssid);
    if (record) {
        defaults_->setData(key, record->toJSON().serialized());
    } else {
        defaults_->remove(key);
    }
}

// Migration ------------------------------------------------------------------------------

void SettingsStore::migrateSingleRouter() {
    // A router list that exists already means migration has run, since save below writes the list;
    // so it runs at most once per store.
    if (defaults_->data(routersListKey)) {
        return;
    }
    const auto adminPassword = secrets_->string(oldAdminPasswordKey);
    // Nothing to migrate unless at least one of the old admin password, host or network name
    // exists.
    if (!adminPassword && !defaults_->contains(oldHostKey) &&
        !defaults_->contains(oldWifiSSIDKey)) {
        return;
    }
    RouterKind kind = RouterKind::glinet;
    if (auto text = defaults_->string(oldKindKey)) {
        // A missing or unknown kind falls back to glinet.
        kind = RouterKinds::fromRawValue(*text).value_or(RouterKind::glinet);
    }
    auto host = defaults_->string(oldHostKey);
    auto username = defaults_->string(oldUsernameKey);
    const RouterSettings settings = RouterSettings::make(
        makeUUID(), "", kind, host ? host : std::optional<std::string>(), username,
        adminPassword.value_or(""), defaults_->string(oldWifiSSIDKey).value_or(""),
        secrets_->string(oldWifiPasswordKey).value_or(""));
    // The new id is a fresh UUID, so save accepts it and, with no router listed yet, makes it
    // active. No cloud is attached during construction, so nothing is pushed.
    save(settings);

    for (std::string_view base : {knownSSIDsKey, recentSSIDsKey, lastSnapshotKey}) {
        if (auto value = defaults_->value(base)) {
            // Generic value and setValue move each bare per-router value to the new router's
            // scoped key whatever its stored type.
            defaults_->setValue(scopedKey(base, settings.id), std::move(value));
            defaults_->remove(base);
        }
    }
    // The old secrets are removed only after save has stored them under the new router's keys.
    secrets_->set(std::nullopt, oldAdminPasswordKey);
    secrets_->set(std::nullopt, oldWifiPasswordKey);
}

// Cloud mirroring ------------------------------------------------------------------------

std::optional<std::string> SettingsStore::localText(std::string_view key) const {
    // The router list and snapshots are stored as bytes and sent as text after UTF8::repaired;
    // every other synced key is a text list sent as a JSON array. A key holding neither reads as
    // nothing.
    if (key == routersListKey || key.starts_with(joined(lastSnapshotKey, "."))) {
        auto data = defaults_->data(key);
        return data ? std::optional(UTF8::repaired(*data)) : std::nullopt;
    }
    auto array = defaults_->stringArray(key);
    return array ? std::optional(encodeArray(*array)) : std::nullopt;
}

void SettingsStore::setLocal(std::string_view key, const std::optional<std::string>& text) {
    // A key absent from the cloud is removed locally.
    if (!text) {
        defaults_->remove(key);
        return;
    }
    if (key == routersListKey || key.starts_with(joined(lastSnapshotKey, "."))) {
        defaults_->setData(key, *text);
        return;
    }
    // Cloud text that does not decode as an array of strings is ignored and the local value is
    // left unchanged.
    if (auto array = decodeArray(text)) {
        defaults_->setStringArray(key, std::move(*array));
    }
}

void SettingsStore::push(std::string_view key) {
    if (!cloud_ || !isSynced(key)) {
        return;
    }
    auto local = localText(key);
    // Nothing is written when the cloud already holds the same text, or both sides hold nothing.
    if (local == cloud_->string(key)) {
        return;
    }
    cloud_->set(std::move(local), key);
}

bool SettingsStore::mergeRouters() {
    Lock lock(mutex_);
    if (!cloud_) {
        return false;
    }
    const auto storedDeleted = deletedIDs();
    // Deletions from both sides are united in an ordered set, so the stored list comes out sorted
    // without duplicates.
    std::set<std::string> deletedSet(storedDeleted.begin(), storedDeleted.end());
    for (auto& id :
         decodeArray(cloud_->string(deletedRoutersKey)).value_or(std::vector<std::string>{})) {
        deletedSet.insert(std::move(id));
    }
    const std::vector<std::string> deleted(deletedSet.begin(), deletedSet.end());
    if (deleted != storedDeleted) {
        defaults_->setStringArray(deletedRoutersKey, deleted);
    }

    std::vector<StoredRouter> remote;
    if (auto text = cloud_->string(routersListKey)) {
        remote = StoredRouter::decodeList(*text).value_or(std::vector<StoredRouter>{});
    }
    const auto local = storedRouters();
    std::vector<StoredRouter> merged;
    auto inMerged = [&](const std::string& id) {
        return std::any_of(merged.begin(), merged.end(),
                           [&](const StoredRouter& router) { return router.id == id; });
    };
    // Local order is kept, a cloud copy of the same id replaces the local one, cloud-only routers
    // go to the end, and deleted ids are dropped everywhere. Example: local [A,B], cloud [B',C],
    // deleted {A} gives [B',C].
    for (const auto& router : local) {
        if (deletedSet.count(router.id) != 0) {
            continue;
        }
        auto newer = std::find_if(remote.begin(), remote.end(),
                                  [&](const StoredRouter& other) { return other.id == router.id; });
        merged.push_back(newer != remote.end() ? *newer : router);
    }
    for (const auto& router : remote) {
        if (deletedSet.count(router.id) == 0 && !inMerged(router.id)) {
            merged.push_back(router);
        }
    }

    const bool changed = merged != local;
    if (changed) {
        writeRouters(merged);
        const auto active = activeRouterID();
        // The active router is chosen again only when the list changed and the active id is
        // missing or no longer listed.
        if (!active || !inMerged(*active)) {
            setActiveRouterID(merged.empty() ? std::nullopt : std::optional(merged.front().id));
        }
    }
    // Pushed even when nothing changed locally, so the cloud receives local-only routers and the
    // united deletions.
    push(routersListKey);
    push(deletedRoutersKey);
    return changed;
}

bool SettingsStore::mergeSnapshot(std::string_view key) {
    Lock lock(mutex_);
    if (!cloud_) {
        return false;
    }
    const auto remote = decodeSnapshot(cloud_->string(key));
    if (!remote) {
        return false;
    }
    const auto local = decodeSnapshot(defaults_->data(key));
    // The cloud snapshot wins only with a strictly later date; on equal dates the local one stays.
    // An unreadable local snapshot is always replaced.
    if (local && !(remote->date > local->date)) {
        return false;
    }
    // Not pushed here: the cloud already holds this snapshot.
    defaults_->setData(key, remote->toJSON().serialized());
    return true;
}

std::vector<std::string> SettingsStore::localSyncedKeys() const {
    Lock lock(mutex_);
    std::vector<std::string> keys{std::string(routersListKey), std::string(deletedRoutersKey),
                                  std::string(ignoredSSIDsKey)};
    for (const auto& router : storedRouters()) {
        for (std::string_view base : {knownSSIDsKey, recentSSIDsKey, lastSnapshotKey}) {
            // Listed for every router whether or not a value is stored under the key.
            keys.push_back(scopedKey(base, router.id));
        }
    }
    return keys;
}

void SettingsStore::attach(std::shared_ptr<CloudStore> cloud) {
    Lock lock(mutex_);
    cloud_ = std::move(cloud);
    if (!cloud_) {
        return;
    }
    // Routers are merged first so the per-router keys below also cover routers that arrived from
    // the cloud.
    mergeRouters();

    std::vector<std::string> keys;
    for (const auto& router : storedRouters()) {
        for (std::string_view base : {knownSSIDsKey, recentSSIDsKey, lastSnapshotKey}) {
            keys.push_back(scopedKey(base, router.id));
        }
    }
    keys.emplace_back(ignoredSSIDsKey);
    for (const auto& key : keys) {
        if (key.starts_with(joined(lastSnapshotKey, "."))) {
            mergeSnapshot(key);
            continue;
        }
        auto merged = decodeArray(cloud_->string(key)).value_or(std::vector<std::string>{});
        const auto local = defaults_->stringArray(key);
        const std::size_t cloudCount = merged.size();
        // Cloud entries keep their cloud order and local entries not among them follow: cloud
        // ["a","b"] with local ["b","c"] gives ["a","b","c"]. Only the cloud part is searched, so
        // repeats within the local list are kept.
        for (const auto& entry : local.value_or(std::vector<std::string>{})) {
            if (std::find(merged.begin(), merged.begin() + static_cast<std::ptrdiff_t>(cloudCount),
                          entry) == merged.begin() + static_cast<std::ptrdiff_t>(cloudCount)) {
                merged.push_back(entry);
            }
        }
        // Skips the write when the result equals the local list, or when both sides are empty and
        // no local list exists.
        if ((merged.empty() && !local) || merged == local) {
            continue;
        }
        defaults_->setStringArray(key, std::move(merged));
    }

    // After merging, every synced key is pushed so the cloud receives the merged values.
    for (const auto& key : localSyncedKeys()) {
        push(key);
    }
}

void SettingsStore::detach() {
    Lock lock(mutex_);
    // Later writes stay local; nothing already stored is cleared.
    cloud_.reset();
}

bool SettingsStore::cloudDidChange(const std::vector<std::string>& keys) {
    Lock lock(mutex_);
    if (!cloud_) {
        return false;
    }
    bool changed = false;
    const bool routerKeys = std::any_of(keys.begin(), keys.end(), [](const std::string& key) {
        return key == routersListKey || key == deletedRoutersKey;
    });
    if (routerKeys) {
        // Router keys trigger one merge however many of them changed.
        changed = mergeRouters();
    }
    for (const auto& key : keys) {
        if (key == routersListKey || key == deletedRoutersKey || !isSynced(key)) {
            continue;
        }
        if (key.starts_with(joined(lastSnapshotKey, "."))) {
            // mergeSnapshot is evaluated first, so it runs even after an earlier key already
            // changed something.
            changed = mergeSnapshot(key) || changed;
            continue;
        }
        const auto before = localText(key);
        // Unlike attach, the cloud list replaces the local list here instead of being united with
        // it; a change is detected by comparing the local text before and after.
        setLocal(key, cloud_->string(key));
        changed = changed || localText(key) != before;
    }
    return changed;
}

} // namespace carrowen
