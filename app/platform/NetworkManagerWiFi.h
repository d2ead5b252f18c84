// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/handoff/WiFiPlatform.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace carrowen {

// The Wi-Fi platform on Linux: NetworkManager through libnm. libnm's client lives on a thread
// of its own with its own main context; every call here posts its work there and waits, and
// a cancellation of the calling operation ends the wait at once. Safe to use from any number
// of threads. Passwords travel only over D-Bus, never on a command line or in a file.
class NetworkManagerWiFi : public WiFiPlatform {
public:
    struct Options {
        double joinTimeout = 40;     // seconds for an activation to end
        double scanTimeout = 15;     // seconds for a requested scan to end
        double secretsTimeout = 120; // seconds for a saved secret (an agent may ask the user)
        double enableTimeout = 5;    // seconds for Wi-Fi to come on
    };
    using Observer = std::function<void()>;

    NetworkManagerWiFi();
    explicit NetworkManagerWiFi(Options options);
    ~NetworkManagerWiFi() override;
    NetworkManagerWiFi(const NetworkManagerWiFi&) = delete;
    NetworkManagerWiFi& operator=(const NetworkManagerWiFi&) = delete;

    // The Wi-Fi device's active access point; nothing with no device, Wi-Fi off or no link.
    // Throws hostServiceFailed when NetworkManager cannot be reached.
    std::optional<CurrentNetwork> currentNetwork() override;
    // The saved profile's secret: asked from NetworkManager, or, when the user's agent owns
    // it, read from the desktop keyring under NetworkManager's own schema.
    std::optional<std::string> knownPassword(const std::string& ssid) override;
    // Switches Wi-Fi on when off, activates the saved profile or adds one with `password`,
    // and waits for the activation to end.
    void join(const std::string& ssid, const std::optional<std::string>& password) override;
    // The device's current hardware address (randomised or not).
    std::optional<std::string> currentMACAddress() override;
    // Requests a scan for that name, waits for it to end (bounded), then looks for it.
    bool isVisible(const std::string& ssid);

    // Called on NetworkManager's thread whenever the Wi-Fi situation may have changed: Wi-Fi
    // switched, a device added or removed, its access point or state changed. An observer may
    // call currentNetwork() and currentMACAddress() from there, not join() or isVisible().
    int addObserver(Observer observer);
    void removeObserver(int id);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace carrowen
