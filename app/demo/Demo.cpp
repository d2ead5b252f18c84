// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/demo/Demo.h"

#include "app/assembly/Application.h"
#include "app/demo/DemoPlatform.h"
#include "app/demo/DemoPortal.h"
#include "app/demo/DemoRouter.h"
#include "core/drivers/glinet/GLiNetClient.h"
#include "core/model/CarrowenModel.h"
#include "core/settings/MemoryPreferences.h"
#include "core/settings/MemorySecretStore.h"
#include "core/settings/SettingsStore.h"

#include <chrono>

namespace carrowen {

namespace Demo {

namespace {

// Every demo starts from the same state, whatever an earlier one left behind.
void erase(PreferencesStore& preferences) {
    for (const std::string& key : preferences.keys()) {
        preferences.remove(key);
    }
}

void saveRoutersAndHistory(SettingsStore& store, const std::vector<std::string>& saved) {
    const RouterSettings first =
        RouterSettings::make(makeUUID(), "", RouterKind::glinet, std::nullopt, std::nullopt, "vela",
                             "GL-Beryl-AX", "vela");
    store.save(first);
    store.setActiveRouterID(first.id);
    store.setKnownSSIDs(saved);
    store.setRecentSSIDs(saved);
    store.setLastRouter(RouterSnapshot{"Agriturismo Le Vigne", true,
                                       std::chrono::system_clock::now() - std::chrono::hours(48)});
    store.save(RouterSettings::make(makeUUID(), "Casa", RouterKind::glinet, std::nullopt,
                                    std::nullopt, "vela", "GL-Flint2", ""));
}

} // namespace

Parts build(bool configured, Options options) {
    const DemoSituation& situation = options.situation;
    auto portal = options.portal ? options.portal : DemoPortal::shared();
    if (situation.login) {
        portal->setRequired(true);
    }

    auto router =
        std::make_shared<DemoRouter>(situation.onRouter, situation.many, portal, options.sleep);

    // Never the user's own preferences: the demo's domain lives in memory unless the caller
    // hands one over, and it is erased either way. Passwords stay in memory.
    auto preferences =
        options.preferences ? options.preferences : std::make_shared<MemoryPreferences>();
    erase(*preferences);
    auto secrets = std::make_shared<MemorySecretStore>();
    if (configured) {
        SettingsStore seeding(preferences, secrets);
        saveRoutersAndHistory(seeding, DemoRouter::initialSaved(situation.many));
    }

    auto platform =
        std::make_shared<DemoPlatform>(router, !situation.fail, situation.onRouter, portal);

    // Whatever family a router is set to, the demo talks GL.iNet to its one router.
    Handoff::ClientFactory makeClient =
        [router](const RouterSettings& settings) -> std::shared_ptr<RouterDriver> {
        return std::make_shared<GLiNetClient>(settings.host, "root", settings.adminPassword,
                                              router);
    };
    Application::Pieces pieces{.platform = platform,
                               .preferences = preferences,
                               .secrets = secrets,
                               .makeClient = makeClient,
                               .defaultPrompt = options.defaultPrompt};
    if (options.sleep) {
        pieces.time.sleep = options.sleep;
    }
    auto model = Application::makeModel(std::move(pieces));
    return Parts{model, router, platform, model->store()};
}

std::shared_ptr<CarrowenModel> makeModel(bool configured, Options options) {
    return build(configured, std::move(options)).model;
}

} // namespace Demo

} // namespace carrowen
