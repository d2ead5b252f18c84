// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "app/assembly/TimeSource.h"
#include "core/handoff/Handoff.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace carrowen {

class CarrowenModel;
class PreferencesStore;
class RouterDriver;
class SecretStore;
class WiFiPlatform;

// Builds the application's model. Every host (the tray application, the command line, the
// demo) makes its model here, so that they all run with the same timing and wiring and
// differ only in the pieces they pass.
namespace Application {

// The preferences domain and the secret service of the real application.
inline constexpr std::string_view preferencesDomain = "com.quillmere.carrowen";
inline constexpr std::string_view secretService = "com.quillmere.carrowen";

// The handoff limits of the application: 20 reach attempts, polls 1.5 s apart, 75 s for
// the router to connect, 8 s before a failure is believed, a rejoin after 10 s away from
// the router's Wi-Fi (20 s when on no Wi-Fi at all).
Handoff::Timing standardTiming();

// The application's driver factory: a fresh transport for every call, so that no cookies,
// cached answers or sign-ins carry over from one handoff or refresh to the next; then the
// client of the router's family.
std::shared_ptr<RouterDriver> defaultClient(const RouterSettings& settings);

// What a model is built from.
struct Pieces {
    std::shared_ptr<WiFiPlatform> platform;
    // The settings store keeps plain values here and passwords in `secrets`.
    std::shared_ptr<PreferencesStore> preferences;
    std::shared_ptr<SecretStore> secrets;
    Handoff::ClientFactory makeClient = defaultClient;
    Handoff::Timing timing = standardTiming();
    TimeSource time = TimeSource::system();
    // Asked for a network's password when an operation needs one and its caller gave no
    // prompt.
    Handoff::PasswordLookup defaultPrompt = {};
};

// The model over a settings store made from the pieces; it loads what the store holds.
std::shared_ptr<CarrowenModel> makeModel(Pieces pieces);

} // namespace Application

} // namespace carrowen
