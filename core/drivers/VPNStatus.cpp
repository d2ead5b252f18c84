// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/drivers/VPNStatus.h"

#include "core/records/AppLanguage.h"

namespace carrowen {

// The connecting state never shows the name. The off and on states append the name after a middle
// dot when one is present, e.g. state on with name "Home" gives "VPN on · Home".
std::string VPNStatus::summary() const {
    switch (state) {
    case State::connecting:
        return L("VPN in collegamento…", "VPN connecting…");
    case State::off:
        return name ? L("VPN spenta · " + *name, "VPN off · " + *name) : L("VPN spenta", "VPN off");
    case State::on:
        return name ? L("VPN attiva · " + *name, "VPN on · " + *name) : L("VPN attiva", "VPN on");
    }
    return {};
}

std::string VPNIssue::text() const {
    switch (kind) {
    case Kind::unreadable:
        return L("Stato della VPN non disponibile", "VPN status unavailable");
    case Kind::outOfReach:
        return L("Si comanda dal Wi-Fi del router", "Controlled from the router's Wi-Fi");
    case Kind::notConfigured:
        return L("Nessuna VPN configurata sul router", "No VPN set up on the router");
    }
    return {};
}

// Returns the failure text, possibly empty, only for unreadable; the other kinds give nothing even
// if failure happens to be set.
std::optional<std::string> VPNIssue::detail() const {
    if (kind == Kind::unreadable) {
        return failure;
    }
    return std::nullopt;
}

} // namespace carrowen
