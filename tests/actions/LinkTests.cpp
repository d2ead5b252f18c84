// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// carrowen:// links, the action names and the record of the last requested action.

#include "app/actions/CarrowenAction.h"
#include "app/actions/CarrowenLink.h"
#include "app/actions/PendingAction.h"
#include "app/actions/WidgetSnapshot.h"
#include "core/settings/MemoryPreferences.h"

#include <gtest/gtest.h>

namespace carrowen {
namespace {

using Request = CarrowenLink::Request;

// One link and what parsing should give; nullopt means the link is not ours.
struct LinkCase {
    const char* link;
    std::optional<Request> expected;
};

// The cases show the rules: scheme and host must be lowercase and exact; a trailing slash, a
// fragment, a user name and a port are ignored; any query, even an empty one, refuses the link;
// "vpn" means off only when the last path segment is exactly "off" and on for anything else, so
// "vpn/off/on" and "vpn/offline" both ask for on.
TEST(CarrowenLink, ParsesExactlyTheLinksItHandles) {
    const LinkCase cases[] = {
        {"carrowen://handoff", Request::handOff},
        {"carrowen://handoff/", Request::handOff},
        {"carrowen://handoff#top", Request::handOff},
        {"carrowen://vpn/off", Request::vpnOff},
        {"carrowen://vpn/off/", Request::vpnOff},
        {"carrowen://vpn/x/off", Request::vpnOff},
        {"carrowen://vpn", Request::vpnOn},
        {"carrowen://vpn/", Request::vpnOn},
        {"carrowen://vpn/on", Request::vpnOn},
        {"carrowen://vpn/OFF", Request::vpnOn},
        {"carrowen://vpn/off/on", Request::vpnOn},
        {"carrowen://vpn/offline", Request::vpnOn},
        {"carrowen://panel", Request::panel},
        {"carrowen://open", Request::open},
        {"carrowen://user@handoff:1", Request::handOff},
        // Not ours.
        {"Carrowen://handoff", std::nullopt},
        {"CARROWEN://handoff", std::nullopt},
        {"carrowen://Handoff", std::nullopt},
        {"carrowen://VPN/off", std::nullopt},
        {"carrowen://handoff?x=1", std::nullopt},
        {"carrowen://handoff?", std::nullopt},
        {"carrowen://vpn/off?now", std::nullopt},
        {"carrowen:handoff", std::nullopt},
        {"carrowen:///handoff", std::nullopt},
        {"carrowen://", std::nullopt},
        {"carrowen://settings", std::nullopt},
        {"carrowenx://handoff", std::nullopt},
        {"https://handoff", std::nullopt},
        {"carrowen://hand off", std::nullopt},
        {"handoff", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        // The link is streamed with any failure, so the failing case can be named.
        EXPECT_EQ(CarrowenLink::parse(c.link), c.expected) << c.link;
    }
}

// Each of the four actions round-trips through its raw value; raw values are camel case
// ("vpnOff"), so the link spelling "handoff" and the empty string are not actions.
TEST(CarrowenAction, RawValuesGoBothWaysAndNothingElseIsAnAction) {
    for (const auto action : {CarrowenAction::handOff, CarrowenAction::scan, CarrowenAction::vpnOn,
                              CarrowenAction::vpnOff}) {
        EXPECT_EQ(CarrowenActions::fromRawValue(CarrowenActions::rawValue(action)), action);
    }
    EXPECT_EQ(CarrowenActions::rawValue(CarrowenAction::vpnOff), "vpnOff");
    EXPECT_EQ(CarrowenActions::fromRawValue("handoff"), std::nullopt);
    EXPECT_EQ(CarrowenActions::fromRawValue(""), std::nullopt);
    EXPECT_EQ(CarrowenActions::displayTitle(CarrowenAction::handOff),
              "Hand the Wi-Fi to the router");
}

// Observers are called only on a change: a second identical vpnOff is skipped, while clearing
// counts each time; traced as 1 (vpnOff), still 1 (vpnOff), 2 (vpnOn), 3 (cleared), 4 (cleared
// again).
TEST(PendingAction, TellsObserversOfEveryChangeButNotOfTheSameActionAgain) {
    PendingAction pending;
    int told = 0;
    std::optional<CarrowenAction> seen;
    const auto id = pending.addObserver([&] {
        ++told;
        seen = pending.value();
    });
    pending.setValue(CarrowenAction::vpnOff);
    pending.setValue(CarrowenAction::vpnOff);
    EXPECT_EQ(told, 1);
    EXPECT_EQ(seen, CarrowenAction::vpnOff);
    pending.setValue(CarrowenAction::vpnOn);
    pending.setValue(std::nullopt);
    pending.setValue(std::nullopt);
    EXPECT_EQ(told, 4) << "clearing is a change each time, as it holds nothing";
    // After removeObserver the closure is no longer called, so the count stays at 4.
    pending.removeObserver(id);
    pending.setValue(CarrowenAction::handOff);
    EXPECT_EQ(told, 4);
}

// Each request overwrites the single key "widget.pendingAction" with the action's raw value, so
// only that key remains.
TEST(WidgetSnapshot, WritesTheRawValueUnderItsKeyAndToleratesNoSuite) {
    MemoryPreferences suite;
    WidgetSnapshot::requestAction(CarrowenAction::vpnOff, &suite);
    EXPECT_EQ(suite.string("widget.pendingAction"), "vpnOff");
    WidgetSnapshot::requestAction(CarrowenAction::handOff, &suite);
    EXPECT_EQ(suite.string("widget.pendingAction"), "handOff");
    EXPECT_EQ(suite.keys(), std::vector<std::string>{"widget.pendingAction"});
    // A null suite must be accepted without a crash; there is nothing to check beyond that.
    WidgetSnapshot::requestAction(CarrowenAction::scan, nullptr);
}

} // namespace
} // namespace carrowen
