// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/actions/ActionBridge.h"

#include "core/model/CarrowenModel.h"

namespace carrowen {

// Both shared pointers are kept so that the background work in handOff and switchVPN can copy them
// and keep the model and host alive after the bridge itself is gone.
ActionBridge::ActionBridge(std::shared_ptr<CarrowenModel> model, std::shared_ptr<ActionHost> host)
    : model_(std::move(model)), host_(std::move(host)) {}

bool ActionBridge::open(std::string_view link) {
    const auto request = CarrowenLink::parse(link);
    // A link that parse rejects returns false with nothing done; every recognised request returns
    // true, even when the action only opens a window.
    if (!request) {
        return false;
    }
    switch (*request) {
    case CarrowenLink::Request::handOff:
        perform(CarrowenAction::handOff);
        break;
    case CarrowenLink::Request::vpnOn:
        perform(CarrowenAction::vpnOn);
        break;
    case CarrowenLink::Request::vpnOff:
        perform(CarrowenAction::vpnOff);
        break;
    case CarrowenLink::Request::panel:
        // This opens the active router's admin address directly, without the setup check that
        // perform applies.
        host_->openURL(model_->settings().adminURL());
        break;
    case CarrowenLink::Request::open:
        // The panel opens when no setup is needed, or when setup is needed but the host has no
        // settings window to show; only a host that does show settings skips the panel.
        if (!model_->needsSetup() || !host_->openSettings()) {
            host_->openPanel();
        }
        break;
    }
    return true;
}

void ActionBridge::perform(CarrowenAction action) {
    // Before setup no action runs, whatever was asked; the window fallback matches the open
    // link's.
    if (model_->needsSetup()) {
        if (!host_->openSettings()) {
            host_->openPanel();
        }
        return;
    }
    // The panel opens on the interface thread before any work is queued; scan does nothing beyond
    // this.
    host_->openPanel();
    switch (action) {
    case CarrowenAction::scan:
        break;
    case CarrowenAction::handOff:
        handOff();
        break;
    case CarrowenAction::vpnOn:
        switchVPN(true);
        break;
    case CarrowenAction::vpnOff:
        switchVPN(false);
        break;
    }
}

void ActionBridge::handOff() {
    // The lambda captures copies of the shared pointers, not this, because the work may outlive
    // the call.
    host_->runInBackground([model = model_, host = host_] {
        model->refreshNetwork();
        // The network is refreshed first so that the candidate check sees the current Wi-Fi.
        if (model->isWorking() || !model->candidateSSID()) {
            return; // a handoff already runs, or there is nothing to hand over
        }
        // The password prompt runs on the worker and forwards to the host, which may block until
        // the user answers.
        model->handOff(std::nullopt,
                       [host](const std::string& ssid) { return host->askPassword(ssid); });
        // Only a phase that ended in success or failure produces a notification.
        if (auto announcement = Announcement::handOffEnded(model->phase())) {
            host->announce(*announcement);
        }
    });
}

void ActionBridge::switchVPN(bool on) {
    host_->runInBackground([model = model_, host = host_, on] {
        model->refreshNetwork();
        model->refreshRouter();
        model->checkInternet(model->now());
        // The network, router and internet state are refreshed before the switch; a success stays
        // silent, and only a returned error is announced.
        if (const auto error = model->setVPN(on)) {
            host->announce(Announcement::vpnFailed(*error));
        }
    });
}

} // namespace carrowen
