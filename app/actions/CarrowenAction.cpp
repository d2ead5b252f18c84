// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/actions/CarrowenAction.h"

#include <array>

namespace carrowen {

namespace {
// fromRawValue searches only this list, so an enumerator left out here could never be parsed back,
// even though rawValue names it.
constexpr std::array all = {CarrowenAction::handOff, CarrowenAction::scan, CarrowenAction::vpnOn,
                            CarrowenAction::vpnOff};
}

// These are the texts written by WidgetSnapshot and read back by fromRawValue; renaming one breaks
// that round trip.
std::string_view CarrowenActions::rawValue(CarrowenAction action) {
    switch (action) {
    case CarrowenAction::handOff:
        return "handOff";
    case CarrowenAction::scan:
        return "scan";
    case CarrowenAction::vpnOn:
        return "vpnOn";
    case CarrowenAction::vpnOff:
        return "vpnOff";
    }
    // This is reached only for a value outside the enum; the empty view matches none of the four
    // raw values.
    return {};
}

// A linear, case-sensitive search: "vpnOff" matches, but "vpnoff" or " vpnOff" returns nothing.
std::optional<CarrowenAction> CarrowenActions::fromRawValue(std::string_view raw) {
    for (const auto action : all) {
        if (rawValue(action) == raw) {
            return action;
        }
    }
    return std::nullopt;
}

// The titles are English only and are not passed through L.
std::string CarrowenActions::displayTitle(CarrowenAction action) {
    switch (action) {
    case CarrowenAction::handOff:
        return "Hand the Wi-Fi to the router";
    case CarrowenAction::scan:
        return "Hand a QR code's network to the router";
    case CarrowenAction::vpnOn:
        return "Switch the router's VPN on";
    case CarrowenAction::vpnOff:
        return "Switch the router's VPN off";
    }
    return {};
}

} // namespace carrowen
