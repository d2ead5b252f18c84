// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/platform/SecretServiceStore.h"
#include "core/records/AppLanguage.h"
#include "core/records/CarrowenError.h"
#include "tests/support/HostPeers.h"

#include <gtest/gtest.h>
#include <libsecret/secret.h>

using namespace carrowen;
using carrowen::testing::HostPeers;

namespace {

// The keyring item's label, found by its attributes alone: what a person sees in the
// desktop's password manager.
std::optional<std::string> labelOf(const std::string& account) {
    // The table has no free functions, so it only points at the literals and at account's buffer,
    // both of which outlive the search.
    GHashTable* attributes = g_hash_table_new(g_str_hash, g_str_equal);
    g_hash_table_insert(attributes, const_cast<char*>("service"),
                        const_cast<char*>("com.quillmere.carrowen"));
    g_hash_table_insert(attributes, const_cast<char*>("account"),
                        const_cast<char*>(account.c_str()));
    GError* error = nullptr;
    SecretService* service = secret_service_get_sync(SECRET_SERVICE_NONE, nullptr, &error);
    // SECRET_SEARCH_ALL returns every matching item; if the service cannot be reached, items stays
    // null and the label stays empty.
    GList* items = service ? secret_service_search_sync(service, nullptr, attributes,
                                                        SECRET_SEARCH_ALL, nullptr, &error)
                           : nullptr;
    // A search error is dropped; it reads the same as having found nothing.
    g_clear_error(&error);
    std::optional<std::string> label;
    // Only the first match's label is read, so when nothing matches, nullopt stands for no item at
    // all.
    if (items) {
        gchar* text = secret_item_get_label(SECRET_ITEM(items->data));
        label = text;
        g_free(text);
    }
    g_list_free_full(items, g_object_unref);
    if (service) {
        g_object_unref(service);
    }
    g_hash_table_unref(attributes);
    return label;
}

} // namespace

TEST(SecretServiceStore, StoresReadsOverwritesAndDeletes) {
    SecretServiceStore store;
    const std::string key = "router.A1.adminPassword";
    // Deleting a key that is absent comes first and must leave reads empty.
    store.set(std::nullopt, key);
    EXPECT_EQ(store.string(key), std::nullopt);

    store.set("first secret", key);
    EXPECT_EQ(store.string(key), "first secret");
    store.set("sëcond «secret»", key);
    EXPECT_EQ(store.string(key), "sëcond «secret»") << "overwritten, not added beside";
    // The item's label is a fixed prefix followed by the key, which is the text a person sees in
    // the desktop's password manager.
    EXPECT_EQ(labelOf(key), "Carrowen: " + key);

    // A store built with another service name cannot see the item, so the service is one of the
    // attributes that identify an item.
    SecretServiceStore otherService("org.example.other");
    EXPECT_EQ(otherService.string(key), std::nullopt) << "the service is part of the item";

    store.set(std::nullopt, key);
    EXPECT_EQ(store.string(key), std::nullopt);
    // Deleting removes the item itself, not just its secret, so the label search no longer finds
    // it.
    EXPECT_EQ(labelOf(key), std::nullopt);
    EXPECT_NO_THROW(store.set(std::nullopt, key)) << "deleting what is gone";
}

// An empty string is a stored value and reads back as "" rather than nullopt; the last line
// removes it again.
TEST(SecretServiceStore, AnEmptyStringIsStoredAsPresent) {
    SecretServiceStore store;
    store.set("", "network.Cafe");
    EXPECT_EQ(store.string("network.Cafe"), "");
    store.set(std::nullopt, "network.Cafe");
}

TEST(SecretServiceStore, WithoutASecretServiceReadsGiveNothingAndWritesFail) {
    AppLanguages::setCurrent(AppLanguage::english);
    SecretServiceStore store;
    // The secret is stored while the keyring is up, so the read below shows that stopping the
    // keyring hides it without losing it.
    store.set("stored before", "router.A1.wifiPassword");
    HostPeers::get().stopKeyring();
    // Restarts the keyring on any exit; on the normal path the explicit start below runs first.
    struct Restart {
        ~Restart() { HostPeers::get().startKeyring(); }
    } restart;
    // Without a keyring, reads return nullopt instead of throwing, while writes throw.
    EXPECT_EQ(store.string("router.A1.adminPassword"), std::nullopt);
    try {
        store.set("never-in-a-message", "router.A1.adminPassword");
        ADD_FAILURE() << "the write did not fail";
    } catch (const CarrowenError& error) {
        EXPECT_EQ(error.kind(), CarrowenError::Kind::hostServiceFailed);
        EXPECT_NE(error.text().find("keyring"), std::string::npos) << error.text();
        // The secret being written must not appear in the message the error carries.
        EXPECT_EQ(std::string(error.what()).find("never-in-a-message"), std::string::npos);
    }
    EXPECT_EQ(store.string("router.A1.wifiPassword"), std::nullopt);
    HostPeers::get().startKeyring();
    EXPECT_EQ(store.string("router.A1.wifiPassword"), "stored before") << "nothing was lost";
    store.set(std::nullopt, "router.A1.wifiPassword");
    AppLanguages::setCurrent(AppLanguage::italian);
}
