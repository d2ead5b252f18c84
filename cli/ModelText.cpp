// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "cli/ModelText.h"

#include "core/model/CarrowenModel.h"
#include "core/presentation/PanelText.h"
#include "core/records/AppLanguage.h"

namespace carrowen::cli {

// The router's status line as the panel shows it.
std::string ModelText::statusLine(const CarrowenModel& model) {
    const RouterState router = model.router();
    switch (router.kind()) {
    case RouterState::Kind::status:
        return PanelText::line(*router.repeaterStatus());
    case RouterState::Kind::error:
        return router.errorText();
    case RouterState::Kind::notConfigured:
        return PanelText::notConfiguredLine();
    case RouterState::Kind::unreachable:
        // Unreachable is the only kind whose line uses the last-seen router record and the model's
        // clock.
        return PanelText::unreachableLine(model.lastRouter(), model.now());
    // Unknown and checking share the checking line, as does any other value, since the switch
    // falls through to the return after it.
    case RouterState::Kind::unknown:
    case RouterState::Kind::checking:
        break;
    }
    return PanelText::checkingLine();
}

std::string ModelText::networkLine(const CurrentNetwork& network) {
    // Name and security are always shown; band and signal are added only when known. E.g. with no
    // band and a signal of -61 the line ends "· -61 dBm".
    std::string line =
        "Wi-Fi «" + network.ssid + "» · " + CurrentNetwork::shortLabel(network.security);
    if (network.band) {
        line += " · " + *network.band;
    }
    if (network.signal) {
        line += " · " + std::to_string(*network.signal) + " dBm";
    }
    return line;
}

std::string ModelText::vpnLine(const CarrowenModel& model) {
    std::string line = L("VPN del router: ", "Router VPN: ");
    if (const auto vpn = model.vpn()) {
        line += vpn->summary();
        // An empty address is left out like a missing one, so no trailing separator is printed.
        if (vpn->ipAddress && !vpn->ipAddress->empty()) {
            line += " · " + *vpn->ipAddress;
        }
    } else if (const auto issue = model.vpnIssue()) {
        line += issue->text();
    }
    return line;
}

// The handoff's progress: "Step n of 4", the stage and the step's sentence.
std::string ModelText::progressLine(const HandoffStep& step) {
    // Stages count from zero, so the first one shows as 1. The total is the number of all stages,
    // e.g. the third of four prints "Step 3 of 4".
    const int stage = static_cast<int>(step.stage()) + 1;
    const int stages = static_cast<int>(HandoffStages::allCases.size());
    return "  " + L("Passo ", "Step ") + std::to_string(stage) + L(" di ", " of ") +
           std::to_string(stages) + " · " + HandoffStages::progressTitle(step.stage()) + " · " +
           step.text();
}

} // namespace carrowen::cli
