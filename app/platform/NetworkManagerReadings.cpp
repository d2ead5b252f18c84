// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/platform/NetworkManagerReadings.h"

#include "core/records/AppLanguage.h"

#include <NetworkManager.h>

#include <cmath>

namespace carrowen::platform::NetworkManagerReadings {

CurrentNetwork::Security security(unsigned flags, unsigned wpaFlags, unsigned rsnFlags) {
    using Security = CurrentNetwork::Security;
    const unsigned keyManagement = wpaFlags | rsnFlags;
    const unsigned protectedKinds =
        NM_802_11_AP_SEC_KEY_MGMT_PSK | NM_802_11_AP_SEC_KEY_MGMT_802_1X |
        NM_802_11_AP_SEC_KEY_MGMT_SAE | NM_802_11_AP_SEC_KEY_MGMT_EAP_SUITE_B_192;
    if (keyManagement & protectedKinds) {
        return Security::secured;
    }
    // Opportunistic encryption needs no password: for the user it is an open network.
    if (keyManagement & (NM_802_11_AP_SEC_KEY_MGMT_OWE | NM_802_11_AP_SEC_KEY_MGMT_OWE_TM)) {
        return Security::open;
    }
    if (flags & NM_802_11_AP_FLAGS_PRIVACY) {
        return Security::secured; // WEP
    }
    if (keyManagement == 0) {
        return Security::open;
    }
    return Security::unknown;
}

std::optional<std::string> band(unsigned frequencyMHz) {
    if (frequencyMHz >= 2400 && frequencyMHz < 2500) {
        return L("2,4 GHz", "2.4 GHz");
    }
    if (frequencyMHz >= 4900 && frequencyMHz < 5925) {
        return std::string("5 GHz");
    }
    if (frequencyMHz >= 5925 && frequencyMHz <= 7125) {
        return std::string("6 GHz");
    }
    return std::nullopt;
}

int dBm(unsigned strength) {
    const double percent = strength > 100 ? 100 : strength;
    return static_cast<int>(std::lround(-100 + 0.6 * percent));
}

std::string joinFailureReason(unsigned deviceStateReason) {
    switch (deviceStateReason) {
    case NM_DEVICE_STATE_REASON_NO_SECRETS:
        return L("la password manca o è sbagliata.", "the password is missing or wrong.");
    case NM_DEVICE_STATE_REASON_SUPPLICANT_DISCONNECT:
        return L("la rete ha rifiutato la password.", "the network refused the password.");
    case NM_DEVICE_STATE_REASON_SUPPLICANT_CONFIG_FAILED:
    case NM_DEVICE_STATE_REASON_SUPPLICANT_FAILED:
        return L("il Wi-Fi del computer non è riuscito a preparare il collegamento.",
                 "the computer's Wi-Fi could not set up the connection.");
    case NM_DEVICE_STATE_REASON_SUPPLICANT_TIMEOUT:
        return L("la rete non ha risposto in tempo.", "the network did not answer in time.");
    case NM_DEVICE_STATE_REASON_IP_CONFIG_UNAVAILABLE:
    case NM_DEVICE_STATE_REASON_IP_CONFIG_EXPIRED:
    case NM_DEVICE_STATE_REASON_DHCP_START_FAILED:
    case NM_DEVICE_STATE_REASON_DHCP_ERROR:
    case NM_DEVICE_STATE_REASON_DHCP_FAILED:
        return L("la rete non ha dato un indirizzo.", "the network gave no address.");
    default:
        return L("errore sconosciuto.", "unknown error.");
    }
}

bool meansNotInRange(unsigned deviceStateReason) {
    return deviceStateReason == NM_DEVICE_STATE_REASON_SSID_NOT_FOUND;
}

std::string joinTimedOutReason() {
    return L("il collegamento ci mette troppo.", "joining takes too long.");
}

std::string noWiFiReason() {
    return L("questo Mac non ha il Wi-Fi.", "this Mac has no Wi-Fi.");
}

} // namespace carrowen::platform::NetworkManagerReadings
