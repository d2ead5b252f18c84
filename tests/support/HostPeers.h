// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "tests/support/ChildProcess.h"
#include "tests/support/TemporaryDirectory.h"

#include <gio/gio.h>

#include <memory>
#include <string>

namespace carrowen::testing {

// The real peers of the host-service tests, started once for the test program and stopped
// at its end: a private dbus-daemon (standing in for both the system and the session bus),
// python3-dbusmock's NetworkManager with this folder's extension, gnome-keyring-daemon
// unlocked on that bus, and dbusmock's notification daemon. The machine's own buses are never
// touched: the bus addresses are set before anything in the process opens a bus.
class HostPeers {
public:
    static HostPeers& get();

    void start();
    void stop();

    const std::string& address() const { return address_; }
    // The tests' own connection to the private bus.
    GDBusConnection* bus() const { return bus_; }
    const std::string& scratch() const { return scratch_; }

    // A blocking D-Bus call; fails the test program loudly when the peer refuses.
    GVariant* call(const char* destination, const char* path, const char* interface,
                   const char* method, GVariant* parameters, const char* replyType = nullptr);
    void waitForName(const char* name);

    // NetworkManager leaves the bus, or comes back (empty).
    void stopNetworkManager();
    void startNetworkManager();
    // The keyring daemon leaves the bus, or comes back (with what it stored).
    void stopKeyring();
    void startKeyring();

private:
    std::unique_ptr<TemporaryDirectory> scratchDirectory_;
    std::string scratch_;
    std::string address_;
    GDBusConnection* bus_ = nullptr;
    std::unique_ptr<ChildProcess> daemon_;
    std::unique_ptr<ChildProcess> networkManager_;
    std::unique_ptr<ChildProcess> keyring_;
    std::unique_ptr<ChildProcess> notifications_;
};

} // namespace carrowen::testing
