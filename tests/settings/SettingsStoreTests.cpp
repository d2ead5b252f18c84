// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/records/AppLanguage.h"
#include "core/settings/FilePreferences.h"
#include "core/settings/MemoryCloudStore.h"
#include "core/settings/MemoryPreferences.h"
#include "core/settings/MemorySecretStore.h"
#include "core/settings/SettingsStore.h"

#include "tests/support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <thread>

using namespace carrowen;

namespace {

using Strings = std::vector<std::string>;

// Fixed ids in UUID form, which save accepts. As strings they sort idA < idB < idC, and the stored
// deleted list at the end of DeleteRouter shows that order.
const std::string idA = "11111111-1111-4111-8111-111111111111";
const std::string idB = "22222222-2222-4222-8222-222222222222";
const std::string idC = "33333333-3333-4333-8333-333333333333";

// Builds a router of the glinet kind and passes nullopt for both optional arguments of make. The
// SSID is "Travel-" plus the name, so "A" gives "Travel-A". The default passwords "admin-pw" and
// "wifi-pw" are the literals that later checks search for in stored text.
RouterSettings router(const std::string& id, const std::string& name,
                      const std::string& admin = "admin-pw", const std::string& wifi = "wifi-pw") {
    return RouterSettings::make(id, name, RouterKind::glinet, std::nullopt, std::nullopt, admin,
                                "Travel-" + name, wifi);
}

// Both backing stores are in memory and shared. A test can read their raw keys and write counts
// after the SettingsStore has used them, and it can open a second store over the same data to act
// as a restart.
struct Fixture {
    std::shared_ptr<MemoryPreferences> defaults = std::make_shared<MemoryPreferences>();
    std::shared_ptr<MemorySecretStore> secrets = std::make_shared<MemorySecretStore>();

    // Each call builds a new SettingsStore over the same preferences and secrets. The migration
    // tests show that the work done at construction depends on what those stores already hold.
    std::unique_ptr<SettingsStore> open() {
        return std::make_unique<SettingsStore>(defaults, secrets);
    }
};

std::vector<std::string> ids(const std::vector<RouterSettings>& routers) {
    std::vector<std::string> result;
    for (const auto& r : routers) {
        result.push_back(r.id);
    }
    return result;
}

// rfind(prefix, 0) == 0 searches only at position 0, so it is a starts-with test.
// "router.knownSSIDs" therefore matches both the bare key and any "router.knownSSIDs.<id>" key.
Strings keysWithPrefix(const PreferencesStore& store, const std::string& prefix) {
    Strings result;
    for (const auto& key : store.keys()) {
        if (key.rfind(prefix, 0) == 0) {
            result.push_back(key);
        }
    }
    return result;
}

} // namespace

// Opening over empty stores and reading the defaults must leave both write counts at zero.
// loadSettings makes a default router with a valid id but does not save it, as the second write
// check shows.
TEST(SettingsStore, FreshDomainWritesNothingAndLoadsTheDefault) {
    Fixture f;
    auto store = f.open();
    EXPECT_EQ(f.defaults->writeCount(), 0u);
    EXPECT_EQ(f.secrets->writeCount(), 0u);
    EXPECT_TRUE(store->routers().empty());
    const RouterSettings fresh = store->loadSettings();
    EXPECT_EQ(fresh.kind, RouterKind::glinet);
    EXPECT_EQ(fresh.host, "192.168.8.1");
    EXPECT_EQ(fresh.username, "root");
    EXPECT_TRUE(fresh.name.empty() && fresh.adminPassword.empty() && fresh.wifiSSID.empty());
    EXPECT_TRUE(canonicalUUID(fresh.id).has_value());
    EXPECT_EQ(f.defaults->writeCount(), 0u);
    EXPECT_EQ(store->autoMode(), AutoMode::off);
    EXPECT_FALSE(store->cloneDeviceMAC());
}

