// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/support/HostPeers.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <thread>

namespace carrowen::testing {

// A function-local static gives one HostPeers for the whole test program, built on first use;
// nothing runs until start() is called.
HostPeers& HostPeers::get() {
    static HostPeers peers;
    return peers;
}

void HostPeers::start() {
    // Home, XDG directories and logs of every child sit below one temporary directory, which
    // stop() removes last.
    scratchDirectory_ = std::make_unique<TemporaryDirectory>();
    scratch_ = scratchDirectory_->path().string();
    for (const char* sub : {"/data", "/config", "/run"}) {
        std::filesystem::create_directories(scratch_ + sub);
    }
    // The runtime directory is made owner-only, as the XDG base directory rules expect of a
    // directory given as XDG_RUNTIME_DIR.
    std::filesystem::permissions(scratch_ + "/run", std::filesystem::perms::owner_all);

    // --print-address=1 makes dbus-daemon write its address to standard output, which the captured
    // first line returns; --nofork keeps the daemon itself as the child this object stops.
    daemon_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{"dbus-daemon",
                                 "--config-file=" CARROWEN_PEERS_DIR "/test-bus.conf", "--nofork",
                                 "--print-address=1"},
        std::map<std::string, std::string>{}, std::nullopt, true);
    address_ = daemon_->firstLine();
    // An empty line means no address arrived within firstLine's wait, and nothing else can be
    // started without a bus.
    if (address_.empty()) {
        throw std::runtime_error("the private dbus-daemon did not start");
    }
    // Before anything in this process opens a bus: both well-known buses are the private one.
    setenv("DBUS_SYSTEM_BUS_ADDRESS", address_.c_str(), 1);
    setenv("DBUS_SESSION_BUS_ADDRESS", address_.c_str(), 1);

    GError* error = nullptr;
    // MESSAGE_BUS_CONNECTION makes GLib register with the bus daemon, so this connection can call
    // the daemon itself, as waitForName does.
    bus_ = g_dbus_connection_new_for_address_sync(
        address_.c_str(),
        GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                             G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error);
    if (!bus_) {
        // The message is copied before the GError is freed.
        const std::string message = error->message;
        g_error_free(error);
        throw std::runtime_error("cannot connect to the private bus: " + message);
    }

    // Each child also gets both addresses in its own environment, so it reaches the private bus
    // whatever else it inherits.
    const std::map<std::string, std::string> onBus{{"DBUS_SYSTEM_BUS_ADDRESS", address_},
                                                   {"DBUS_SESSION_BUS_ADDRESS", address_}};
    // NetworkManager and the keyring each wait for their own bus name before returning; the
    // notification daemon's name is waited for last, after the keyring has started.
    startNetworkManager();
    notifications_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{"/usr/bin/python3", "-m", "dbusmock", "--template",
                                 "notification_daemon", "-p",
                                 R"({"capabilities": "body actions persistence"})"},
        onBus, std::nullopt, false, scratch_ + "/notifications.log");
    startKeyring();
    waitForName("org.freedesktop.Notifications");
}

void HostPeers::stop() {
    // Teardown runs in reverse: the peers go while the bus is still up, then the tests' connection
    // is closed, then the daemon stops, and only then is the scratch directory holding logs and
    // keyring data removed.
    keyring_.reset();
    notifications_.reset();
    networkManager_.reset();
    if (bus_) {
        g_dbus_connection_close_sync(bus_, nullptr, nullptr);
        g_object_unref(bus_);
        bus_ = nullptr;
    }
    daemon_.reset();
    scratchDirectory_.reset();
}

void HostPeers::startNetworkManager() {
    const std::map<std::string, std::string> onBus{{"DBUS_SYSTEM_BUS_ADDRESS", address_},
                                                   {"DBUS_SESSION_BUS_ADDRESS", address_}};
    networkManager_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{"/usr/bin/python3", "-m", "dbusmock", "--system", "--template",
                                 CARROWEN_PEERS_DIR "/networkmanager_template.py", "-p",
                                 R"({"Version": "1.42.4"})"},
        onBus, std::nullopt, false, scratch_ + "/networkmanager.log");
    // Blocks until the mock owns its well-known name, so a test may call it right after
    // startNetworkManager returns.
    waitForName("org.freedesktop.NetworkManager");
}

void HostPeers::startKeyring() {
    // Starting twice does nothing, so a test can call startKeyring without knowing whether the
    // daemon is up.
    if (keyring_) {
        return;
    }
    // Only the session bus address is passed, and HOME and the XDG directories point into the
    // scratch folder, so the keyring's files stay there across a stopKeyring and startKeyring
    // pair.
    std::map<std::string, std::string> keyringEnvironment{{"DBUS_SESSION_BUS_ADDRESS", address_}};
    keyringEnvironment["HOME"] = scratch_;
    keyringEnvironment["XDG_DATA_HOME"] = scratch_ + "/data";
    keyringEnvironment["XDG_CONFIG_HOME"] = scratch_ + "/config";
    keyringEnvironment["XDG_RUNTIME_DIR"] = scratch_ + "/run";
    // The login keyring is created and unlocked with this password, read from standard input.
    keyring_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{"gnome-keyring-daemon", "--foreground", "--unlock",
                                 "--components=secrets"},
        keyringEnvironment, std::string("test-keyring-password"), false, scratch_ + "/keyring.log");

    waitForName("org.freedesktop.secrets");
}

void HostPeers::stopKeyring() {
    keyring_.reset();
}

void HostPeers::stopNetworkManager() {
    networkManager_.reset();
}

GVariant* HostPeers::call(const char* destination, const char* path, const char* interface,
                          const char* method, GVariant* parameters, const char* replyType) {
    GError* error = nullptr;
    // When replyType is given, the reply must match it; the call blocks for at most 10000 ms, and
    // the caller owns the returned reply and must unref it.
    GVariant* reply =
        g_dbus_connection_call_sync(bus_, destination, path, interface, method, parameters,
                                    replyType ? G_VARIANT_TYPE(replyType) : nullptr,
                                    G_DBUS_CALL_FLAGS_NONE, 10000, nullptr, &error);
    // The GError text is copied before the error is freed, and the exception names the method that
    // failed.
    if (!reply) {
        const std::string message = error->message;
        g_error_free(error);
        throw std::runtime_error(std::string(method) + " failed: " + message);
    }
    return reply;
}

void HostPeers::waitForName(const char* name) {
    // Polls NameHasOwner every 20 ms for up to 20 s; a name that never appears throws instead of
    // returning.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        GVariant* reply =
            call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                 "NameHasOwner", g_variant_new("(s)", name), "(b)");
        gboolean owned = FALSE;
        g_variant_get(reply, "(b)", &owned);
        g_variant_unref(reply);
        if (owned) {
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    throw std::runtime_error(std::string(name) + " did not appear on the private bus");
}

} // namespace carrowen::testing
