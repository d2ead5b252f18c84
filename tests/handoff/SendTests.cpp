// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/handoff/HandoffFixture.h"

namespace carrowen::testing {
namespace {

using Send = HandoffTest;

// When the router answers the first probe from the hotel network, nothing is joined. The router is
// then used in a fixed order: reachability, login, saved networks, scan, connect, and one status
// poll.
TEST_F(Send, RouterAnsweringFromTheCurrentNetworkIsNeverJoined) {
    auto result = send(hotel());

    // The fields are the network name, the last status seen, whether this computer joined the
    // router's Wi-Fi, and the password actually sent.
    EXPECT_EQ(result, (HandoffResult{"Hotel", statusOf(State::connected, "Hotel", "10.0.0.7"),
                                     false, "room-42"}));
    EXPECT_EQ(platform->count(PCall::Kind::join), 0u);
    EXPECT_EQ(router->ops(), (std::vector<Op>{Op::isReachable, Op::login, Op::savedNetworks,
                                              Op::scan, Op::connect, Op::repeaterStatus}));
    // The first probe, made from the current network, uses 2.5 s; probes after joining use 2.0 s,
    // as the next test shows.
    EXPECT_EQ(router->calls().front().timeout, 2.5);
    auto connect = router->connects().at(0);
    EXPECT_EQ(connect.ssid, "Hotel");
    EXPECT_EQ(connect.key, "room-42");
    EXPECT_FALSE(connect.manual);
    EXPECT_EQ(steps,
              (std::vector<HandoffStep>{HandoffStep::reachingRouter(), HandoffStep::loggingIn(),
                                        HandoffStep::scanning(), HandoffStep::sending("Hotel"),
                                        HandoffStep::waitingForRouter("Hotel")}));
    // One poll interval of 1.5 s passes before the single poll, which already reports connected.
    EXPECT_EQ(time->sleeps(), std::vector<double>{1.5});
}

// The first probe fails, so this computer joins the router's Wi-Fi with the configured SSID and
// router password. It then probes again until answered: two more failures, then success.
TEST_F(Send, SilentRouterIsReachedOverItsOwnWiFi) {
    router->reachable.then(false).then(false).then(false).then(true);
    HandoffTarget target = hotel();
    target.clonedMAC = "3C:22:FB:01:AB:9E";

    auto result = send(target);

    EXPECT_TRUE(result.joinedRouterWiFi);
    auto joins = platform->calls();
    ASSERT_EQ(joins.size(), 1u);
    EXPECT_EQ(joins[0], (PCall{PCall::Kind::join, "Beryl-5G", "router-pw"}));
    std::vector<double> probes;
    for (const auto& call : router->calls()) {
        if (call.op == Op::isReachable) {
            probes.push_back(call.timeout);
        }
    }
    // 2.5 s for the first probe, then 2.0 s for each of the three probes after the join.
    EXPECT_EQ(probes, (std::vector<double>{2.5, 2.0, 2.0, 2.0}));
    // One second between unanswered probes, then the first poll.
    EXPECT_EQ(time->sleeps(), (std::vector<double>{1, 1, 1.5}));
    // The cloned MAC captured earlier is handed on with the connect request.
    EXPECT_EQ(router->connects().at(0).clonedMAC, "3C:22:FB:01:AB:9E");
    // The join step sits between reachingRouter and loggingIn.
    EXPECT_EQ(steps.at(1), HandoffStep::joiningRouterWiFi("Beryl-5G"));
    EXPECT_EQ(steps.at(2), HandoffStep::loggingIn());
}

TEST_F(Send, RouterThatNeverAnswersAfterJoining) {
    // After joining, a reachAttempts below one still gives one probe; 3 gives three. Each row adds
    // the first probe from the hotel network.
    const std::pair<int, int> cases[] = {{3, 3}, {0, 1}, {-2, 1}}; // reachAttempts, probes
    for (const auto& [attempts, probes] : cases) {
        SCOPED_TRACE(attempts);
        // A new router per row resets its call counts; handoff() hands out the current member.
        router = std::make_shared<ScriptedRouter>();
        router->host = "beryl.lan";
        router->reachable.otherwise(false);
        timing.reachAttempts = attempts;
        // Fake time is shared across rows, so only the sleeps added by this row are counted: one
        // second after each unanswered probe made after the join, including the last.
        auto before = time->sleeps().size();

        auto error = sendError(hotel());

        // The error names the router's host.
        EXPECT_EQ(error, CarrowenError::routerUnreachable("beryl.lan"));
        EXPECT_EQ(router->count(Op::isReachable), 1 + probes);
        EXPECT_EQ(router->count(Op::login), 0);
        EXPECT_EQ(time->sleeps().size() - before, static_cast<std::size_t>(probes));
    }
}

// Configuration is checked before any router work. An empty admin password or a router SSID of
// only blanks is refused at once. Each outcome of the join maps to its own error, and login never
// happens.
TEST_F(Send, ReachingFailuresBeforeAnyRouterWork) {
    using JO = FakeWiFiPlatform::JoinOutcome;
    struct Case {
        const char* name;
        std::string adminPassword;
        std::string routerSSID;
        std::optional<JO> join;
        CarrowenError expected;
    };
    const Case cases[] = {
        {"no admin password", "", "Beryl-5G", std::nullopt, CarrowenError::routerNotConfigured()},
        {"no router Wi-Fi", "pw", " ", std::nullopt, CarrowenError::routerWiFiNotConfigured()},
        {"join failed", "pw", "Beryl-5G", JO::joinFailed,
         CarrowenError::joinFailed("Beryl-5G", "association failed")},
        {"join declined", "pw", "Beryl-5G", JO::joinDeclined,
         CarrowenError::joinDeclined("Beryl-5G")},
        {"join by hand", "pw", "Beryl-5G", JO::joinRouterManually,
         CarrowenError::joinRouterManually("Beryl-5G")},
        {"router Wi-Fi missing", "pw", "Beryl-5G", JO::routerWiFiNotFound,
         CarrowenError::routerWiFiNotFound("Beryl-5G")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        router = std::make_shared<ScriptedRouter>();
        router->reachable.otherwise(false);
        settings.adminPassword = c.adminPassword;
        settings.wifiSSID = c.routerSSID;
        if (c.join) {
            // Only rows that reach the join queue an outcome; the first two fail before joining.
            platform->joinOutcomes.push_back(*c.join);
        }
        EXPECT_EQ(sendError(hotel()), c.expected);
        EXPECT_EQ(router->count(Op::login), 0);
    }
}

TEST_F(Send, LoginErrorPassesUnchanged) {
    // A login failure passes through unchanged, and connect is never attempted.
    router->loginAnswer.thenFail(CarrowenError::wrongRouterPassword());
    EXPECT_EQ(sendError(hotel()), CarrowenError::wrongRouterPassword());
    EXPECT_EQ(router->count(Op::connect), 0);
}

// One row of the key choice: the target as captured, the router's scan and saved lists, whether
// both queries fail instead, the key expected on connect, whether connect is manual, and whether
// passwordNeeded is expected instead.
struct PasswordCase {
    const char* name;
    HandoffTarget target;
    std::vector<ScannedNetwork> scan;
    std::vector<SavedNetwork> saved;
    bool queriesFail;
    std::optional<std::string> sentKey; // when sent
    bool manual;
    bool needsPassword;
};

// When the target's SSID is in the scan, the strongest entry (the earlier one on a tie) decides.
// Open drops any captured password; secured sends the captured one or fails with passwordNeeded.
// When the SSID is not in the scan, the connect is manual. It sends the captured password, else
// the saved key. Only a secured network with neither a capture nor a saved entry needs a password;
// a saved entry without a key is enough.
TEST_F(Send, ChoosesWhichPasswordToSend) {
    const ScannedNetwork secured{"Hotel", true, -60, false};
    const ScannedNetwork open{"Hotel", false, -60, false};
    const SavedNetwork savedWithKey{"Hotel", "saved-key"};
    const SavedNetwork savedWithout{"Hotel", std::nullopt};
    const PasswordCase cases[] = {
        {"open in the scan drops a captured password",
         hotel("room-42"),
         {open},
         {},
         false,
         std::nullopt,
         false,
         false},
        {"secured in the scan with a password",
         hotel("room-42"),
         {secured},
         {},
         false,
         "room-42",
         false,
         false},
        {"secured in the scan, none known",
         hotel(std::nullopt),
         {secured},
         {},
         false,
         std::nullopt,
         false,
         true},
        {"unscanned secured, saved with a key",
         hotel(std::nullopt),
         {},
         {savedWithKey},
         false,
         "saved-key",
         true,
         false},
        {"unscanned secured, saved without a key",
         hotel(std::nullopt),
         {},
         {savedWithout},
         false,
         std::nullopt,
         true,
         false},
        {"captured password wins over the saved one",
         hotel("room-42"),
         {secured},
         {savedWithKey},
         false,
         "room-42",
         false,
         false},
        {"unscanned secured, not saved",
         hotel(std::nullopt),
         {},
         {},
         false,
         std::nullopt,
         true,
         true},
        {"unscanned, security unknown, nothing known",
         hotel(std::nullopt, Security::unknown),
         {},
         {},
         false,
         std::nullopt,
         true,
         false},
        {"unscanned open with a stray password",
         hotel("x", Security::open),
         {},
         {},
         false,
         "x",
         true,
         false},
        {"strongest of the same name decides",
         hotel("room-42"),
         {{"Hotel", false, -80, false}, {"Hotel", true, -50, false}},
         {},
         false,
         "room-42",
         false,
         false},
        {"earlier one wins on equal signal",
         hotel("room-42"),
         {{"Hotel", false, -50, false}, {"Hotel", true, -50, false}},
         {},
         false,
         std::nullopt,
         false,
         false},
        {"failed queries count as empty", hotel("room-42"), {}, {}, true, "room-42", true, false},
        {"failed queries weaken the decision",
         hotel(std::nullopt),
         {},
         {},
         true,
         std::nullopt,
         true,
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        router = std::make_shared<ScriptedRouter>();
        // A connected status ends each successful row at its first poll.
        router->status.otherwise(statusOf(State::connected, "Hotel"));
        if (c.queriesFail) {
            // Two different errors: a failed scan and a failed saved-networks query are both
            // treated as empty lists.
            router->scanAnswer.otherwiseFail(CarrowenError::routerUnreachable("x"));
            router->savedAnswer.otherwiseFail(CarrowenError::badResponse("saved"));
        } else {
            router->scanAnswer.otherwise(c.scan);
            router->savedAnswer.otherwise(c.saved);
        }
        if (c.needsPassword) {
            EXPECT_EQ(sendError(c.target), CarrowenError::passwordNeeded("Hotel"));
            EXPECT_EQ(router->count(Op::connect), 0);
            continue;
        }
        auto result = send(c.target);
        auto connect = router->connects().at(0);
        EXPECT_EQ(connect.key, c.sentKey);
        EXPECT_EQ(connect.manual, c.manual);
        EXPECT_EQ(result.usedPassword, c.sentKey);
    }
}

TEST_F(Send, ConnectErrorPassesUnchanged) {
    // A rejected connect passes through unchanged, and no status is polled.
    router->connectAnswer.thenFail(CarrowenError::connectRejected("Hotel", "bad key"));
    EXPECT_EQ(sendError(hotel()), CarrowenError::connectRejected("Hotel", "bad key"));
    EXPECT_EQ(router->count(Op::repeaterStatus), 0);
}

TEST_F(Send, CancellationIsNotMistakenForAFailedOptionalQuery) {
    // Unlike other failures of the saved-networks query, cancellation stops the handoff. The scan
    // comes after that query, so it is never made.
    router->savedAnswer.thenFail(CarrowenError::cancelled());
    EXPECT_EQ(sendError(hotel()), CarrowenError::cancelled());
    EXPECT_EQ(router->count(Op::scan), 0);
}

TEST_F(Send, CancelledWhileReachingTheRouter) {
    std::stop_source stop;
    CancellationScope scope(stop.get_token());
    router->reachable.otherwise(false);
    // The stop is requested during the third probe, the second after the join. The failed answer
    // is followed by no further probe.
    router->onCall = [&](const ScriptedRouter::Call& call) {
        if (call.op == Op::isReachable && router->count(Op::isReachable) == 3) {
            stop.request_stop();
        }
    };
    EXPECT_EQ(sendError(hotel()), CarrowenError::cancelled());
    EXPECT_EQ(router->count(Op::isReachable), 3);
}

} // namespace
} // namespace carrowen::testing
