// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "app/demo/DemoSituation.h"
#include "core/handoff/Handoff.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace carrowen {

class CarrowenModel;
class DemoPlatform;
class DemoPortal;
class DemoRouter;
class PreferencesStore;
class SettingsStore;

// Builds the demo: an application model whose laptop is a DemoPlatform and whose router is
// a DemoRouter behind a real GLiNetClient. Everything else (engine, client, model, store,
// hotel sign-in) is the real thing. Nothing of a demo reaches the user's settings.
namespace Demo {

// The name of the demo's preferences domain.
inline constexpr std::string_view preferencesDomain = "com.quillmere.carrowen.demo";

// What a demo is built from. The defaults are what a person trying the demo gets.
struct Options {
    // The situation to start in (by default the process's launch arguments).
    DemoSituation situation = DemoSituation::fromProcess();
    // The simulated hotel (by default the process's one).
    std::shared_ptr<DemoPortal> portal;
    // Every wait of the demo: the router's pause before each answer and the handoff's polls.
    // Empty: the real, cancellable waits.
    std::function<void(double)> sleep;
    // The demo's preferences domain; it is erased before use. Empty: a fresh one in memory.
    std::shared_ptr<PreferencesStore> preferences;
    // Asked for a password when an operation needs one and its caller gave no prompt.
    std::function<std::optional<std::string>(const std::string&)> defaultPrompt;
};

// One built demo, with its simulated pieces for whoever wants to look inside.
struct Parts {
    std::shared_ptr<CarrowenModel> model;
    std::shared_ptr<DemoRouter> router;
    std::shared_ptr<DemoPlatform> platform;
    std::shared_ptr<SettingsStore> store;
};

// Builds the demo model. With `configured`, two routers and a history are saved first.
Parts build(bool configured, Options options = {});
std::shared_ptr<CarrowenModel> makeModel(bool configured, Options options = {});

} // namespace Demo

} // namespace carrowen
