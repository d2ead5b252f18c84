// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/assembly/Application.h"
#include "core/model/CarrowenModel.h"
#include "core/settings/MemoryPreferences.h"
#include "core/settings/MemorySecretStore.h"
#include "core/settings/SettingsStore.h"
#include "tests/support/FakeWiFiPlatform.h"
#include "tests/support/ScriptedRouter.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace carrowen;
using carrowen::testing::FakeWiFiPlatform;

// The standard timing has these exact values, and a model made from only a platform, preferences
// and secrets uses it.
TEST(Application, TheModelRunsWithTheStandardTiming) {
    const Handoff::Timing timing = Application::standardTiming();
    EXPECT_EQ(timing.reachAttempts, 20);
    EXPECT_EQ(timing.pollInterval, 1.5);
    EXPECT_EQ(timing.connectTimeout, 75);
    EXPECT_EQ(timing.failureGrace, 8);
    EXPECT_EQ(timing.rejoinAfter, 10);
    EXPECT_EQ(timing.offWiFiGrace, 20);

    auto model = Application::makeModel({.platform = std::make_shared<FakeWiFiPlatform>(),
                                         .preferences = std::make_shared<MemoryPreferences>(),
                                         .secrets = std::make_shared<MemorySecretStore>()});
    EXPECT_EQ(model->timing(), timing);
}

// The model is made only from pieces the test holds, so every read and write can be checked
// against those pieces.
TEST(Application, TheModelReadsAndWritesThroughTheGivenPieces) {
    auto platform = std::make_shared<FakeWiFiPlatform>();
    auto preferences = std::make_shared<MemoryPreferences>();
    auto secrets = std::make_shared<MemorySecretStore>();
    const RouterSettings saved =
        RouterSettings::make("11111111-1111-4111-8111-111111111111", "Travel", RouterKind::glinet,
                             std::nullopt, std::nullopt, "admin-pw", "Beryl", "");
    {
        // This store goes out of scope before the model exists, so the model can only find the
        // router through the shared preferences and secrets.
        SettingsStore earlier(preferences, secrets);
        earlier.save(saved);
        earlier.setActiveRouterID(saved.id);
    }

    const Date fixed = Date(std::chrono::hours(24 * 365 * 50));
    std::vector<double> waits;
    // The first function records requested waits, the second returns a constant 42, and the third
    // returns the fixed date that now() must report.
    TimeSource time{[&waits](double seconds) { waits.push_back(seconds); }, [] { return 42.0; },
                    [fixed] { return fixed; }};
    std::vector<RouterSettings> asked;
    // Records the settings every client is made from and answers with a scripted router, so
    // testRouter never reaches a network.
    Handoff::ClientFactory makeClient = [&asked](const RouterSettings& settings) {
        asked.push_back(settings);
        return std::make_shared<carrowen::testing::ScriptedRouter>();
    };
    // Fields in declaration order: platform, preferences, secrets, client factory, timing, time
    // source, and an empty last member.
    auto model = Application::makeModel(
        {platform, preferences, secrets, makeClient, Application::standardTiming(), time, {}});

    // What the store held before is the model's; passwords come from the secret store.
    EXPECT_EQ(model->settings(), saved);
    EXPECT_EQ(model->platform(), platform);
    EXPECT_EQ(model->now(), fixed);
    model->store()->remember("hotel-key", "Hotel");
    // Two writes: the router's admin password saved by the earlier store, then Hotel's key from
    // remember.
    EXPECT_EQ(secrets->writeCount(), 2u); // the router's password, then the network's
    EXPECT_EQ(model->store()->rememberedPassword("Hotel"), "hotel-key");

    // The test has to go through the client factory, and the first client is made from the saved
    // settings' host.
    EXPECT_TRUE(model->testRouter().ok());
    ASSERT_FALSE(asked.empty());
    EXPECT_EQ(asked.front().host, saved.host);
}
