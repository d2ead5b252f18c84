// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/concurrency/Cancellation.h"
#include "core/handoff/Handoff.h"
#include "core/records/AppLanguage.h"
#include "tests/support/ErrorOf.h"
#include "tests/support/FakeTime.h"
#include "tests/support/FakeWiFiPlatform.h"
#include "tests/support/LanguageGuard.h"
#include "tests/support/ScriptedRouter.h"

#include <gtest/gtest.h>

namespace carrowen::testing {

using State = RepeaterStatus::State;
using Op = ScriptedRouter::Op;
using PCall = FakeWiFiPlatform::Call;
using Security = CurrentNetwork::Security;

// The app's timing, a GL.iNet-like router that answers from the hotel network and joins
// at once, and a computer on the hotel's secured Wi-Fi.
class HandoffTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform->joinNetwork("Hotel", Security::secured);
        router->scanAnswer.otherwise({{"Hotel", true, -60, false}, {"Cafe", false, -70, false}});
        router->status.otherwise(statusOf(State::connected, "Hotel", "10.0.0.7"));
    }

    Handoff handoff() const {
        auto client = router;
        return Handoff{
            settings,
            platform,
            timing,
            [client](const RouterSettings&) -> std::shared_ptr<RouterDriver> { return client; },
            time->sleepFunction(),
            time->clockFunction()};
    }

    Handoff::Progress recorder() {
        return [this](const HandoffStep& step) { steps.push_back(step); };
    }

    HandoffResult send(const HandoffTarget& target) { return handoff().send(target, recorder()); }

    // The error the send ends with; a failure of the test when it succeeds.
    CarrowenError sendError(const HandoffTarget& target) {
        return errorOf([&] { send(target); });
    }

    static HandoffTarget hotel(std::optional<std::string> password = "room-42",
                               Security security = Security::secured) {
        return HandoffTarget{"Hotel", std::move(password), security, std::nullopt};
    }

    std::shared_ptr<FakeWiFiPlatform> platform = std::make_shared<FakeWiFiPlatform>();
    std::shared_ptr<ScriptedRouter> router = std::make_shared<ScriptedRouter>();
    std::shared_ptr<FakeTime> time = FakeTime::make();
    Handoff::Timing timing{20, 1.5, 75, 8, 10, 20};
    RouterSettings settings =
        RouterSettings::make("ID", "Beryl", RouterKind::glinet, std::nullopt, std::nullopt,
                             "admin-pw", "Beryl-5G", "router-pw");
    std::vector<HandoffStep> steps;

private:
    LanguageGuard language_{AppLanguage::english};
};

} // namespace carrowen::testing
