// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/handoff/HandoffResult.h"

#include "core/records/AppLanguage.h"

namespace carrowen {

// Both language variants are built in parallel, and L returns the one for the current language.
// For example: "The router is connected to «Home». Address 192.168.1.5." The address sentence
// appears only when the status carries an address.
std::string HandoffResult::message() const {
    std::string italian = "Il router è collegato a «" + ssid + "».";
    std::string english = "The router is connected to «" + ssid + "».";
    if (status.ipAddress) {
        italian += " Indirizzo " + *status.ipAddress + ".";
        english += " Address " + *status.ipAddress + ".";
    }
    if (joinedRouterWiFi) {
        italian += " Ora sei sul Wi-Fi del router.";
        english += " You're now on the router's Wi-Fi.";
    }
    return L(italian, english);
}

} // namespace carrowen
