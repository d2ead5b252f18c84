// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/handoff/HandoffFixture.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace carrowen::testing {
namespace {

using Wait = HandoffTest;

// A failing status call that the wait treats as the router having gone silent.
CarrowenError silentError() {
    return CarrowenError::routerUnreachable("192.168.8.1");
}

// Every poll reports failed for Hotel: the first six are ignored and the seventh ends the handoff
// with connectFailed.
TEST_F(Wait, FailedIsIgnoredDuringTheGraceThenBelieved) {
    // 8 s of grace at 1.5 s per poll: the first six polls may still report the old failure.
    router->status.rule([](int) { return statusOf(State::failed, "Hotel"); });
    EXPECT_EQ(sendError(hotel()), CarrowenError::connectFailed("Hotel"));
    EXPECT_EQ(router->count(Op::repeaterStatus), 7);

    // A failure without a name counts as this network's; another network's never does.
    router = std::make_shared<ScriptedRouter>();
    // A failure with no network name.
    router->status.otherwise(statusOf(State::failed));
    EXPECT_EQ(sendError(hotel()), CarrowenError::connectFailed("Hotel"));
    EXPECT_EQ(router->count(Op::repeaterStatus), 7);

    router = std::make_shared<ScriptedRouter>();
    // A failure for another network is never believed, so the wait runs out and times out.
    router->status.otherwise(statusOf(State::failed, "Cafe"));
    EXPECT_EQ(sendError(hotel()), CarrowenError::connectTimedOut("Hotel"));
}

TEST_F(Wait, EarlyFailureThenSuccess) {
    // Three early failures fall within the grace. The fifth poll's online status is success, and
    // the result carries that status with its address.
    router->status.then(statusOf(State::failed, "Hotel"), 3)
        .then(statusOf(State::connecting, "Hotel"))
        .then(statusOf(State::online, "Hotel", "10.1.1.2"));
    auto result = send(hotel());
    EXPECT_EQ(result.status, statusOf(State::online, "Hotel", "10.1.1.2"));
    EXPECT_EQ(router->count(Op::repeaterStatus), 5);
}

TEST_F(Wait, ConnectedToAnotherNetworkIsNotSuccess) {
    // Connected, but to Cafe. The wait runs its full 75 s: 50 polls, with fake time advanced by
    // exactly that much.
    router->status.otherwise(statusOf(State::connected, "Cafe", "10.0.0.9"));
    const double start = time->now();

    EXPECT_EQ(sendError(hotel()), CarrowenError::connectTimedOut("Hotel"));

    // 75 s at 1.5 s per poll.
    EXPECT_EQ(router->count(Op::repeaterStatus), 50);
    EXPECT_DOUBLE_EQ(time->now() - start, 75);
}

TEST_F(Wait, DriverMayAskForALongerWait) {
    // The driver's 150 s replaces the fixture's 75 s: 100 polls at 1.5 s.
    router->timeoutForHandoff = 150;
    router->status.otherwise(statusOf(State::connecting, "Hotel"));
    EXPECT_EQ(sendError(hotel()), CarrowenError::connectTimedOut("Hotel"));
    EXPECT_EQ(router->count(Op::repeaterStatus), 100);
}

// A router that restarts to apply (ASUS-like: 240 s, 160 polls) keeps reporting its old
// link for a while; its status is not believed for 60 polls unless it went silent.
class RestartingRouter : public Wait {
protected:
    // A restarting router with a 240 s wait. This computer is already on the router's Wi-Fi, so no
    // join happens and presence checks find it there.
    void SetUp() override {
        Wait::SetUp();
        router->restarts = true;
        router->timeoutForHandoff = 240;
        platform->joinNetwork("Beryl-5G"); // near the router all along
    }
};

// The fixture's connected-to-Hotel status is ignored for 60 polls and believed on the 61st. The
// restarting step replaces waitingForRouter.
TEST_F(RestartingRouter, StatusIsDistrustedForSixtyPollsWhileItKeepsAnswering) {
    auto result = send(hotel());
    EXPECT_EQ(router->count(Op::repeaterStatus), 61);
    EXPECT_EQ(result.status.ssid, "Hotel");
    EXPECT_EQ(steps.back(), HandoffStep::routerRestarting("Hotel"));
    EXPECT_EQ(platform->count(PCall::Kind::join), 0u);
}

TEST_F(RestartingRouter, OnceSilentTheNextStatusIsBelieved) {
    // Five trusted-later answers, one silent poll, then connected. After silence the next status
    // is believed, so the wait ends at poll 7 instead of 61.
    router->status.then(statusOf(State::connected, "Hotel"), 5)
        .thenFail(silentError())
        .then(statusOf(State::connected, "Hotel"));
    send(hotel());
    EXPECT_EQ(router->count(Op::repeaterStatus), 7);
    // Silent router, computer still on its Wi-Fi: asked once where we are, no rejoin.
    EXPECT_EQ(platform->count(PCall::Kind::presence), 1u);
    EXPECT_EQ(platform->count(PCall::Kind::join), 0u);
}

// 160 polls of 1.5 s fill the driver's 240 s exactly.
TEST_F(RestartingRouter, WholeWaitTimesOutAfterAllPolls) {
    router->status.otherwise(statusOf(State::connecting, "Hotel"));
    const double start = time->now();
    EXPECT_EQ(sendError(hotel()), CarrowenError::connectTimedOut("Hotel"));
    EXPECT_EQ(router->count(Op::repeaterStatus), 160);
    EXPECT_DOUBLE_EQ(time->now() - start, 240);
}

// The router goes silent and this computer drifts off its Wi-Fi: where it is decides how
// long it may stay away before being put back.
TEST_F(Wait, RejoinsAfterTheAbsenceThreshold) {
    // place decides where this computer is while the router is silent. threshold is the seconds of
    // absence before a rejoin: 10 on another network or when presence is unknown, 20 off Wi-Fi,
    // and 60 for a restarting router.
    struct Case {
        const char* name;
        std::function<void(FakeWiFiPlatform&)> place;
        bool restarts;
        double threshold;
    };
    const Case cases[] = {
        {"on another network", [](FakeWiFiPlatform& p) { p.joinNetwork("Hotel"); }, false, 10},
        {"on no Wi-Fi", [](FakeWiFiPlatform& p) { p.leaveWiFi(); }, false, 20},
        {"unknown", [](FakeWiFiPlatform& p) { p.networkError = CarrowenError::locationDenied(); },
         false, 10},
        {"restarting router", [](FakeWiFiPlatform& p) { p.joinNetwork("Hotel"); }, true, 60},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform = std::make_shared<FakeWiFiPlatform>();
        c.place(*platform);
        router = std::make_shared<ScriptedRouter>();
        router->restarts = c.restarts;
        // Silent until this computer is back on the router's Wi-Fi, then connected.
        auto* host = platform.get();
        // The router stays silent until this computer's network becomes Beryl-5G, so only the
        // rejoin can end the wait.
        router->status.rule([host](int) -> Script<RepeaterStatus>::Answer {
            if (host->network && host->network->ssid == "Beryl-5G") {
                return statusOf(State::connected, "Hotel");
            }
            return silentError();
        });
        // silentSince is the first presence query, made when a poll first finds the router silent;
        // joinedAt is the rejoin.
        double silentSince = 0;
        double joinedAt = 0;
        platform->onCall = [&](const PCall& call) {
            if (call.kind == PCall::Kind::presence && silentSince == 0) {
                silentSince = time->now();
            }
            if (call.kind == PCall::Kind::join) {
                joinedAt = time->now();
            }
        };
        steps.clear();

        auto result = send(hotel());

        // The router answered the first probe, so no join happened before the wait; the rejoin
        // during the wait is not reported.
        EXPECT_FALSE(result.joinedRouterWiFi); // only the initial join counts
        EXPECT_EQ(platform->count(PCall::Kind::join), 1u);
        // The first poll at or after the threshold puts it back.
        EXPECT_GE(joinedAt - silentSince, c.threshold);
        EXPECT_LT(joinedAt - silentSince, c.threshold + timing.pollInterval);
        auto waiting = c.restarts ? HandoffStep::routerRestarting("Hotel")
                                  : HandoffStep::waitingForRouter("Hotel");
        // A rejoin emits joiningRouterWiFi and then the waiting step again, the restarting variant
        // for a restarting router.
        EXPECT_EQ(std::vector<HandoffStep>(steps.end() - 2, steps.end()),
                  (std::vector<HandoffStep>{HandoffStep::joiningRouterWiFi("Beryl-5G"), waiting}));
    }
}

TEST_F(Wait, AtMostFourRejoinsWithTheDelayDoublingAfterFailures) {
    using JO = FakeWiFiPlatform::JoinOutcome;
    // 600 s leaves room for every rejoin; five outcomes are queued, but only four joins are
    // allowed.
    timing.connectTimeout = 600;
    platform->joinNetwork("Hotel");
    // Each failed join, whether joinFailed or routerWiFiNotFound, doubles the delay before the
    // next one: 10, 20, 40, 80 s, each measured from the previous join.
    platform->joinOutcomes = {JO::joinFailed, JO::routerWiFiNotFound, JO::joinFailed,
                              JO::joinFailed, JO::joinFailed};
    router->status.otherwiseFail(silentError());
    std::vector<double> joinTimes;
    double silentSince = 0;
    platform->onCall = [&](const PCall& call) {
        if (call.kind == PCall::Kind::presence && silentSince == 0) {
            silentSince = time->now();
        }
        if (call.kind == PCall::Kind::join) {
            joinTimes.push_back(time->now());
        }
    };

    // After the fourth rejoin fails, the handoff ends with leftRouterWiFi.
    EXPECT_EQ(sendError(hotel()), CarrowenError::leftRouterWiFi("Beryl-5G"));

    ASSERT_EQ(joinTimes.size(), 4u);
    const double delays[] = {10, 20, 40, 80};
    double from = silentSince;
    for (std::size_t i = 0; i < joinTimes.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_GE(joinTimes[i] - from, delays[i]);
        EXPECT_LT(joinTimes[i] - from, delays[i] + timing.pollInterval);
        from = joinTimes[i];
    }
    // On another network the router cannot be asked: only the first poll found it silent.
    EXPECT_EQ(router->count(Op::repeaterStatus), 1);
}

TEST_F(Wait, SuccessfulRejoinsKeepTheDelayAndStopAtFour) {
    timing.connectTimeout = 600;
    platform->joinNetwork("Hotel");
    // Every rejoin works, but this computer is back on the hotel's Wi-Fi at once.
    platform->joinMovesNetwork = false;
    router->status.otherwiseFail(silentError());
    std::vector<double> joinTimes;
    platform->onCall = [&](const PCall& call) {
        if (call.kind == PCall::Kind::join) {
            joinTimes.push_back(time->now());
        }
    };

    EXPECT_EQ(sendError(hotel()), CarrowenError::leftRouterWiFi("Beryl-5G"));

    // After a successful join the delay stays at 10 s instead of doubling, and the cap of four
    // still applies.
    ASSERT_EQ(joinTimes.size(), 4u);
    for (std::size_t i = 1; i < joinTimes.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_GE(joinTimes[i] - joinTimes[i - 1], 10);
        EXPECT_LT(joinTimes[i] - joinTimes[i - 1], 10 + timing.pollInterval);
    }
    // Each rejoin adds its own joiningRouterWiFi step.
    EXPECT_EQ(std::count(steps.begin(), steps.end(), HandoffStep::joiningRouterWiFi("Beryl-5G")),
              4);
}

// When the wait ends with the router silent, the outcome depends on where this computer is. Away
// on another network or off Wi-Fi gives leftRouterWiFi. Near the router, or when presence cannot
// be told, gives connectTimedOut. With no router SSID configured there is nothing to go back to,
// so it also gives connectTimedOut.
TEST_F(Wait, LastPollEndsByWhereThisComputerIs) {
    struct Case {
        const char* name;
        std::function<void(FakeWiFiPlatform&)> place;
        std::string routerSSID;
        CarrowenError expected;
    };
    const Case cases[] = {
        {"away on another network", [](FakeWiFiPlatform& p) { p.joinNetwork("Hotel"); }, "Beryl-5G",
         CarrowenError::leftRouterWiFi("Beryl-5G")},
        {"away on no Wi-Fi", [](FakeWiFiPlatform& p) { p.leaveWiFi(); }, "Beryl-5G",
         CarrowenError::leftRouterWiFi("Beryl-5G")},
        {"near the router", [](FakeWiFiPlatform& p) { p.joinNetwork("Beryl-5G"); }, "Beryl-5G",
         CarrowenError::connectTimedOut("Hotel")},
        {"cannot tell",
         [](FakeWiFiPlatform& p) { p.networkError = CarrowenError::locationDenied(); }, "Beryl-5G",
         CarrowenError::connectTimedOut("Hotel")},
        {"no router Wi-Fi configured", [](FakeWiFiPlatform& p) { p.joinNetwork("Hotel"); }, "",
         CarrowenError::connectTimedOut("Hotel")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform = std::make_shared<FakeWiFiPlatform>();
        c.place(*platform);
        settings.wifiSSID = c.routerSSID;
        timing.connectTimeout = 6; // four polls, too short to put it back after 10 s
        router = std::make_shared<ScriptedRouter>();
        router->status.otherwiseFail(silentError());

        EXPECT_EQ(sendError(hotel()), c.expected);
        EXPECT_EQ(platform->count(PCall::Kind::join), 0u);
    }
    // The leftRouterWiFi text tells the user to go back to the named Wi-Fi.
    EXPECT_NE(
        CarrowenError::leftRouterWiFi("Beryl-5G").errorDescription().find("Go back to «Beryl-5G»"),
        std::string::npos);
}

TEST_F(Wait, RefusedRejoinEndsTheHandoff) {
    using JO = FakeWiFiPlatform::JoinOutcome;
    // A declined rejoin is reported as leftRouterWiFi, unlike a declined join before the router is
    // reached; joinRouterManually passes through as is.
    const std::pair<JO, CarrowenError> cases[] = {
        {JO::joinDeclined, CarrowenError::leftRouterWiFi("Beryl-5G")},
        {JO::joinRouterManually, CarrowenError::joinRouterManually("Beryl-5G")},
    };
    for (const auto& [outcome, expected] : cases) {
        platform = std::make_shared<FakeWiFiPlatform>();
        platform->joinNetwork("Hotel");
        platform->joinOutcomes = {outcome};
        router = std::make_shared<ScriptedRouter>();
        router->status.otherwiseFail(silentError());

        EXPECT_EQ(sendError(hotel()), expected);
        EXPECT_EQ(platform->count(PCall::Kind::join), 1u);
        // One join and one poll, then the handoff ends.
        EXPECT_EQ(router->count(Op::repeaterStatus), 1);
    }
}

TEST_F(Wait, CancelledMidWaitStopsTalkingToTheRouter) {
    std::stop_source stop;
    CancellationScope scope(stop.get_token());
    router->status.otherwise(statusOf(State::connecting, "Hotel"));
    std::size_t callsAtCancel = 0;
    // The stop is requested in the sleep after the tenth poll. No router call of any kind follows.
    time->onSleep = [&](double) {
        if (router->count(Op::repeaterStatus) == 10) {
            stop.request_stop();
            callsAtCancel = router->calls().size();
        }
    };

    EXPECT_EQ(sendError(hotel()), CarrowenError::cancelled());
    EXPECT_GT(callsAtCancel, 0u);
    EXPECT_EQ(router->calls().size(), callsAtCancel);
    EXPECT_EQ(router->count(Op::repeaterStatus), 10);
}

TEST_F(Wait, CancelledDuringAStatusCallIsSeenBeforeTheNextPoll) {
    std::stop_source stop;
    CancellationScope scope(stop.get_token());
    router->status.otherwise(statusOf(State::connecting, "Hotel"));
    // The stop is requested inside the fourth status call. The answer, connecting, is not followed
    // by another sleep: the cancellation is seen first.
    router->onCall = [&](const ScriptedRouter::Call& call) {
        if (call.op == Op::repeaterStatus && router->count(Op::repeaterStatus) == 4) {
            stop.request_stop();
        }
    };
    const auto sleepsBefore = time->sleeps().size();

    EXPECT_EQ(sendError(hotel()), CarrowenError::cancelled());
    EXPECT_EQ(router->count(Op::repeaterStatus), 4);
    EXPECT_EQ(time->sleeps().size() - sleepsBefore, 4u); // no sleep after the cancel
}

TEST_F(Wait, RealSleepEndsOnCancellation) {
    // A negative duration returns without throwing.
    EXPECT_NO_THROW(Handoff::defaultSleep(-1));
    std::stop_source stop;
    CancellationScope scope(stop.get_token());
    // Another thread requests the stop after 20 ms. The 60 s real sleep ends early with
    // CancellationError, and the jthread joins when the test ends.
    std::jthread canceller([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        stop.request_stop();
    });
    EXPECT_THROW(Handoff::defaultSleep(60), CancellationError);
}

} // namespace
} // namespace carrowen::testing
