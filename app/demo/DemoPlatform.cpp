// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/demo/DemoPlatform.h"

#include "app/demo/DemoPortal.h"
#include "app/demo/DemoRouter.h"

namespace carrowen {

// knowsPassword decides whether knownPassword answers at all, and onRouter picks the starting
// network.
DemoPlatform::DemoPlatform(std::shared_ptr<DemoRouter> router, bool knowsPassword, bool onRouter,
                           std::shared_ptr<DemoPortal> portal)
    : router_(std::move(router)), portal_(std::move(portal)), knowsPassword_(knowsPassword) {
    if (onRouter) {
        // On the router's own Wi-Fi no band or signal is given.
        network_ = CurrentNetwork{"GL-Beryl-AX", CurrentNetwork::Security::secured, std::nullopt,
                                  std::nullopt};
    } else {
        // The hotel network starts with both a band and a signal value.
        network_ = CurrentNetwork{"Hotel Roma", CurrentNetwork::Security::secured, "5 GHz", -61};
    }
}

std::optional<CurrentNetwork> DemoPlatform::currentNetwork() {
    std::lock_guard lock(mutex_);
    return network_;
}

// The ssid is ignored: every network gets the same saved password, or none.
std::optional<std::string> DemoPlatform::knownPassword(const std::string&) {
    std::lock_guard lock(mutex_);
    if (!knowsPassword_) {
        return std::nullopt;
    }
    return std::string(savedPassword);
}

// The password is ignored and the join always succeeds, leaving the laptop on that ssid with no
// band or signal.
void DemoPlatform::join(const std::string& ssid, const std::optional<std::string>&) {
    {
        std::lock_guard lock(mutex_);
        network_ =
            CurrentNetwork{ssid, CurrentNetwork::Security::secured, std::nullopt, std::nullopt};
    }
    // Never under our own lock: each piece holds only its own.
    router_->setReachable(true);
}

WiFiPresence DemoPlatform::presence(const std::string& ssid) {
    std::lock_guard lock(mutex_);
    // This returns only on or elsewhere, never any other presence.
    return network_.ssid == ssid ? WiFiPresence::on : WiFiPresence::elsewhere;
}

InternetCheck DemoPlatform::checkInternet() {
    // This reads only the portal, so it takes no lock; while the portal requires sign-in it
    // reports that, with the demo portal's address, and with no portal it reports online.
    if (portal_ && portal_->required()) {
        return InternetCheck::loginRequired(std::string(DemoPortal::url));
    }
    return InternetCheck::online();
}

bool DemoPlatform::knowsPassword() const {
    std::lock_guard lock(mutex_);
    return knowsPassword_;
}

} // namespace carrowen
