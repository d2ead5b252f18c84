// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/platform/SecretServiceStore.h"

#include "app/platform/FollowedCancellable.h"
#include "core/concurrency/Cancellation.h"
#include "core/records/AppLanguage.h"
#include "core/records/CarrowenError.h"

#include <libsecret/secret.h>

#include <functional>
#include <memory>
#include <stop_token>

namespace carrowen {

using platform::FollowedCancellable;

namespace {

const SecretSchema* schema() {
    // Built once. s{} zeroes every attribute slot, and the empty slot after "account" ends the
    // list libsecret reads.
    static const SecretSchema schema = [] {
        SecretSchema s{};
        s.name = "com.quillmere.carrowen.Secret";
        s.flags = SECRET_SCHEMA_NONE;
        s.attributes[0] = {"service", SECRET_SCHEMA_ATTRIBUTE_STRING};
        s.attributes[1] = {"account", SECRET_SCHEMA_ATTRIBUTE_STRING};
        return s;
    }();
    return &schema;
}

struct GErrorHolder {
    GError* error = nullptr;
    ~GErrorHolder() { g_clear_error(&error); }
    std::string message() const { return error ? error->message : std::string(); }
};

using Attributes = std::unique_ptr<GHashTable, decltype(&g_hash_table_unref)>;

Attributes attributes(const std::string& service, const std::string& account) {
    // The table owns copies of keys and values, freed with g_free when the unique_ptr drops the
    // table.
    GHashTable* table = g_hash_table_new_full(g_str_hash, g_str_equal, g_free, g_free);
    g_hash_table_insert(table, g_strdup("service"), g_strdup(service.c_str()));
    g_hash_table_insert(table, g_strdup("account"), g_strdup(account.c_str()));
    return Attributes(table, g_hash_table_unref);
}

CarrowenError writeFailure(const std::string& cause) {
    return CarrowenError::hostServiceFailed(
        L("il portachiavi del desktop non ha salvato la password (",
          "the desktop keyring did not save the password (") +
        cause + ").");
}

} // namespace

SecretServiceStore::SecretServiceStore(std::string service) : service_(std::move(service)) {}

// For key "wifi" the label is "Carrowen: wifi".
std::string SecretServiceStore::label(std::string_view key) {
    return "Carrowen: " + std::string(key);
}

std::shared_ptr<void> SecretServiceStore::connection(bool reopen, void* cancellable,
                                                     std::string& failure) {
    // The mutex guards only the cached connection. Callers get a shared_ptr copy, so a concurrent
    // reopen cannot destroy a service another thread is still calling.
    std::lock_guard lock(mutex_);
    if (reopen || !connection_) {
        GErrorHolder error;
        SecretService* service =
            secret_service_open_sync(SECRET_TYPE_SERVICE, nullptr, SECRET_SERVICE_OPEN_SESSION,
                                     static_cast<GCancellable*>(cancellable), &error.error);
        if (!service) {
            // The stale connection is dropped so the next call tries to open again; failure
            // receives the reason for the caller's message.
            connection_.reset();
            failure = error.message();
            return nullptr;
        }
        connection_ = std::shared_ptr<void>(service, g_object_unref);
    }
    return connection_;
}

std::optional<std::string> SecretServiceStore::string(std::string_view key) {
    FollowedCancellable cancellable;
    auto query = attributes(service_, std::string(key));
    // The first attempt uses the cached connection, and the second reopens it, for a daemon
    // restarted since it was opened.
    for (int attempt = 0; attempt < 2; ++attempt) {
        std::string failure;
        auto service = connection(attempt > 0, cancellable.get(), failure);
        if (!service) {
            return std::nullopt;
        }
        GErrorHolder error;
        SecretValue* value =
            secret_service_lookup_sync(static_cast<SecretService*>(service.get()), schema(),
                                       query.get(), cancellable.get(), &error.error);
        if (value) {
            gsize length = 0;
            const gchar* bytes = secret_value_get(value, &length);
            // The length is used instead of a terminator, so a secret with embedded NUL bytes
            // comes back whole; a null pointer gives an empty string.
            std::string text(bytes ? bytes : "", bytes ? length : 0);
            secret_value_unref(value);
            return text;
        }
        // A null value without an error means no matching item. With an error and no cancellation,
        // the loop retries once on a fresh connection, then gives nothing.
        if (!error.error || g_cancellable_is_cancelled(cancellable.get())) {
            return std::nullopt; // no such item, or no longer wanted
        }
    }
    return std::nullopt;
}

// A value of nullopt deletes the item for key.
void SecretServiceStore::set(std::optional<std::string> value, std::string_view key) {
    FollowedCancellable cancellable;
    auto query = attributes(service_, std::string(key));
    std::string failure;
    for (int attempt = 0; attempt < 2; ++attempt) {
        auto service = connection(attempt > 0, cancellable.get(), failure);
        if (!service) {
            break;
        }
        auto* secretService = static_cast<SecretService*>(service.get());
        GErrorHolder error;
        bool done = false;
        if (!value) {
            // clear returns false both when nothing matched and on failure; only the presence of
            // an error tells them apart.
            done = secret_service_clear_sync(secretService, schema(), query.get(),
                                             cancellable.get(), &error.error) ||
                   !error.error; // nothing to remove
        } else {
            SecretValue* secret =
                secret_value_new(value->data(), static_cast<gssize>(value->size()), "text/plain");
            // An item with the same attributes in the default collection is updated instead of
            // duplicated.
            done = secret_service_store_sync(secretService, schema(), query.get(),
                                             SECRET_COLLECTION_DEFAULT, label(key).c_str(), secret,
                                             cancellable.get(), &error.error);
            secret_value_unref(secret);
        }
        if (done) {
            return;
        }
        // Keeps the latest cause; when the reopen itself fails, connection has already written its
        // own cause into failure.
        failure = error.message();
        if (g_cancellable_is_cancelled(cancellable.get())) {
            break;
        }
    }
    // Reached when both attempts fail, the connection cannot be opened, or the operation was
    // cancelled.
    throw writeFailure(failure);
}

} // namespace carrowen
