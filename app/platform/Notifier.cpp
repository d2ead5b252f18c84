// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/platform/Notifier.h"

#include "app/platform/LoopOperation.h"
#include "app/platform/MainContextThread.h"
#include "core/records/AppLanguage.h"

#include <gio/gio.h>

#include <map>

namespace carrowen {

namespace {
// Signals are subscribed with the same sender, path and interface that Notify is called on, so
// only the notification daemon's signals reach the handlers.
constexpr const char* busName = "org.freedesktop.Notifications";
constexpr const char* objectPath = "/org/freedesktop/Notifications";
constexpr const char* interfaceName = "org.freedesktop.Notifications";
// The key the notification specification gives to clicking the notification itself; send lists it
// as the only action key, whatever the action's text.
constexpr const char* defaultActionKey = "default";

// D-Bus strings must be UTF-8; a network name need not be.
std::string validText(const std::string& text) {
    // g_utf8_make_valid returns a new string in which invalid sequences are replaced, so any SSID
    // can travel as a D-Bus string; it is copied and then freed.
    gchar* valid = g_utf8_make_valid(text.data(), static_cast<gssize>(text.size()));
    std::string result = valid;
    g_free(valid);
    return result;
}
} // namespace

struct Notifier::Impl {
    explicit Impl(ActionHandler handler) : onAction(std::move(handler)) {}

    ActionHandler onAction;
    platform::MainContextThread loop{"notifications"};

    // Touched on the loop's thread only.
    GDBusConnection* bus = nullptr;
    // Cancelled in teardown so that pending Notify calls end at once instead of waiting for the
    // daemon.
    GCancellable* cancellable = g_cancellable_new();
    guint invokedSubscription = 0;
    guint closedSubscription = 0;
    // Counts Notify calls whose reply callback has not run yet; each callback captures this, so
    // teardown waits for zero before the Impl can go away.
    int callsInFlight = 0;
    // Filled when a Notify reply brings the id and emptied by NotificationClosed; only ids in here
    // can trigger the handler.
    std::map<guint32, std::string> actions; // notification id → its action

    // Runs on the loop's thread: GDBus dispatches signal callbacks in the main context current at
    // subscription, which is that thread's. If the bus cannot be had, bus stays null and send
    // drops everything.
    void connect() {
        GError* error = nullptr;
        bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
        g_clear_error(&error);
        if (!bus) {
            return; // no session bus: notifications are lost
        }
        invokedSubscription = g_dbus_connection_signal_subscribe(
            bus, busName, interfaceName, "ActionInvoked", objectPath, nullptr,
            G_DBUS_SIGNAL_FLAGS_NONE, onActionInvoked, this, nullptr);
        closedSubscription = g_dbus_connection_signal_subscribe(
            bus, busName, interfaceName, "NotificationClosed", objectPath, nullptr,
            G_DBUS_SIGNAL_FLAGS_NONE, onClosed, this, nullptr);
    }

    static void onActionInvoked(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                                const gchar*, GVariant* parameters, gpointer data) {
        auto* impl = static_cast<Impl*>(data);
        // g_variant_get with a format that does not match the value is an error, so the type is
        // checked first; "&s" borrows the string from parameters.
        if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(us)"))) {
            return;
        }
        guint32 id = 0;
        const gchar* key = nullptr;
        g_variant_get(parameters, "(u&s)", &id, &key);
        // The daemon sends ActionInvoked for every application's notifications. For example, with
        // id 7 stored as "hotelLogin", key "default" or "hotelLogin" calls the handler with
        // "hotelLogin"; id 8, or any other key, is ignored.
        auto found = impl->actions.find(id);
        if (found == impl->actions.end() ||
            (std::string_view(key) != defaultActionKey && found->second != key)) {
            return;
        }
        // The entry is kept after invocation; only NotificationClosed removes it.
        if (impl->onAction) {
            impl->onAction(found->second);
        }
    }

    static void onClosed(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                         GVariant* parameters, gpointer data) {
        if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(uu)"))) {
            return;
        }
        guint32 id = 0;
        guint32 reason = 0;
        g_variant_get(parameters, "(uu)", &id, &reason);
        // Erasing an id this notifier never stored does nothing; the close reason is not used.
        static_cast<Impl*>(data)->actions.erase(id);
    }

    void send(const std::string& title, const std::string& body,
              const std::optional<std::string>& action) {
        if (!bus) {
            return;
        }
        // Actions go as pairs of key and label: with an action, the single pair "default" and the
        // localised "Open"; without one, an empty list.
        GVariantBuilder actionList;
        g_variant_builder_init(&actionList, G_VARIANT_TYPE_STRING_ARRAY);
        if (action) {
            g_variant_builder_add(&actionList, "s", defaultActionKey);
            g_variant_builder_add(&actionList, "s", L("Apri", "Open").c_str());
        }
        GVariantBuilder hints;
        g_variant_builder_init(&hints, G_VARIANT_TYPE_VARDICT);
        g_variant_builder_add(&hints, "{sv}", "desktop-entry", g_variant_new_string("carrowen"));
        // replaces_id 0 asks for a new notification and expire_timeout -1 leaves the duration to
        // the daemon; the validText temporaries live until the end of this statement, so their
        // c_str pointers stay valid.
        GVariant* parameters =
            g_variant_new("(susssasa{sv}i)", "Carrowen", 0u, "carrowen", validText(title).c_str(),
                          validText(body).c_str(), &actionList, &hints, -1);
        // Counted before the call is issued, so teardown cannot miss a call whose reply is still
        // due.
        ++callsInFlight;
        g_dbus_connection_call(
            bus, busName, objectPath, interfaceName, "Notify", parameters, G_VARIANT_TYPE("(u)"),
            G_DBUS_CALL_FLAGS_NONE, -1, cancellable, platform::LoopOperation::asyncCallback,
            platform::LoopOperation::asyncData(
                [this, action](GObject* source, GAsyncResult* result) {
                    --callsInFlight;
                    GError* error = nullptr;
                    GVariant* reply =
                        g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
                    // Any failure, cancellation included, is dropped: the notification is lost and
                    // no id is recorded.
                    g_clear_error(&error);
                    if (!reply) {
                        return;
                    }
                    guint32 id = 0;
                    g_variant_get(reply, "(u)", &id);
                    g_variant_unref(reply);
                    if (action) {
                        actions[id] = *action;
                    }
                }));
    }

    void teardown() {
        // Cancelling first makes each pending call finish with an error, so the wait normally ends
        // well before its bound of 5.
        g_cancellable_cancel(cancellable);
        loop.iterateUntil([this] { return callsInFlight == 0; }, 5);
        if (bus) {
            g_dbus_connection_signal_unsubscribe(bus, invokedSubscription);
            g_dbus_connection_signal_unsubscribe(bus, closedSubscription);
            g_object_unref(bus);
            bus = nullptr;
        }
        g_object_unref(cancellable);
    }
};

Notifier::Notifier(ActionHandler onAction) : impl_(std::make_unique<Impl>(std::move(onAction))) {
    impl_->loop.call([impl = impl_.get()] { impl->connect(); });
}

Notifier::~Notifier() {
    // teardown runs on the loop's thread, where the bus and subscriptions were set up.
    impl_->loop.stop([impl = impl_.get()] { impl->teardown(); });
}

void Notifier::post(const std::string& title, const std::string& body,
                    const std::optional<std::string>& action) {
    // Title, body and action are copied into the task, so the caller's strings may go away; post
    // returns without waiting for the daemon.
    impl_->loop.post(
        [impl = impl_.get(), title, body, action] { impl->send(title, body, action); });
}

} // namespace carrowen
