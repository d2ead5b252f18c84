// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/handoff/HandoffStage.h"

#include "core/records/AppLanguage.h"

namespace carrowen {

// Each case returns from inside the switch.
std::string HandoffStages::title(HandoffStage stage) {
    switch (stage) {
    case HandoffStage::network:
        return L("Rete e password", "Network and password");
    case HandoffStage::routerWiFi:
        return L("Wi-Fi del router", "Router's Wi-Fi");
    case HandoffStage::sending:
        return L("Invio al router", "Sending to the router");
    case HandoffStage::online:
        return L("Router online", "Router online");
    }
    // This is reached only by a value outside the four enumerators, such as one cast from an int,
    // and it yields an empty label.
    return {};
}

// These labels differ from title only for network ("Reading the network") and online
// ("Connecting"). The other two stages reuse the checklist labels.
std::string HandoffStages::progressTitle(HandoffStage stage) {
    switch (stage) {
    case HandoffStage::network:
        return L("Leggo la rete", "Reading the network");
    case HandoffStage::routerWiFi:
        return L("Wi-Fi del router", "Router's Wi-Fi");
    case HandoffStage::sending:
        return L("Invio al router", "Sending to the router");
    case HandoffStage::online:
        return L("Collegamento", "Connecting");
    }
    return {};
}

} // namespace carrowen
