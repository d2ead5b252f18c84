// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/records/CarrowenError.h"

#include "core/records/AppLanguage.h"

#include <utility>

namespace carrowen {

namespace {
// Both texts are built together so that the language can be picked afterwards: the constructor
// keeps the English one and errorDescription() picks by the current language.
struct Message {
    std::string italian;
    std::string english;
};

// Inserted network names stand between guillemets; hosts, codes and router texts bare.
Message messageFor(CarrowenError::Kind kind, const std::string& a, const std::string& b,
                   std::int64_t code) {
    using K = CarrowenError::Kind;
    // `a` holds the first payload (network name, host or text), `b` the second (reason or
    // message), and `code` is read only by rpc. Each case inserts only the fields its factory
    // fills.
    switch (kind) {
    // The host goes in bare, following the rule above: the message reads "The router doesn't
    // answer at " plus the host.
    case K::routerUnreachable:
        return {"Il router non risponde su " + a +
                    ". Controlla che sia acceso e che l'indirizzo sia giusto.",
                "The router doesn't answer at " + a +
                    ". Check that it's on and that the address is right."};
    case K::routerWiFiNotFound:
        return {"Non vedo il Wi-Fi del router («" + a + "»). È acceso e qui vicino?",
                "I can't see the router's Wi-Fi («" + a + "»). Is it on and nearby?"};
    case K::joinFailed:
        // The reason is appended after a colon exactly as given, so its wording and punctuation
        // reach the user unchanged.
        return {"Non riesco a collegarmi al Wi-Fi del router «" + a + "»: " + b,
                "I can't join the router's Wi-Fi «" + a + "»: " + b};
    case K::joinDeclined:
        return {"Non riesco a collegarmi al Wi-Fi del router «" + a +
                    "»: hai rifiutato il collegamento.",
                "I can't join the router's Wi-Fi «" + a + "»: you declined to join."};
    // rpc leaves `a` empty and carries the router's message in `b`. A code of 5 with message
    // "denied" reads "The router answered with an error (5): denied", and a negative code keeps
    // its minus sign.
    case K::rpc:
        return {"Il router ha risposto con un errore (" + std::to_string(code) + "): " + b,
                "The router answered with an error (" + std::to_string(code) + "): " + b};
    case K::badResponse:
        // The unexpected text is inserted bare, without guillemets, since it is router text rather
        // than a network name.
        return {"Risposta del router inattesa: " + a, "Unexpected answer from the router: " + a};
    case K::alreadyOnRouter:
        return {"Sei già sul Wi-Fi del router («" + a +
                    "»). Collegati prima alla rete da passargli.",
                "You're already on the router's Wi-Fi («" + a +
                    "»). Join the network to hand over first."};
    case K::passwordNeeded:
        return {"Il router non conosce ancora la password di «" + a + "»: inseriscila e riprova.",
                "The router doesn't know the password for «" + a +
                    "» yet: enter it and try again."};
    case K::connectRejected:
        return {"Il router non accetta «" + a + "»: " + b,
                "The router doesn't accept «" + a + "»: " + b};
    case K::connectFailed:
        return {"Il router non riesce a collegarsi a «" + a +
                    "». Di solito è la password sbagliata o la rete troppo lontana dal router.",
                "The router can't connect to «" + a +
                    "». It's usually a wrong password or a network too far from the router."};
    case K::connectTimedOut:
        return {"Il router non si è ancora collegato a «" + a +
                    "». Controlla tra poco lo stato del router.",
                "The router hasn't connected to «" + a +
                    "» yet. Check the router's status in a moment."};
    // Here `a` names the router's own Wi-Fi, the network the user is told to return to.
    case K::leftRouterWiFi:
        return {"Mentre il router si collegava, questo dispositivo è uscito dal suo Wi-Fi. "
                "Torna su «" +
                    a + "» per vedere se ce l'ha fatta.",
                "While the router was connecting, this device left its Wi-Fi. Go back to «" + a +
                    "» to see if it worked."};
    // The name goes between guillemets and the rest of the sentence is fixed text.
    case K::joinRouterManually:
        return {"Collega il Mac al Wi-Fi del router «" + a +
                    "» dal menu Wi-Fi in alto a destra: appena ci sei, Carrowen gli passa la "
                    "rete da solo.",
                "Join the router's Wi-Fi «" + a +
                    "» from the Wi-Fi menu at the top right: as soon as your Mac is on it, "
                    "Carrowen hands the network over by itself."};
    // From here on most cases carry no payload, so their texts are fixed and ignore `a`, `b` and
    // `code`.
    case K::routerNotConfigured:
        return {"Inserisci la password del router nelle impostazioni.",
                "Enter the router's password in Settings."};
    case K::routerWiFiNotConfigured:
        return {"Da questa rete il router non si raggiunge. Inserisci nelle impostazioni nome e "
                "password del suo Wi-Fi: Carrowen ci si collegherà da solo.",
                "The router can't be reached from this network. Enter its Wi-Fi name and "
                "password in settings: Carrowen will join it by itself."};
    case K::wrongRouterPassword:
        return {"Il router ha rifiutato la password. Controllala nelle impostazioni.",
                "The router rejected the password. Check it in Settings."};
    case K::routerLocked:
        return {"Il router ha bloccato l'accesso per troppi tentativi. Riprova tra qualche minuto.",
                "The router blocked sign-in after too many attempts. Try again in a few minutes."};
    case K::notOnWiFi:
        return {"Non sei collegato a nessuna rete Wi-Fi.", "You're not on any Wi-Fi network."};
    case K::locationDenied:
        return {"Per leggere il nome della rete Wi-Fi serve l'accesso alla posizione: consentilo "
                "nelle impostazioni di sistema.",
                "Reading the Wi-Fi network's name needs location access: allow it in system "
                "settings."};
    case K::notOnRouterNetwork:
        return {"Per togliere una rete dal router devi essere collegato al Wi-Fi del router.",
                "To remove a network from the router, you need to be on the router's Wi-Fi."};
    case K::travelmateMissing:
        return {"Sul router OpenWrt manca travelmate: installa luci-app-travelmate da Sistema › "
                "Software.",
                "travelmate is missing on the OpenWrt router: install luci-app-travelmate from "
                "System › Software."};
    case K::asusNotInWISP:
        return {"Il router ASUS non è in modalità Wi-Fi pubblico (WISP). Attivala una volta "
                "dall'app ASUS Router o dal pannello del router, poi riprova.",
                "The ASUS router isn't in Public Wi-Fi mode (WISP). Turn it on once from the "
                "ASUS Router app or the router's panel, then try again."};
    case K::asusCaptcha:
        return {"Il router ASUS chiede un codice di verifica dopo troppi tentativi. Accedi una "
                "volta dal pannello del router, poi riprova.",
                "The ASUS router asks for a verification code after too many attempts. Sign in "
                "once from the router's panel, then try again."};
    case K::vpnUnavailable:
        return {"Carrowen non sa ancora comandare la VPN di questo router.",
                "Carrowen can't switch this router's VPN yet."};
    case K::vpnNotConfigured:
        return {"Sul router non c'è ancora una VPN. Aggiungila nel pannello del router, in VPN › "
                "WireGuard o OpenVPN.",
                "There's no VPN on the router yet. Add one in the router's panel, under VPN › "
                "WireGuard or OpenVPN."};
    case K::cancelled:
        return {"Operazione annullata.", "Cancelled."};
    case K::hostServiceFailed:
        // The host's reason is the only variable part and is inserted bare.
        return {"Un servizio del sistema non risponde: " + a, "A system service failed: " + a};
    }
    // Every enumerator returns above, so this is reached only for a value outside Kind, and both
    // texts are then empty.
    return {"", ""};
}
} // namespace

// The constructor is private, so errors come only from the named factories below, each of which
// fills the payload its message reads.
CarrowenError::CarrowenError(Kind kind, std::string first, std::string second, std::int64_t code)
    : kind_(kind), first_(std::move(first)), second_(std::move(second)), code_(code) {
    // The message is built from the members after they are initialised, because the parameters
    // have already been moved from. The English text is cached so that what() can return a pointer
    // that stays valid for the object's lifetime without allocating, whatever the current language
    // is.
    english_ = messageFor(kind_, first_, second_, code_).english;
}

// The message is rebuilt on each call rather than cached, so a language change after the error was
// created still shows in its text.
std::string CarrowenError::errorDescription() const {
    auto message = messageFor(kind_, first_, second_, code_);
    return L(message.italian, message.english);
}

// Each enumerator is listed, so a new Kind needs a case here, in messageFor and possibly in
// PanelText::failureTitle. retry covers the kinds where asking again can succeed, the password,
// settings and location kinds send the user to supply something, and the rest offer no button.
CarrowenError::Recovery CarrowenError::recovery() const {
    switch (kind_) {
    case Kind::routerUnreachable:
    case Kind::routerWiFiNotFound:
    case Kind::joinFailed:
    case Kind::joinDeclined:
    case Kind::rpc:
    case Kind::badResponse:
    case Kind::connectRejected:
    case Kind::connectTimedOut:
    case Kind::leftRouterWiFi:
    case Kind::joinRouterManually:
    case Kind::routerLocked:
    case Kind::notOnRouterNetwork:
    case Kind::hostServiceFailed:
        return Recovery::retry;
    case Kind::passwordNeeded:
    case Kind::connectFailed:
        return Recovery::enterPassword;
    case Kind::routerNotConfigured:
    case Kind::routerWiFiNotConfigured:
    case Kind::wrongRouterPassword:
        return Recovery::openSettings;
    case Kind::locationDenied:
        return Recovery::openLocationSettings;
    case Kind::alreadyOnRouter:
    case Kind::notOnWiFi:
    case Kind::travelmateMissing:
    case Kind::asusNotInWISP:
    case Kind::asusCaptcha:
    case Kind::vpnUnavailable:
    case Kind::vpnNotConfigured:
    case Kind::cancelled:
        return Recovery::none;
    }
    // This is reached only for a value outside Kind, and it offers no action.
    return Recovery::none;
}

// The host lands in first_, so it is read back through host().
CarrowenError CarrowenError::routerUnreachable(std::string host) {
    return {Kind::routerUnreachable, std::move(host)};
}
CarrowenError CarrowenError::routerWiFiNotFound(std::string ssid) {
    return {Kind::routerWiFiNotFound, std::move(ssid)};
}
CarrowenError CarrowenError::joinFailed(std::string ssid, std::string reason) {
    return {Kind::joinFailed, std::move(ssid), std::move(reason)};
}
CarrowenError CarrowenError::joinDeclined(std::string ssid) {
    return {Kind::joinDeclined, std::move(ssid)};
}
// rpc leaves first_ empty and stores the message in second_, matching the message() and code()
// accessors.
CarrowenError CarrowenError::rpc(std::int64_t code, std::string message) {
    return {Kind::rpc, {}, std::move(message), code};
}
CarrowenError CarrowenError::badResponse(std::string text) {
    return {Kind::badResponse, std::move(text)};
}
CarrowenError CarrowenError::alreadyOnRouter(std::string ssid) {
    return {Kind::alreadyOnRouter, std::move(ssid)};
}
CarrowenError CarrowenError::passwordNeeded(std::string ssid) {
    return {Kind::passwordNeeded, std::move(ssid)};
}
// The network name goes in first_ and the router's message in second_, so both ssid() and
// message() apply.
CarrowenError CarrowenError::connectRejected(std::string ssid, std::string message) {
    return {Kind::connectRejected, std::move(ssid), std::move(message)};
}
CarrowenError CarrowenError::connectFailed(std::string ssid) {
    return {Kind::connectFailed, std::move(ssid)};
}
CarrowenError CarrowenError::connectTimedOut(std::string ssid) {
    return {Kind::connectTimedOut, std::move(ssid)};
}
CarrowenError CarrowenError::leftRouterWiFi(std::string ssid) {
    return {Kind::leftRouterWiFi, std::move(ssid)};
}
CarrowenError CarrowenError::joinRouterManually(std::string ssid) {
    return {Kind::joinRouterManually, std::move(ssid)};
}
// The cases without a payload keep empty strings and a code of 0, so two such errors compare equal
// when their kinds match.
CarrowenError CarrowenError::routerNotConfigured() {
    return CarrowenError{Kind::routerNotConfigured};
}
CarrowenError CarrowenError::routerWiFiNotConfigured() {
    return CarrowenError{Kind::routerWiFiNotConfigured};
}
CarrowenError CarrowenError::wrongRouterPassword() {
    return CarrowenError{Kind::wrongRouterPassword};
}
CarrowenError CarrowenError::routerLocked() {
    return CarrowenError{Kind::routerLocked};
}
CarrowenError CarrowenError::notOnWiFi() {
    return CarrowenError{Kind::notOnWiFi};
}
CarrowenError CarrowenError::locationDenied() {
    return CarrowenError{Kind::locationDenied};
}
CarrowenError CarrowenError::notOnRouterNetwork() {
    return CarrowenError{Kind::notOnRouterNetwork};
}
CarrowenError CarrowenError::travelmateMissing() {
    return CarrowenError{Kind::travelmateMissing};
}
CarrowenError CarrowenError::asusNotInWISP() {
    return CarrowenError{Kind::asusNotInWISP};
}
CarrowenError CarrowenError::asusCaptcha() {
    return CarrowenError{Kind::asusCaptcha};
}
CarrowenError CarrowenError::vpnUnavailable() {
    return CarrowenError{Kind::vpnUnavailable};
}
CarrowenError CarrowenError::vpnNotConfigured() {
    return CarrowenError{Kind::vpnNotConfigured};
}
CarrowenError CarrowenError::cancelled() {
    return CarrowenError{Kind::cancelled};
}
// The reason is stored in first_, so it is read back through text(); reason() reads second_ and is
// empty here.
CarrowenError CarrowenError::hostServiceFailed(std::string reason) {
    return {Kind::hostServiceFailed, std::move(reason)};
}

} // namespace carrowen
