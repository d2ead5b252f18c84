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
    GHashTable* table = g_hash_table_new_full(g_str_hash, g_str_equal, g_free, g_free);
    g_hash_table_insert(table, g_strdup("service"), g_strdup(service.c_str()));
    g_hash_table_insert(table, g_strdup("account"), g_strdup(account.c_str()));
    return Attributes(table, g_hash_table_unref);
}

using Service = std::unique_ptr<SecretService, decltype(&g_object_unref)>;

// The Secret Service, or nothing (with the reason) when none answers.
Service open(const std::string& busName, GCancellable* cancellable, GErrorHolder& error) {
    SecretService* service =
        busName.empty()
            ? secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, cancellable, &error.error)
            : secret_service_open_sync(SECRET_TYPE_SERVICE, busName.c_str(),
                                       SECRET_SERVICE_OPEN_SESSION, cancellable, &error.error);
    return Service(service, g_object_unref);
}

CarrowenError writeFailure(const std::string& cause) {
    return CarrowenError::hostServiceFailed(
        L("il portachiavi del desktop non ha salvato la password (",
          "the desktop keyring did not save the password (") +
        cause + ").");
}

} // namespace

SecretServiceStore::SecretServiceStore(std::string service, std::string busName)
    : service_(std::move(service)), busName_(std::move(busName)) {}

std::string SecretServiceStore::label(std::string_view key) {
    return "Carrowen: " + std::string(key);
}

std::optional<std::string> SecretServiceStore::string(std::string_view key) {
    FollowedCancellable cancellable;
    GErrorHolder error;
    Service service = open(busName_, cancellable.get(), error);
    if (!service) {
        return std::nullopt;
    }
    auto query = attributes(service_, std::string(key));
    SecretValue* value = secret_service_lookup_sync(service.get(), schema(), query.get(),
                                                    cancellable.get(), &error.error);
    if (!value) {
        return std::nullopt;
    }
    gsize length = 0;
    const gchar* bytes = secret_value_get(value, &length);
    std::string text(bytes ? bytes : "", bytes ? length : 0);
    secret_value_unref(value);
    return text;
}

void SecretServiceStore::set(std::optional<std::string> value, std::string_view key) {
    FollowedCancellable cancellable;
    GErrorHolder error;
    Service service = open(busName_, cancellable.get(), error);
    if (!service) {
        throw writeFailure(error.message());
    }
    auto query = attributes(service_, std::string(key));
    if (!value) {
        if (!secret_service_clear_sync(service.get(), schema(), query.get(), cancellable.get(),
                                       &error.error) &&
            error.error) {
            throw writeFailure(error.message());
        }
        return;
    }
    SecretValue* secret =
        secret_value_new(value->data(), static_cast<gssize>(value->size()), "text/plain");
    const bool stored =
        secret_service_store_sync(service.get(), schema(), query.get(), SECRET_COLLECTION_DEFAULT,
                                  label(key).c_str(), secret, cancellable.get(), &error.error);
    secret_value_unref(secret);
    if (!stored) {
        throw writeFailure(error.message());
    }
}

} // namespace carrowen
