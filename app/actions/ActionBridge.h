// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "app/actions/Announcement.h"
#include "app/actions/CarrowenAction.h"
#include "app/actions/CarrowenLink.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace carrowen {

class CarrowenModel;

// What the bridge needs of the application around it. The window calls come on the
// interface thread; askPassword comes from a worker and may wait for the user.
class ActionHost {
public:
    virtual ~ActionHost() = default;

    // Brings the application's panel up (and the application to the front).
    virtual void openPanel() = 0;
    // Brings the settings window up; false when the host has none to show.
    virtual bool openSettings() = 0;
    // Opens an address in the desktop's browser.
    virtual void openURL(const std::string& url) = 0;
    // Runs blocking work off the interface thread; the work may outlive the call.
    virtual void runInBackground(std::function<void()> work) = 0;
    virtual void announce(const Announcement& announcement) = 0;
    // The password of a network the keyring does not know; nothing or empty for none.
    virtual std::optional<std::string> askPassword(const std::string& ssid) = 0;
};

// Turns links and actions into windows, a handoff or a VPN switch on the application's
// model. Called on the interface thread; the model's work runs in the background and
// announces its outcome.
class ActionBridge {
public:
    ActionBridge(std::shared_ptr<CarrowenModel> model, std::shared_ptr<ActionHost> host);

    // Handles one link; false (and nothing done) for a link that is not ours.
    bool open(std::string_view link);
    // Carries out an action. Before a router is set up nothing runs: the settings window
    // (or the panel) opens instead.
    void perform(CarrowenAction action);

private:
    void handOff();
    void switchVPN(bool on);

    std::shared_ptr<CarrowenModel> model_;
    std::shared_ptr<ActionHost> host_;
};

} // namespace carrowen
