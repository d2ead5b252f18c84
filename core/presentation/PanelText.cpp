// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/presentation/PanelText.h"

#include "core/presentation/RelativeDate.h"
#include "core/records/AppLanguage.h"

namespace carrowen {

// A connected router with a known network gets the detailed line; every other case, including
// connected without a network name, falls back to the status's own summary.
std::string PanelText::line(const RepeaterStatus& status) {
    if (status.isConnected() && status.ssid) {
        std::string text = L("Router online su «", "Router online on «") + *status.ssid + "»";
        if (status.ipAddress) {
            // The address is added only when the status parsed one, giving for example "Router
            // online on «Home» · IP" followed by the address.
            text += " · IP " + *status.ipAddress;
        }
        return text + ".";
    }
    // summary() returns its text without a closing full stop, so one is added here to match the
    // detailed line.
    return status.summary() + ".";
}

std::string PanelText::notConfiguredLine() {
    return L("Router da configurare.", "Router not set up.");
}

std::string PanelText::checkingLine() {
    return L("Controllo il router…", "Checking the router…");
}

std::string PanelText::unreachableLine(const std::optional<RouterSnapshot>& lastRouter, Date now) {
    std::string text =
        L("Il router si raggiunge dal suo Wi-Fi: Carrowen ti ci porta durante il passaggio.",
          "The router is reached from its own Wi-Fi: Carrowen takes you there during the "
          "handoff.");
    // The "last time" sentence needs all three: a snapshot, a network name in it, and that it was
    // online; otherwise only the first sentence is returned.
    if (lastRouter && lastRouter->ssid && lastRouter->online) {
        // The relative date counts from the snapshot's date to `now`, for example a snapshot 7200
        // seconds old gives "…on «Home», 2 hours ago."
        text += L(" L'ultima volta era online su «", " Last time it was online on «") +
                *lastRouter->ssid + "», " + RelativeDate::phrase(lastRouter->date, now) + ".";
    }
    return text;
}

std::string PanelText::failureTitle(const CarrowenError& error) {
    using Kind = CarrowenError::Kind;
    // Kinds not listed here, such as routerUnreachable or rpc, reach the default and get the
    // generic title below. The groups follow CarrowenError::recovery(): passwordNeeded and
    // connectFailed both offer enterPassword, and the three settings cases all offer openSettings.
    switch (error.kind()) {
    case Kind::passwordNeeded:
    case Kind::connectFailed:
        return L("Serve la password", "Password needed");
    case Kind::leftRouterWiFi:
        return L("Torna sul Wi-Fi del router", "Go back to the router's Wi-Fi");
    case Kind::joinRouterManually:
        return L("Passa al Wi-Fi del router", "Join the router's Wi-Fi");
    case Kind::routerNotConfigured:
    case Kind::routerWiFiNotConfigured:
    case Kind::wrongRouterPassword:
        return L("Controlla le impostazioni", "Check the settings");
    case Kind::travelmateMissing:
    case Kind::asusNotInWISP:
        return L("Il router va preparato", "The router needs setting up");
    case Kind::asusCaptcha:
        return L("Il router chiede una verifica", "The router asks for a check");
    case Kind::locationDenied:
        return L("Serve la posizione", "Location needed");
    case Kind::alreadyOnRouter:
    case Kind::notOnWiFi:
    case Kind::vpnUnavailable:
    case Kind::vpnNotConfigured:
    case Kind::cancelled:
        return L("Niente da passare", "Nothing to hand over");
    default:
        break;
    }
    return L("Non ci sono riuscito", "That didn't work");
}

std::string PanelText::signInTitle() {
    return L("Chiede l'accesso", "Asks you to sign in");
}

// Only `none` yields no value, so the caller shows no button for it.
std::optional<std::string> PanelText::recoveryLabel(CarrowenError::Recovery recovery) {
    using Recovery = CarrowenError::Recovery;
    switch (recovery) {
    case Recovery::retry:
        return L("Riprova", "Try again");
    case Recovery::enterPassword:
        return L("Inserisci la password…", "Enter the password…");
    case Recovery::openSettings:
        return L("Impostazioni", "Settings");
    case Recovery::openLocationSettings:
        return L("Consenti l'accesso", "Allow access");
    // `none` breaks to the shared return, which also covers any value outside the enumerators.
    case Recovery::none:
        break;
    }
    return std::nullopt;
}

} // namespace carrowen
