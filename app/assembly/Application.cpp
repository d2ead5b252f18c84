// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/assembly/Application.h"

#include "core/drivers/RouterDrivers.h"
#include "core/model/CarrowenModel.h"
#include "core/settings/SettingsStore.h"
#include "core/transport/CurlTransport.h"

namespace carrowen {

Handoff::Timing Application::standardTiming() {
    // All values are in seconds except reachAttempts; the header's description states these
    // numbers and has to change with them.
    Handoff::Timing timing;
    timing.reachAttempts = 20;
    timing.pollInterval = 1.5;
    timing.connectTimeout = 75;
    timing.failureGrace = 8;
    timing.rejoinAfter = 10;
    timing.offWiFiGrace = 20;
    return timing;
}

std::shared_ptr<RouterDriver> Application::defaultClient(const RouterSettings& settings) {
    // A new CurlTransport is made for every call, so no two drivers share one.
    return RouterDrivers::make(settings, std::make_shared<CurlTransport>());
}

std::shared_ptr<CarrowenModel> Application::makeModel(Pieces pieces) {
    // The store takes ownership of the preferences and secrets before the model is built over it.
    auto store =
        std::make_shared<SettingsStore>(std::move(pieces.preferences), std::move(pieces.secrets));
    // The time source is split into its sleep, clock and now, in the order the model's constructor
    // takes them.
    return std::make_shared<CarrowenModel>(
        std::move(pieces.platform), std::move(store), pieces.timing, std::move(pieces.makeClient),
        std::move(pieces.time.sleep), std::move(pieces.time.clock), std::move(pieces.time.now),
        std::move(pieces.defaultPrompt));
}

} // namespace carrowen
