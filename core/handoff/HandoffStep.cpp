// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/handoff/HandoffStep.h"

#include "core/records/AppLanguage.h"

namespace carrowen {

// Builds the progress-card sentence for the step's kind. The five kinds that carry a network name
// embed it, while readingNetwork, reachingRouter, loggingIn and scanning ignore ssid, which their
// factories leave empty.
std::string HandoffStep::text() const {
    // The name is quoted with guillemets, so an ssid of Lobby becomes «Lobby». An empty ssid would
    // give a bare «», which only the cases that ignore it can meet.
    const std::string name = "«" + ssid + "»";
    switch (kind) {
    case Kind::readingPassword:
        return L("Recupero la password di " + name + "…", "Finding the password for " + name + "…");
    case Kind::joiningRouterWiFi:
        return L("Mi collego al Wi-Fi del router " + name + "…",
                 "Joining the router's Wi-Fi " + name + "…");
    case Kind::sending:
        return L("Passo " + name + " al router…", "Handing " + name + " to the router…");
    case Kind::waitingForRouter:
        return L("Il router si sta collegando a " + name + "…",
                 "The router is connecting to " + name + "…");
    case Kind::routerRestarting:
        return L("Il router si riavvia per collegarsi a " + name + ": 1-3 minuti…",
                 "The router is restarting to join " + name + ": 1-3 minutes…");
    case Kind::readingNetwork:
        return L("Leggo la rete a cui sei collegato…", "Reading the network you're on…");
    case Kind::reachingRouter:
        return L("Cerco il router…", "Looking for the router…");
    case Kind::loggingIn:
        return L("Accedo al router…", "Signing in to the router…");
    case Kind::scanning:
        return L("Il router cerca le reti intorno…", "The router is scanning for networks…");
    }
    // Reached only when kind holds a value outside the enumerators, and the caller then gets an
    // empty string.
    return {};
}

// The tray line names the router, which the caller passes in, instead of the network. ssid is
// never read here, so two steps that differ only in ssid give the same line.
std::string HandoffStep::signLine(const std::string& router) const {
    switch (kind) {
    case Kind::readingNetwork:
        return L("Leggo la rete…", "Reading the network…");
    case Kind::readingPassword:
        return L("Recupero la password…", "Finding the password…");
    case Kind::joiningRouterWiFi:
        return L("Passo al Wi-Fi del router…", "Joining the router's Wi-Fi…");
    case Kind::reachingRouter:
        return L("Cerco " + router + "…", "Looking for " + router + "…");
    case Kind::loggingIn:
        return L("Accedo a " + router + "…", "Signing in to " + router + "…");
    case Kind::scanning:
        return L(router + " cerca le reti…", router + " is scanning…");
    case Kind::sending:
        return L("Invio a " + router + "…", "Sending to " + router + "…");
    case Kind::waitingForRouter:
        return L(router + " si collega…", router + " is connecting…");
    case Kind::routerRestarting:
        return L(router + " si riavvia: 1-3 minuti…", router + " is restarting: 1-3 minutes…");
    }
    return {};
}

// Folds the nine kinds into four stages: reading the network or its password is network, getting
// onto the router's Wi-Fi is routerWiFi, signing in, scanning and sending are sending, and waiting
// or restarting is online.
HandoffStage HandoffStep::stage() const {
    switch (kind) {
    case Kind::readingPassword:
    case Kind::readingNetwork:
        return HandoffStage::network;
    case Kind::joiningRouterWiFi:
    case Kind::reachingRouter:
        return HandoffStage::routerWiFi;
    case Kind::sending:
    case Kind::loggingIn:
    case Kind::scanning:
        return HandoffStage::sending;
    case Kind::waitingForRouter:
    case Kind::routerRestarting:
        return HandoffStage::online;
    }
    // An out-of-range kind falls back to the first stage, network.
    return HandoffStage::network;
}

} // namespace carrowen
