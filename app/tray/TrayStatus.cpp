// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/tray/TrayStatus.h"

#include "core/records/AppLanguage.h"
#include "core/settings/PreferencesStore.h"
#include "core/text/UnicodeText.h"

namespace carrowen {

// Succeeded and idle, and any kind the switch does not name, get the plain router icon.
std::string_view TrayStatus::iconName(ModelPhase::Kind phase) {
    switch (phase) {
    case ModelPhase::Kind::working:
        return "carrowen-working-symbolic";
    case ModelPhase::Kind::failed:
        return "carrowen-failed-symbolic";
    case ModelPhase::Kind::succeeded:
    case ModelPhase::Kind::idle:
        break;
    }
    return "carrowen-router-symbolic";
}

// No text while off the router's Wi-Fi, while work runs, or without a repeater status; connected
// and online also need a network name.
std::optional<std::string> TrayStatus::title(const ModelState& state) {
    if (!state.isOnRouterWiFi() || state.isWorking) {
        return std::nullopt;
    }
    const RepeaterStatus* status = state.router.repeaterStatus();
    if (status == nullptr) {
        return std::nullopt;
    }
    using State = RepeaterStatus::State;
    if (status->state == State::connected || status->state == State::online) {
        if (!status->ssid) {
            return std::nullopt;
        }
        std::string text = *status->ssid;
        // Counted in characters as a person sees them, so a name is never cut inside one.
        const auto characters = UnicodeText::characters(text);
        // Example: a 20-character name keeps its first 17 and gains "…", 18 in all; an
        // 18-character name stays whole.
        if (characters.size() > 18) {
            text = UnicodeText::joined({characters.begin(), characters.begin() + 17}) + "…";
        }
        if (state.vpn && state.vpn->state == VPNStatus::State::on) {
            text += " · VPN";
        }
        return text;
    }
    if (status->state == State::connecting) {
        return L("Si collega…", "Connecting…");
    }
    return std::nullopt;
}

// A missing value, or one that is not a boolean, counts as on; only a stored false turns the text
// off.
bool TrayStatus::textShown(const PreferencesStore& preferences) {
    const auto value = preferences.value(textPreference);
    const bool* shown = value ? std::get_if<bool>(&*value) : nullptr;
    return shown == nullptr || *shown;
}

} // namespace carrowen
