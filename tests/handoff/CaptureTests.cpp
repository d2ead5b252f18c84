// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/handoff/HandoffFixture.h"
#include "tests/support/ErrorOf.h"

namespace carrowen::testing {
namespace {

using Capture = HandoffTest;
using carrowen::testing::errorOf;

// One row of the password search: remembered is what the memory callback returns, known is queued
// as the host store's single answer, typed is the prompt's answer, and the two flags say whether
// the host store and the prompt are consulted.
struct PasswordCase {
    const char* name;
    Security security;
    std::optional<std::string> remembered;
    std::optional<std::string> known; // the host's store
    std::optional<std::string> typed; // the user's answer to the prompt
    std::optional<std::string> expected;
    bool asksHost;
    bool asksUser;
};

// The rows fix the order. An open network consults nothing and carries no password. Otherwise the
// order is memory, then the host store, then the user, and the first source that answers at all
// ends the search. So an empty string from memory or from the host gives no password and asks
// nothing further.
TEST_F(Capture, PasswordComesFromMemoryThenHostThenUser) {
    const PasswordCase cases[] = {
        {"open network asks nobody", Security::open, "mem", "host", "typed", std::nullopt, false,
         false},
        {"remembered wins over the host", Security::secured, "mem", "host", "typed", "mem", false,
         false},
        {"remembered empty means none", Security::secured, "", "host", "typed", std::nullopt, false,
         false},
        {"host store when not remembered", Security::secured, std::nullopt, "host", "typed", "host",
         true, false},
        {"host empty means none", Security::unknown, std::nullopt, "", "typed", std::nullopt, true,
         false},
        {"user when the host has nothing", Security::unknown, std::nullopt, std::nullopt, "typed",
         "typed", true, true},
        {"user answers empty", Security::secured, std::nullopt, std::nullopt, "", std::nullopt,
         true, true},
        {"user dismisses the prompt", Security::secured, std::nullopt, std::nullopt, std::nullopt,
         std::nullopt, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh fake per row keeps call counts and queued answers from leaking between rows;
        // handoff() reads this member, so the replacement takes effect.
        platform = std::make_shared<FakeWiFiPlatform>();
        platform->joinNetwork("Hotel", c.security);
        platform->passwordAnswers.push_back(c.known);
        // recorder() appends to steps, so each row starts from an empty list.
        steps.clear();
        int rememberedCalls = 0;
        int prompts = 0;
        // With the third argument false no MAC address is read, which the last check of the row
        // confirms.
        auto target = handoff().captureCurrentNetwork(
            [&](const std::string& ssid) {
                EXPECT_EQ(ssid, "Hotel");
                ++rememberedCalls;
                return c.remembered;
            },
            [&](const std::string& ssid) {
                EXPECT_EQ(ssid, "Hotel");
                ++prompts;
                return c.typed;
            },
            false, recorder());

        EXPECT_EQ(target, (HandoffTarget{"Hotel", c.expected, c.security, std::nullopt}));
        // Memory is asked once for secured and unknown networks alike; only open skips it.
        EXPECT_EQ(rememberedCalls, c.security == Security::open ? 0 : 1);
        EXPECT_EQ(platform->count(PCall::Kind::knownPassword), c.asksHost ? 1u : 0u);
        EXPECT_EQ(prompts, c.asksUser ? 1 : 0);
        // readingNetwork always comes first; readingPassword follows only when the host store is
        // read, and the prompt adds no step.
        std::vector<HandoffStep> expectedSteps{HandoffStep::readingNetwork()};
        if (c.asksHost) {
            expectedSteps.push_back(HandoffStep::readingPassword("Hotel"));
        }
        EXPECT_EQ(steps, expectedSteps);
        EXPECT_EQ(platform->count(PCall::Kind::currentMACAddress), 0u);
    }
}

TEST_F(Capture, RefusesWhenOffWiFiOrOnTheRouter) {
    platform->leaveWiFi();
    auto none = [](const std::string&) { return std::optional<std::string>(); };
    EXPECT_EQ(errorOf([&] { handoff().captureCurrentNetwork(none, none, false, {}); }),
              CarrowenError::notOnWiFi());

    // The configured name carries blanks a user typed; the current name is compared as is.
    settings.wifiSSID = " Beryl-5G \n";
    // Trimmed of its blanks the configured name equals this one, so capturing the router's own
    // network is refused.
    platform->joinNetwork("Beryl-5G");
    EXPECT_EQ(errorOf([&] { handoff().captureCurrentNetwork(none, none, false, {}); }),
              CarrowenError::alreadyOnRouter("Beryl-5G"));
    // A name differing only in case is not the router's: after trimming, the comparison is exact.
    platform->joinNetwork("beryl-5g");
    EXPECT_EQ(handoff().captureCurrentNetwork(none, none, false, {}).ssid, "beryl-5g");
}

// The host's failure reaches the caller unchanged; the empty callbacks are never reached because
// the query fails first.
TEST_F(Capture, HostErrorPassesUnchanged) {
    platform->networkError = CarrowenError::locationDenied();
    EXPECT_EQ(errorOf([&] { handoff().captureCurrentNetwork({}, {}, false, {}); }),
              CarrowenError::locationDenied());
}

// With the third argument true the MAC is read. Dashes become colons and hex letters become upper
// case, while a missing or unparseable address leaves clonedMAC empty without failing the capture.
TEST_F(Capture, ClonedMACIsNormalisedOrLeftOut) {
    const std::pair<std::optional<std::string>, std::optional<std::string>> cases[] = {
        {"3c-22-fb-01-ab-9e", "3C:22:FB:01:AB:9E"},
        {std::nullopt, std::nullopt},
        {"not a mac", std::nullopt},
    };
    auto remembered = [](const std::string&) { return std::optional<std::string>("pw"); };
    for (const auto& [address, expected] : cases) {
        platform->macAddress = address;
        auto target = handoff().captureCurrentNetwork(remembered, {}, true, {});
        EXPECT_EQ(target.clonedMAC, expected);
        EXPECT_EQ(target.password, "pw");
    }
}

TEST_F(Capture, CancelledPromptEndsWithCancelledError) {
    std::stop_source stop;
    // The scope ties this stop token to Cancellation::checkCancelled, so the request made inside
    // the prompt ends the capture with cancelled and "never" is not used.
    CancellationScope scope(stop.get_token());
    const auto prompt = [&](const std::string&) -> std::optional<std::string> {
        stop.request_stop();
        Cancellation::checkCancelled();
        return "never";
    };
    EXPECT_EQ(errorOf([&] { handoff().captureCurrentNetwork({}, prompt, false, {}); }),
              CarrowenError::cancelled());
}

} // namespace
} // namespace carrowen::testing
