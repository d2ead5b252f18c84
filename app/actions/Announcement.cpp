// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/actions/Announcement.h"

#include "core/records/AppLanguage.h"

namespace carrowen {

// A handoff that returns while still working or idle yields nothing, so the caller announces
// nothing.
std::optional<Announcement> Announcement::handOffEnded(const ModelPhase& phase) {
    switch (phase.kind()) {
    case ModelPhase::Kind::succeeded:
        // This title is the one text not passed through L, so it reads the same in both languages;
        // with no message the body is empty.
        return Announcement{"Router online", phase.message().value_or(""), std::nullopt};
    case ModelPhase::Kind::failed:
        // L takes the Italian text first and the English second.
        return Announcement{L("Carrowen non ce l'ha fatta", "Carrowen didn't make it"),
                            phase.message().value_or(""), std::nullopt};
    case ModelPhase::Kind::working:
    case ModelPhase::Kind::idle:
        break;
    }
    return std::nullopt;
}

Announcement Announcement::vpnFailed(const CarrowenError& error) {
    // The body is the error's own description, with no default action.
    return {L("VPN del router", "Router VPN"), error.errorDescription(), std::nullopt};
}

Announcement Announcement::inTheMenuBar() {
    return {L("Carrowen è nella barra dei menu", "Carrowen is in the menu bar"),
            L("Clicca l'icona del router in alto a destra per configurarlo.",
              "Click the router icon at the top right to set it up."),
            std::nullopt};
}

Announcement Announcement::signInAgain(const std::string& network) {
    // The network name goes between guillemets in both titles; this is the one announcement here
    // with a default action, "hotelLogin".
    return {L("«" + network + "» chiede di nuovo l'accesso",
              "«" + network + "» asks you to sign in again"),
            L("Clicca qui per aprire la pagina di accesso dell'hotel.",
              "Click here to open the hotel's sign-in page."),
            "hotelLogin"};
}

Announcement Announcement::onlineAgain() {
    return {L("Di nuovo online", "Online again"),
            L("L'hotel ha accettato l'accesso: tutti i dispositivi sul router navigano.",
              "The hotel accepted the sign-in: every device on the router is online."),
            std::nullopt};
}

} // namespace carrowen
