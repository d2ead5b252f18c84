// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <gio/gio.h>

#include <string>

namespace carrowen::testing {

// Builds the scene in the mocked NetworkManager (see networkmanager_template.py) through its
// Mock interface, and reads back what the code under test did to it.
class MockNetworkManager {
public:
    static constexpr const char* device = "/org/freedesktop/NetworkManager/Devices/wlan0";
    static constexpr const char* macAddress = "3C:22:FB:0A:11:7E";

    // WPA and RSN flags of common networks, as NetworkManager reports them.
    static constexpr unsigned privacy = 0x1;
    static constexpr unsigned wpa2PSK = 0x188;    // CCMP, group CCMP, PSK
    static constexpr unsigned wpa3SAE = 0x488;    // CCMP, group CCMP, SAE
    static constexpr unsigned enterprise = 0x288; // CCMP, group CCMP, 802.1X
    static constexpr unsigned owe = 0x888;        // CCMP, group CCMP, OWE
    static constexpr unsigned oweTransition = 0x1000;

    // Back to an empty NetworkManager: no devices, Wi-Fi on.
    static void reset();
    static std::string addWiFi();
    static std::string addNetwork(const std::string& name, const std::string& ssid,
                                  unsigned frequency, unsigned strength, unsigned flags,
                                  unsigned rsnFlags, bool inRange = true);
    // psk flags 0: NetworkManager keeps the secret; 1: the user's agent does (the keyring).
    static std::string addProfile(const std::string& ssid, const std::string& keyManagement,
                                  const std::string& psk, unsigned pskFlags = 0);
    static void associate(const std::string& accessPoint, const std::string& profile);
    // "activate", "fail:<device state reason>" or "hang".
    static void setJoinOutcome(const std::string& ssid, const std::string& outcome);
    static void setWirelessEnabled(bool enabled);
    static bool wirelessEnabled();
    static std::string activeAccessPoint();
    // The settings NetworkManager holds for a profile, and the secrets it keeps apart.
    static GVariant* settings(const std::string& profile);
    static std::string storedPSK(const std::string& profile);
    static int scanRequests();
    static int profileCount();
};

} // namespace carrowen::testing
