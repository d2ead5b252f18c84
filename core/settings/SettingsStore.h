// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/internet/HotelLoginSession.h"
#include "core/records/RouterSettings.h"
#include "core/records/RouterSnapshot.h"
#include "core/settings/AutoMode.h"
#include "core/settings/CloudStore.h"
#include "core/settings/PreferencesStore.h"
#include "core/settings/SecretStore.h"
#include "core/settings/StoredRouter.h"

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace carrowen {

// Everything that survives a restart: the routers and the active one, the per-router
// network lists and last snapshot, ignored networks, the automatic-handoff mode, the
// MAC-clone switch, remembered Wi-Fi passwords and hotel sign-in records.
//
// Plain values go to the preferences store, passwords only ever to the secret store. A
// subset of keys can be mirrored to a cloud store. No operation throws: unreadable stored
// data reads as its empty form. Every operation runs under the store's own lock, so the
// store may be used from any thread.
class SettingsStore {
public:
    // Runs the migration from the single-router layout before returning.
    SettingsStore(std::shared_ptr<PreferencesStore> defaults, std::shared_ptr<SecretStore> secrets);

    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    const std::shared_ptr<PreferencesStore>& defaults() const { return defaults_; }
    const std::shared_ptr<SecretStore>& secrets() const { return secrets_; }
    std::shared_ptr<CloudStore> cloud() const;

    // Key names.
    static constexpr std::string_view routersListKey = "routers.list";
    static constexpr std::string_view activeRouterKey = "routers.active";
    static constexpr std::string_view deletedRoutersKey = "routers.deleted";
    static constexpr std::string_view knownSSIDsKey = "router.knownSSIDs";
    static constexpr std::string_view recentSSIDsKey = "router.recentSSIDs";
    static constexpr std::string_view lastSnapshotKey = "router.lastSnapshot";
    static constexpr std::string_view ignoredSSIDsKey = "ignoredSSIDs";
    static constexpr std::string_view autoModeKey = "autoMode";
    static constexpr std::string_view cloneDeviceMACKey = "cloneDeviceMAC";
    static constexpr std::string_view networkPasswordPrefix = "network:";
    static constexpr std::string_view hotelLoginPrefix = "hotelLogin:";

    // base + "." + id, or base alone without an id.
    static std::string scopedKey(std::string_view base, const std::optional<std::string>& id);
    // "router." + id + ".adminPassword" / ".wifiPassword".
    static std::string adminPasswordKey(std::string_view id);
    static std::string wifiPasswordKey(std::string_view id);
    // Whether a preference key is mirrored to the cloud.
    static bool isSynced(std::string_view key);

    // Every stored router in stored order, passwords filled from the secret store.
    std::vector<RouterSettings> routers() const;
    // "routers.active"; an unparsable stored value reads as nothing; nothing removes it.
    std::optional<std::string> activeRouterID() const;
    void setActiveRouterID(const std::optional<std::string>& id);
    // The active router, else the first router, else a fresh default (nothing written).
    RouterSettings loadSettings() const;
    // Inserts or replaces one router (keeping its position) and its passwords.
    void save(const RouterSettings& settings);
    // Removes one router with its passwords and per-router data.
    void deleteRouter(std::string_view id);

    // Per-router values of the active router (bare keys when none is active).
    std::vector<std::string> knownSSIDs() const;
    void setKnownSSIDs(const std::vector<std::string>& ssids);
    std::vector<std::string> recentSSIDs() const;
    void setRecentSSIDs(const std::vector<std::string>& ssids);
    std::optional<RouterSnapshot> lastRouter() const;
    void setLastRouter(const std::optional<RouterSnapshot>& snapshot);

    std::vector<std::string> ignoredSSIDs() const;
    void setIgnoredSSIDs(const std::vector<std::string>& ssids);
    AutoMode autoMode() const;
    void setAutoMode(AutoMode mode);
    bool cloneDeviceMAC() const;
    void setCloneDeviceMAC(bool on);

    // Wi-Fi passwords the user typed, per network name.
    std::optional<std::string> rememberedPassword(std::string_view ssid) const;
    // An absent or empty password changes nothing; an unchanged one is not written again.
    void remember(const std::optional<std::string>& password, std::string_view ssid);

    // Hotel sign-in records, per network name; storing nothing removes the record.
    std::optional<HotelLoginSession> loginSession(std::string_view ssid) const;
    void setLoginSession(const std::optional<HotelLoginSession>& record, std::string_view ssid);

    // Cloud mirroring.
    void attach(std::shared_ptr<CloudStore> cloud); // merges, then mirrors
    void detach();
    // Merges the cloud's router list and deletions; true when the local list changed.
    bool mergeRouters();
    // Keeps the later of the local and the cloud snapshot under `key`; true when changed.
    bool mergeSnapshot(std::string_view key);
    // Applies keys another device changed in the cloud; true when local data changed (the
    // caller then reloads from the store).
    bool cloudDidChange(const std::vector<std::string>& keys);
    // "routers.list", "routers.deleted", "ignoredSSIDs", then each router's three keys.
    std::vector<std::string> localSyncedKeys() const;

private:
    std::vector<StoredRouter> storedRouters() const;
    void writeRouters(const std::vector<StoredRouter>& routers);
    std::vector<std::string> deletedIDs() const;
    std::string activeScoped(std::string_view base) const;
    void writeSecret(const std::string& key, const std::string& value);
    void migrateSingleRouter();
    std::optional<std::string> localText(std::string_view key) const;
    void setLocal(std::string_view key, const std::optional<std::string>& text);
    void push(std::string_view key);

    std::shared_ptr<PreferencesStore> defaults_;
    std::shared_ptr<SecretStore> secrets_;
    std::shared_ptr<CloudStore> cloud_;
    // Recursive: compound operations (save during migration, merge during attach) call the
    // public ones.
    mutable std::recursive_mutex mutex_;
};

} // namespace carrowen