// The old single-router layout uses "router.*" preferences and secrets under
// "router.adminPassword" and "router.wifiPassword". With only the kind "asus" stored, the migrated
// router gets the host and username expected below for that kind.
TEST(SettingsStore, MigratesTheSingleRouterLayout) {
    Fixture f;
    f.defaults->setString("router.kind", "asus");
    f.defaults->setStringArray("router.knownSSIDs", {"Hotel"});
    f.secrets->set("old-admin", "router.adminPassword");
    f.secrets->set("old-wifi", "router.wifiPassword");

    auto store = f.open();
    const auto routers = store->routers();
    ASSERT_EQ(routers.size(), 1u);
    const RouterSettings& migrated = routers.front();
    EXPECT_EQ(migrated.host, "192.168.50.1");
    EXPECT_EQ(migrated.username, "admin");
    EXPECT_EQ(migrated.name, "");
    EXPECT_EQ(migrated.adminPassword, "old-admin");
    EXPECT_EQ(migrated.wifiPassword, "old-wifi");
    EXPECT_EQ(store->activeRouterID(), migrated.id);
    // The old secrets are moved, not copied, so their old keys read as nullopt.
    EXPECT_EQ(f.secrets->string("router.adminPassword"), std::nullopt);
    EXPECT_EQ(f.secrets->string("router.wifiPassword"), std::nullopt);
    // The bare known-SSIDs key is gone, yet knownSSIDs() still returns {"Hotel"}, so the list now
    // lives under the migrated router's key. Plain old keys such as router.kind are left in place.
    EXPECT_FALSE(f.defaults->contains("router.knownSSIDs"));
    EXPECT_EQ(store->knownSSIDs(), Strings{"Hotel"});
    EXPECT_TRUE(f.defaults->contains("router.kind")) << "old keys stay";

    // Idempotent: a second start migrates nothing again.
    auto again = f.open();
    // Equal ids after a second open mean no second router was created from the old keys.
    EXPECT_EQ(ids(again->routers()), ids(routers));
}

// A kind on its own creates no router, but a host does. The unknown kind "bogus" falls back to
// glinet, and the username is then that kind's "root".
TEST(SettingsStore, MigrationNeedsSomethingToMigrate) {
    Fixture f;
    f.defaults->setString("router.kind", "openwrt"); // a kind alone is not a router
    auto store = f.open();
    EXPECT_TRUE(store->routers().empty());

    Fixture g;
    g.defaults->setString("router.host", "10.0.0.1");
    g.defaults->setString("router.kind", "bogus");
    const auto migrated = g.open()->routers();
    ASSERT_EQ(migrated.size(), 1u);
    EXPECT_EQ(migrated[0].kind, RouterKind::glinet);
    EXPECT_EQ(migrated[0].host, "10.0.0.1");
    EXPECT_EQ(migrated[0].username, "root");
}

// Saving an id that already exists replaces that entry in place instead of appending it. A saved
// router becomes active only when no router is active yet.
TEST(SettingsStore, SaveKeepsPositionAndTheActiveRouter) {
    Fixture f;
    auto store = f.open();
    store->save(router(idA, "A"));
    EXPECT_EQ(store->activeRouterID(), idA) << "the first router becomes active";
    store->save(router(idB, "B"));
    EXPECT_EQ(store->activeRouterID(), idA) << "a second router does not change it";
    store->save(router(idA, "A renamed"));
    const auto routers = store->routers();
    EXPECT_EQ(ids(routers), (Strings{idA, idB}));
    EXPECT_EQ(routers[0].name, "A renamed");
    // loadSettings returns the active router, here A under its new name.
    EXPECT_EQ(store->loadSettings(), routers[0]);

    // Passwords never reach the preferences.
    const std::string list = *f.defaults->data("routers.list");
    EXPECT_EQ(list.find("admin-pw"), std::string::npos);
    EXPECT_EQ(list.find("wifi-pw"), std::string::npos);
    EXPECT_EQ(f.secrets->string(SettingsStore::adminPasswordKey(idA)), "admin-pw");
}

