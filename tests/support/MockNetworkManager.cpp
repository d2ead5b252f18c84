// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/support/MockNetworkManager.h"

#include "tests/support/HostPeers.h"

namespace carrowen::testing {

namespace {
constexpr const char* busName = "org.freedesktop.NetworkManager";
constexpr const char* mockInterface = "org.freedesktop.DBus.Mock";

// Sends a control method to the mock through the tests' bus connection, at /org/freedesktop unless
// a path is given; the caller owns the reply.
GVariant* mock(const char* method, GVariant* parameters, const char* path = "/org/freedesktop") {
    return HostPeers::get().call(busName, path, mockInterface, method, parameters);
}

// Takes the single object path out of an (s) reply and releases the reply, so callers can pass a
// call's result straight in.
std::string pathReply(GVariant* reply) {
    const gchar* text = nullptr;
    g_variant_get(reply, "(&s)", &text);
    // &s borrows from the reply, so the text is copied before the reply is unreffed.
    std::string path = text;
    g_variant_unref(reply);
    return path;
}

// SSIDs travel as byte arrays (ay), not strings; the floating variant is consumed by the @ay of
// the g_variant_new that wraps it.
GVariant* bytes(const std::string& text) {
    return g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, text.data(), text.size(), 1);
}

// Reads one property with Properties.Get and unwraps the variant; the caller must unref the value
// returned.
GVariant* property(const char* path, const char* interface, const char* name) {
    GVariant* reply = HostPeers::get().call(busName, path, "org.freedesktop.DBus.Properties", "Get",
                                            g_variant_new("(ss)", interface, name), "(v)");
    GVariant* value = nullptr;
    g_variant_get(reply, "(v)", &value);
    g_variant_unref(reply);
    return value;
}
} // namespace

void MockNetworkManager::reset() {
    // Reset takes no arguments and its reply carries nothing needed, so it is released at once.
    g_variant_unref(mock("Reset", nullptr));
}

std::string MockNetworkManager::addWiFi() {
    // The wireless device is added with macAddress, and the new device's object path is returned.
    return pathReply(mock("AddWiFi", g_variant_new("(sss)", "wlan0", "wlan0", macAddress)));
}

std::string MockNetworkManager::addNetwork(const std::string& name, const std::string& ssid,
                                           unsigned frequency, unsigned strength, unsigned flags,
                                           unsigned rsnFlags, bool inRange) {
    // (ss@ayuyuuub) carries, in order: device, name, SSID bytes, frequency, strength narrowed to
    // one byte, flags, a fixed 0, rsnFlags and inRange.
    return pathReply(mock(
        "AddNetwork", g_variant_new("(ss@ayuyuuub)", device, name.c_str(), bytes(ssid), frequency,
                                    static_cast<guchar>(strength), flags, 0u, rsnFlags, inRange)));
}

std::string MockNetworkManager::addProfile(const std::string& ssid,
                                           const std::string& keyManagement, const std::string& psk,
                                           unsigned pskFlags) {
    // The profile's SSID goes as bytes, then key management, PSK and PSK flags; the reply is the
    // new profile's object path.
    return pathReply(
        mock("AddProfile",
             g_variant_new("(@ayssu)", bytes(ssid), keyManagement.c_str(), psk.c_str(), pskFlags)));
}

void MockNetworkManager::associate(const std::string& accessPoint, const std::string& profile) {
    // Takes object paths such as those addNetwork and addProfile return, and ties them to the
    // device.
    g_variant_unref(
        mock("Associate", g_variant_new("(sss)", device, accessPoint.c_str(), profile.c_str())));
}

void MockNetworkManager::setJoinOutcome(const std::string& ssid, const std::string& outcome) {
    g_variant_unref(mock("SetJoinOutcome", g_variant_new("(@ays)", bytes(ssid), outcome.c_str())));
}

void MockNetworkManager::setWirelessEnabled(bool enabled) {
    // Uses the standard Properties.Set rather than a mock method; the inner boolean variant is
    // consumed as the v argument.
    g_variant_unref(HostPeers::get().call(
        busName, "/org/freedesktop/NetworkManager", "org.freedesktop.DBus.Properties", "Set",
        g_variant_new("(ssv)", "org.freedesktop.NetworkManager", "WirelessEnabled",
                      g_variant_new_boolean(enabled))));
}

bool MockNetworkManager::wirelessEnabled() {
    GVariant* value = property("/org/freedesktop/NetworkManager", "org.freedesktop.NetworkManager",
                               "WirelessEnabled");
    const bool enabled = g_variant_get_boolean(value);
    g_variant_unref(value);
    return enabled;
}

// ActiveAccessPoint is an object path, which g_variant_get_string reads like a string; the text is
// copied before the value is released.
std::string MockNetworkManager::activeAccessPoint() {
    GVariant* value =
        property(device, "org.freedesktop.NetworkManager.Device.Wireless", "ActiveAccessPoint");
    std::string path = g_variant_get_string(value, nullptr);
    g_variant_unref(value);
    return path;
}

// Returns the a{sa{sv}} dictionary itself, not the tuple around it; the caller owns it and must
// unref it.
GVariant* MockNetworkManager::settings(const std::string& profile) {
    GVariant* reply = HostPeers::get().call(busName, profile.c_str(),
                                            "org.freedesktop.NetworkManager.Settings.Connection",
                                            "GetSettings", nullptr, "(a{sa{sv}})");
    GVariant* settings = g_variant_get_child_value(reply, 0);
    g_variant_unref(reply);
    return settings;
}

std::string MockNetworkManager::storedPSK(const std::string& profile) {
    // Asks only for the 802-11-wireless-security secrets; an empty string comes back when that
    // setting or its psk key is absent.
    GVariant* reply = HostPeers::get().call(
        busName, profile.c_str(), "org.freedesktop.NetworkManager.Settings.Connection",
        "GetSecrets", g_variant_new("(s)", "802-11-wireless-security"), "(a{sa{sv}})");
    std::string psk;
    GVariant* all = g_variant_get_child_value(reply, 0);
    GVariant* setting =
        g_variant_lookup_value(all, "802-11-wireless-security", G_VARIANT_TYPE_VARDICT);
    const char* text = nullptr;
    // &s borrows from setting, so the text is copied into psk before setting, all and the reply
    // are released.
    if (setting && g_variant_lookup(setting, "psk", "&s", &text)) {
        psk = text;
    }
    if (setting) {
        g_variant_unref(setting);
    }
    g_variant_unref(all);
    g_variant_unref(reply);
    return psk;
}

int MockNetworkManager::scanRequests() {
    // GetMethodCalls is sent to the device path rather than /org/freedesktop, and the number of
    // RequestScan calls it lists is the count.
    GVariant* reply = mock("GetMethodCalls", g_variant_new("(s)", "RequestScan"), device);
    GVariant* calls = g_variant_get_child_value(reply, 0);
    const int count = static_cast<int>(g_variant_n_children(calls));
    g_variant_unref(calls);
    g_variant_unref(reply);
    return count;
}

int MockNetworkManager::profileCount() {
    // The number of paths in the Settings Connections property is the number of stored profiles.
    GVariant* value = property("/org/freedesktop/NetworkManager/Settings",
                               "org.freedesktop.NetworkManager.Settings", "Connections");
    const int count = static_cast<int>(g_variant_n_children(value));
    g_variant_unref(value);
    return count;
}

} // namespace carrowen::testing
