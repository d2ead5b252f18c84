// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/tray/PanelTexts.h"

#include "core/presentation/PanelText.h"
#include "core/records/AppLanguage.h"

namespace carrowen {

std::string PanelTexts::statusLine(const ModelState& state, Date now) {
    // Each Kind has its own case. The trailing empty return is reached only with a value outside
    // the enumerators.
    switch (state.router.kind()) {
    case RouterState::Kind::status:
        // The status kind is taken to carry a repeater status, which is dereferenced without a
        // check.
        return PanelText::line(*state.router.repeaterStatus());
    case RouterState::Kind::error:
        return state.router.errorText();
    case RouterState::Kind::notConfigured:
        return PanelText::notConfiguredLine();
    case RouterState::Kind::unknown:
    // An unknown state shows the same "checking" line as a check in progress.
    case RouterState::Kind::checking:
        return PanelText::checkingLine();
    case RouterState::Kind::unreachable:
        // The unreachable line is built from the last router snapshot, dated against `now`.
        return PanelText::unreachableLine(state.lastRouter, now);
    }
    return {};
}

std::string PanelTexts::networkLine(const ModelState& state) {
    if (!state.currentNetwork) {
        // With no current network, a recorded network issue explains why, ahead of the plain "no
        // Wi-Fi" text.
        if (state.networkIssue) {
            return state.networkIssue->errorDescription();
        }
        return L("Nessuna rete Wi-Fi", "No Wi-Fi network");
    }
    const CurrentNetwork& network = *state.currentNetwork;
    // Band and signal are appended only when known. For example, "Hotel" on 5 GHz at -61 gives
    // "«Hotel» · Protected · 5 GHz · -61 dBm".
    std::string text = "«" + network.ssid + "» · " + CurrentNetwork::shortLabel(network.security);
    if (network.band) {
        text += " · " + *network.band;
    }
    if (network.signal) {
        text += " · " + std::to_string(*network.signal) + " dBm";
    }
    return text;
}

std::string PanelTexts::progress(const HandoffStep& step) {
    // Stages count from zero, hence the +1. If allCases held four stages, the second one would
    // give "Step 2 of 4".
    const auto n = std::to_string(static_cast<int>(step.stage()) + 1);
    const auto m = std::to_string(HandoffStages::allCases.size());
    return L("Passo " + n + " di " + m, "Step " + n + " of " + m);
}

std::string PanelTexts::vpnState(const ModelState& state) {
    if (!state.vpn) {
        // When the router gives no VPN status, an issue's text takes the place of "Off".
        return state.vpnIssue ? state.vpnIssue->text() : L("Spenta", "Off");
    }
    switch (state.vpn->state) {
    case VPNStatus::State::off:
        return L("Spenta", "Off");
    case VPNStatus::State::connecting:
        return L("Si collega…", "Connecting…");
    case VPNStatus::State::on:
        // Only the "on" state falls through to the tunnel's summary.
        break;
    }
    return state.vpn->summary();
}

} // namespace carrowen