// A rename with the same passwords causes no secret write, so the store compares against the
// stored secret before writing. Saving an empty wifi password removes the secret entry instead of
// storing "", and reading it back gives "".
TEST(SettingsStore, SecretWritesOnlyWhenThePasswordChanges) {
    Fixture f;
    auto store = f.open();
    store->save(router(idA, "A"));
    const std::size_t afterFirst = f.secrets->writeCount();
    store->save(router(idA, "A, renamed"));
    EXPECT_EQ(f.secrets->writeCount(), afterFirst) << "unchanged passwords are not written";

    store->save(router(idA, "A", "admin-pw", ""));
    EXPECT_EQ(f.secrets->string("router." + idA + ".wifiPassword"), std::nullopt);
    EXPECT_EQ(store->loadSettings().wifiPassword, "");
}

// An id not in UUID form is dropped without an exception, and the list keeps only A.
TEST(SettingsStore, SaveRefusesAnIdThatWouldSpoilTheList) {
    Fixture f;
    auto store = f.open();
    store->save(router(idA, "A"));
    store->save(router("not-a-uuid", "X"));
    EXPECT_EQ(ids(store->routers()), Strings{idA});
}

// Saving C, A, B makes C active, since it was saved first. Deleting B, which is not active, keeps
// C. Deleting the active C then promotes A, the first router left in list order.
TEST(SettingsStore, DeleteRouter) {
    Fixture f;
    auto store = f.open();
    store->save(router(idC, "C"));
    store->save(router(idA, "A"));
    store->save(router(idB, "B"));
    store->setKnownSSIDs({"Hotel"});
    store->setLastRouter(RouterSnapshot{"Hotel", true, dateFromReferenceSeconds(5)});

    store->deleteRouter(idB); // not active: the active one stays
    EXPECT_EQ(store->activeRouterID(), idC);
    store->deleteRouter(idC); // active: the first remaining becomes active
    EXPECT_EQ(store->activeRouterID(), idA);
    // SSIDs and the snapshot were set while C was active. Deleting C must leave no key at all
    // starting with these prefixes, and C's two secrets must be gone too.
    EXPECT_EQ(keysWithPrefix(*f.defaults, "router.knownSSIDs"), Strings{});
    EXPECT_EQ(keysWithPrefix(*f.defaults, "router.lastSnapshot"), Strings{});
    EXPECT_EQ(f.secrets->string(SettingsStore::adminPasswordKey(idC)), std::nullopt);
    EXPECT_EQ(f.secrets->string(SettingsStore::wifiPasswordKey(idC)), std::nullopt);

    // Deletions came in the order B, C, C, A, yet routers.deleted ends as {idA, idB, idC}. The
    // list is kept unique and sorted.
    store->deleteRouter(idC); // again: no duplicate
    store->deleteRouter(idA); // the last one
    // Deleting the last router removes routers.active instead of leaving an id that names nothing.
    EXPECT_FALSE(f.defaults->contains("routers.active"));
    EXPECT_TRUE(store->routers().empty());
    EXPECT_EQ(f.defaults->stringArray("routers.deleted"), (Strings{idA, idB, idC}));
}

// With no routers, the per-router setters write the bare keys. Once routers exist, the keys gain
// ".<id>" of the active router, so changing the active router changes which lists are read, and B
// starts empty.
TEST(SettingsStore, PerRouterKeysFollowTheActiveRouter) {
    Fixture f;
    auto store = f.open();
    store->setKnownSSIDs({"Bare"});
    EXPECT_EQ(f.defaults->stringArray("router.knownSSIDs"), Strings{"Bare"});
    store->setRecentSSIDs({"R"});
    EXPECT_EQ(f.defaults->stringArray("router.recentSSIDs"), Strings{"R"});

    store->save(router(idA, "A"));
    store->save(router(idB, "B"));
    store->setKnownSSIDs({"OnA"});
    store->setActiveRouterID(idB);
    EXPECT_EQ(store->knownSSIDs(), Strings{});
    store->setKnownSSIDs({"OnB"});
    store->setActiveRouterID(idA);
    EXPECT_EQ(store->knownSSIDs(), Strings{"OnA"});
    EXPECT_EQ(f.defaults->stringArray("router.knownSSIDs." + idB), Strings{"OnB"});

    // A lower-case id names the same router.
    std::string lower = idB;
    std::transform(lower.begin(), lower.end(), lower.begin(), ::tolower);
    f.defaults->setString("routers.active", lower);
    EXPECT_EQ(store->activeRouterID(), idB);
    // An active id that cannot be read as a UUID counts as no active router. Per-router reads then
    // fall back to the bare key, which still holds "Bare".
    f.defaults->setString("routers.active", "garbage");
    EXPECT_EQ(store->activeRouterID(), std::nullopt);
    EXPECT_EQ(store->knownSSIDs(), Strings{"Bare"});
}

// Each case writes a malformed value straight into the preferences after the store is open. The
// matching getter must then return empty or the default instead of throwing.
TEST(SettingsStore, UnreadableValuesReadAsEmpty) {
    struct Case {
        const char* name;
        std::function<void(PreferencesStore&)> spoil;
        std::function<void(SettingsStore&)> check;
    };
    // A valid one-router list. The "list stored as text" case writes it with setString instead of
    // setData, and the store then reads no routers, so the stored type matters as well as the
    // text.
    const std::string good =
        R"([{"id":")" + idA +
        R"(","name":"","kind":"glinet","host":"h","username":"u","wifiSSID":""}])";
    const Case cases[] = {
        {"unknown kind",
         [](PreferencesStore& p) {
             // A single element with an unknown kind empties the whole list read, not just that
             // element. A missing field does the same.
             p.setData(
                 "routers.list",
                 R"([{"id":"11111111-1111-4111-8111-111111111111","name":"","kind":"cisco","host":"h","username":"u","wifiSSID":""}])");
         },
         [](SettingsStore& s) { EXPECT_TRUE(s.routers().empty()); }},
        {"missing field",
         [](PreferencesStore& p) {
             p.setData("routers.list", R"([{"id":"11111111-1111-4111-8111-111111111111"}])");
         },
         [](SettingsStore& s) { EXPECT_TRUE(s.routers().empty()); }},
        {"list stored as text", [&](PreferencesStore& p) { p.setString("routers.list", good); },
         [](SettingsStore& s) { EXPECT_TRUE(s.routers().empty()); }},
        {"auto mode", [](PreferencesStore& p) { p.setString("autoMode", "always"); },
         [](SettingsStore& s) { EXPECT_EQ(s.autoMode(), AutoMode::off); }},
        {"snapshot", [](PreferencesStore& p) { p.setData("router.lastSnapshot", "{"); },
         [](SettingsStore& s) { EXPECT_EQ(s.lastRouter(), std::nullopt); }},
        {"snapshot date beyond the clock",
         [](PreferencesStore& p) {
             // The date 5e11 lies outside what the store accepts as a date, so the whole snapshot
             // reads as nullopt.
             p.setData("router.lastSnapshot", R"({"online":true,"date":5e11})");
         },
         [](SettingsStore& s) { EXPECT_EQ(s.lastRouter(), std::nullopt); }},
        {"login record",
         [](PreferencesStore& p) { p.setData("hotelLogin:Hotel", R"({"length":"long"})"); },
         [](SettingsStore& s) { EXPECT_EQ(s.loginSession("Hotel"), std::nullopt); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        // Storing an empty list first stops any migration, so each case starts from a valid, empty
        // router list.
        f.defaults->setData("routers.list", "[]"); // no migration
        auto store = f.open();
        c.spoil(*f.defaults);
        c.check(*store);
    }
}

// Each AutoMode value round-trips through setAutoMode. The last value in allCases is stored as
// "automatic", which is the raw value checked afterwards.
TEST(SettingsStore, DeviceValuesAndRememberedPasswords) {
    Fixture f;
    auto store = f.open();
    for (AutoMode mode : AutoModes::allCases) {
        store->setAutoMode(mode);
        EXPECT_EQ(store->autoMode(), mode);
    }
    EXPECT_EQ(f.defaults->string("autoMode"), "automatic");
    store->setCloneDeviceMAC(true);
    EXPECT_TRUE(store->cloneDeviceMAC());

    // Remembered Wi-Fi passwords go to the secrets under "network:<ssid>". An empty password,
    // nullopt and the same password again all cause no write, and the stored password stays
    // "s3cret".
    store->remember("s3cret", "Hotel Wi-Fi");
    EXPECT_EQ(f.secrets->string("network:Hotel Wi-Fi"), "s3cret");
    const std::size_t writes = f.secrets->writeCount();
    store->remember("", "Hotel Wi-Fi");
    store->remember(std::nullopt, "Hotel Wi-Fi");
    store->remember("s3cret", "Hotel Wi-Fi");
    EXPECT_EQ(f.secrets->writeCount(), writes);
    EXPECT_EQ(store->rememberedPassword("Hotel Wi-Fi"), "s3cret");
    EXPECT_EQ(keysWithPrefix(*f.defaults, "network:"), Strings{}) << "never in preferences";

    // Login sessions go to the preferences under "hotelLogin:<ssid>", and setting nullopt removes
    // that key.
    const HotelLoginSession record{dateFromReferenceSeconds(10), dateFromReferenceSeconds(20),
                                   3600};
    store->setLoginSession(record, "Hotel Wi-Fi");
    EXPECT_EQ(store->loginSession("Hotel Wi-Fi"), record);
    store->setLoginSession(std::nullopt, "Hotel Wi-Fi");
    EXPECT_FALSE(f.defaults->contains("hotelLogin:Hotel Wi-Fi"));
}

// fromRawValue is case-sensitive, so "Ask" is rejected. label follows the global current language,
// so the test sets it back to English for the tests after it.
TEST(AutoMode, RawValuesAndLabels) {
    EXPECT_EQ(AutoModes::fromRawValue("ask"), AutoMode::ask);
    EXPECT_EQ(AutoModes::fromRawValue("Ask"), std::nullopt);
    AppLanguages::setCurrent(AppLanguage::italian);
    EXPECT_EQ(AutoModes::label(AutoMode::automatic), "Automatico");
    AppLanguages::setCurrent(AppLanguage::english);
    EXPECT_EQ(AutoModes::label(AutoMode::off), "Off");
}

// Cloud mirroring -------------------------------------------------------------------------

namespace {
// Builds cloud values in the same list encoding the store writes under routers.list, so the cloud
// copy can be compared with the local data byte for byte.
std::string listText(const std::vector<StoredRouter>& routers) {
    return StoredRouter::encodeList(routers);
}
StoredRouter stored(const std::string& id, const std::string& name) {
    return StoredRouter::from(router(id, name));
}
} // namespace

// Locally there are A and B. The cloud has A renamed plus C, and it marks B deleted. After attach
// the list is A with the cloud fields and the local passwords, followed by C. B is removed because
// the cloud's deleted list names it.
TEST(SettingsStore, AttachMergesRoutersAndArrays) {
    Fixture f;
    auto store = f.open();
    store->save(router(idA, "A"));
    store->save(router(idB, "B"));
    store->setKnownSSIDs({"A1", "B1"});

    auto cloud = std::make_shared<MemoryCloudStore>();
    cloud->set(listText({stored(idA, "A from cloud"), stored(idC, "C")}), "routers.list");
    cloud->set(R"([")" + idB + R"("])", "routers.deleted");
    cloud->set(R"(["B1","C1"])", "router.knownSSIDs." + idA);

    store->attach(cloud);
    const auto routers = store->routers();
    EXPECT_EQ(ids(routers), (Strings{idA, idC}));
    EXPECT_EQ(routers[0].name, "A from cloud");
    EXPECT_EQ(routers[0].adminPassword, "admin-pw") << "passwords stay local";
    EXPECT_EQ(store->activeRouterID(), idA);
    // An array merge keeps the remote order and appends the local items that are missing. Remote
    // ["B1","C1"] plus local ["A1","B1"] gives ["B1","C1","A1"], and the result is written back to
    // the cloud.
    EXPECT_EQ(store->knownSSIDs(), (Strings{"B1", "C1", "A1"}));
    EXPECT_EQ(cloud->string("router.knownSSIDs." + idA), R"(["B1","C1","A1"])");
    EXPECT_EQ(cloud->string("routers.list"), *f.defaults->data("routers.list"));
    EXPECT_EQ(f.defaults->stringArray("routers.deleted"), Strings{idB});
    // Every key in the cloud must be one that isSynced accepts, and no cloud value may contain
    // "pw".
    for (const auto& key : cloud->keys()) {
        EXPECT_TRUE(SettingsStore::isSynced(key)) << key;
        EXPECT_EQ(cloud->string(key)->find("pw"), std::string::npos) << key;
    }

    // Later local writes are pushed; after detach they are not.
    store->setIgnoredSSIDs({"Airport"});
    EXPECT_EQ(cloud->string("ignoredSSIDs"), R"(["Airport"])");
    store->setAutoMode(AutoMode::ask);
    EXPECT_EQ(cloud->string("autoMode"), std::nullopt);
    store->detach();
    store->setIgnoredSSIDs({});
    EXPECT_EQ(cloud->string("ignoredSSIDs"), R"(["Airport"])");
    EXPECT_EQ(store->cloud(), nullptr);
    EXPECT_FALSE(store->cloudDidChange({"ignoredSSIDs"}));
}

// A cloud change to a per-router array replaces the local array whole, with no merge: {"A1","B1"}
// becomes {"B1","C1"}. The result is true only when the value changed, and keys that are not
// mirrored give false.
TEST(SettingsStore, CloudDidChangeTakesArraysWholesale) {
    Fixture f;
    auto store = f.open();
    store->save(router(idA, "A"));
    auto cloud = std::make_shared<MemoryCloudStore>();
    store->attach(cloud);
    store->setKnownSSIDs({"A1", "B1"});

    cloud->set(R"(["B1","C1"])", "router.knownSSIDs." + idA);
    EXPECT_TRUE(store->cloudDidChange({"router.knownSSIDs." + idA}));
    EXPECT_EQ(store->knownSSIDs(), (Strings{"B1", "C1"}));
    EXPECT_FALSE(store->cloudDidChange({"router.knownSSIDs." + idA})) << "nothing new";
    EXPECT_FALSE(store->cloudDidChange({"autoMode", "router.knownSSIDs"})) << "not mirrored";

    // A removed remote value clears the local list.
    cloud->set(std::nullopt, "router.knownSSIDs." + idA);
    EXPECT_TRUE(store->cloudDidChange({"router.knownSSIDs." + idA}));
    EXPECT_EQ(store->knownSSIDs(), Strings{});

    store->setRecentSSIDs({"keep"});
    // A remote value that cannot be parsed is ignored and the local list is kept.
    cloud->set("not json", "router.recentSSIDs." + idA);
    EXPECT_FALSE(store->cloudDidChange({"router.recentSSIDs." + idA}));
    EXPECT_EQ(store->recentSSIDs(), Strings{"keep"});

    // A router deleted on another device disappears here.
    store->save(router(idB, "B"));
    cloud->set(R"([")" + idA + R"("])", "routers.deleted");
    EXPECT_TRUE(store->cloudDidChange({"routers.deleted"}));
    EXPECT_EQ(ids(store->routers()), Strings{idB});
    EXPECT_EQ(store->activeRouterID(), idB);
}

// setLastRouter pushes the snapshot JSON to the cloud under the active router's key. On a cloud
// change only a strictly later remote date wins. An equal date keeps the local snapshot, and
// 1000.5 against 1000 shows that fractions of a second count.
TEST(SettingsStore, SnapshotsMergeByDate) {
    Fixture f;
    auto store = f.open();
    store->save(router(idA, "A"));
    auto cloud = std::make_shared<MemoryCloudStore>();
    store->attach(cloud);
    const std::string key = "router.lastSnapshot." + idA;

    const RouterSnapshot local{"Hotel", true, dateFromReferenceSeconds(1000)};
    store->setLastRouter(local);
    EXPECT_EQ(cloud->string(key), local.toJSON().serialized());

    struct Case {
        const char* name;
        double remoteDate;
        bool replaces;
    };
    const Case cases[] = {{"same date keeps local", 1000, false},
                          {"earlier keeps local", 999, false},
                          {"later replaces", 1000.5, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The local snapshot is reset on each pass, because the case before may have replaced it
        // with the remote one.
        store->setLastRouter(local);
        const RouterSnapshot remote{"Campsite", false, dateFromReferenceSeconds(c.remoteDate)};
        cloud->set(remote.toJSON().serialized(), key);
        EXPECT_EQ(store->cloudDidChange({key}), c.replaces);
        EXPECT_EQ(store->lastRouter(), c.replaces ? remote : local);
    }

    // With no local snapshot, any remote one is taken. With no remote one, mergeSnapshot returns
    // false.
    store->setLastRouter(std::nullopt);
    cloud->set(local.toJSON().serialized(), key);
    EXPECT_TRUE(store->mergeSnapshot(key)) << "any remote beats a missing local one";
    cloud->set(std::nullopt, key);
    EXPECT_FALSE(store->mergeSnapshot(key));
}

// Deleting A also removes A's per-router keys from the cloud, adds A to the cloud's deleted list
// and leaves only B in the cloud's router list.
TEST(SettingsStore, DeleteClearsCloudCopiesOfPerRouterKeys) {
    Fixture f;
    auto store = f.open();
    store->save(router(idA, "A"));
    store->save(router(idB, "B"));
    auto cloud = std::make_shared<MemoryCloudStore>();
    store->attach(cloud);
    store->setKnownSSIDs({"Hotel"});
    ASSERT_TRUE(cloud->string("router.knownSSIDs." + idA));
    store->deleteRouter(idA);
    EXPECT_EQ(cloud->string("router.knownSSIDs." + idA), std::nullopt);
    EXPECT_EQ(cloud->string("routers.deleted"), R"([")" + idA + R"("])");
    EXPECT_EQ(*StoredRouter::decodeList(*cloud->string("routers.list")),
              std::vector<StoredRouter>{stored(idB, "B")});
}

// Four threads each write 200 distinct SSIDs while reading the routers. All 800 login keys must
// exist, so no write may be lost under concurrent use.
TEST(SettingsStore, UsableFromSeveralThreads) {
    Fixture f;
    auto store = f.open();
    store->save(router(idA, "A"));
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 200; ++i) {
                const std::string ssid = "net" + std::to_string(t) + "-" + std::to_string(i);
                store->setLoginSession(HotelLoginSession{}, ssid);
                store->remember("pw", ssid);
                (void)store->loadSettings();
                (void)store->routers();
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(keysWithPrefix(*f.defaults, "hotelLogin:").size(), 800u);
}

// Network names are bytes: a name that is not UTF-8 comes back unchanged from the settings
// file, whether it sits in a list or in the router's last snapshot.
TEST(SettingsStore, NamesThatAreNotUTF8ReadBackFromTheFile) {
    carrowen::testing::TemporaryDirectory folder;
    const std::string latin1 = "Caf\xE9 Libre";
    auto secrets = std::make_shared<MemorySecretStore>();
    {
        SettingsStore store(std::make_shared<FilePreferences>(folder.path(), "main"), secrets);
        auto named = router(idA, "A");
        named.wifiSSID = "Travel \xFF";
        store.save(named);
        store.setRecentSSIDs({latin1});
        store.setLastRouter(RouterSnapshot{latin1, true, dateFromReferenceSeconds(5)});
    }
    SettingsStore reopened(std::make_shared<FilePreferences>(folder.path(), "main"), secrets);
    EXPECT_EQ(reopened.recentSSIDs(), Strings{latin1});
    ASSERT_TRUE(reopened.lastRouter().has_value());
    EXPECT_EQ(reopened.lastRouter()->ssid, latin1);
    ASSERT_EQ(reopened.routers().size(), 1u);
    EXPECT_EQ(reopened.routers().front().wifiSSID, "Travel \xFF");
}
