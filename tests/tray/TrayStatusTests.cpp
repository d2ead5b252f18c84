// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

// The tray's icon and status text, and where the panel opens.

#include "app/tray/PanelPlacement.h"
#include "app/tray/TrayStatus.h"
#include "core/records/AppLanguage.h"

#include <gtest/gtest.h>

namespace carrowen {
namespace {

using State = RepeaterStatus::State;

// The saved SSID has a trailing space that the current network lacks, yet the online case still
// yields a title, so the match treats the two names as the same network.
ModelState onRouterWiFi(State routerState, std::optional<std::string> ssid,
                        VPNStatus::State vpn = VPNStatus::State::off) {
    ModelState state;
    state.settings.adminPassword = "pw";
    state.settings.wifiSSID = "Travel-Router ";
    state.currentNetwork =
        CurrentNetwork{"Travel-Router", CurrentNetwork::Security::secured, {}, {}};
    RepeaterStatus status;
    status.state = routerState;
    status.ssid = std::move(ssid);
    state.router = RouterState::status(status);
    state.vpn = VPNStatus{vpn, std::nullopt, std::nullopt};
    return state;
}

TEST(TrayStatus, TitleFollowsTheRouterWhileOnItsWiFi) {
    AppLanguages::setCurrent(AppLanguage::english);
    struct Case {
        const char* name;
        ModelState state;
        std::optional<std::string> expected;
    };
    // Each variant starts from an online router with a name and changes one thing that hides the
    // title: a handoff in progress, another network, or no router status.
    ModelState working = onRouterWiFi(State::online, "Hotel");
    working.isWorking = true;
    ModelState elsewhere = onRouterWiFi(State::online, "Hotel");
    elsewhere.currentNetwork->ssid = "Hotel";
    ModelState unreachable = onRouterWiFi(State::online, "Hotel");
    unreachable.router = RouterState::unreachable();
    // Names longer than 18 characters are cut to 17 plus an ellipsis, so "Caffè Città Università",
    // 22 characters, keeps "Caffè Città Unive"; " · VPN" is added only while the VPN is on, not
    // while it connects, and a connecting router shows "Connecting…" whatever the VPN does.
    const Case cases[] = {
        {"online", onRouterWiFi(State::online, "Hotel"), "Hotel"},
        {"connected with VPN", onRouterWiFi(State::connected, "Hotel", VPNStatus::State::on),
         "Hotel · VPN"},
        {"VPN still connecting", onRouterWiFi(State::online, "Hotel", VPNStatus::State::connecting),
         "Hotel"},
        {"18 characters stay whole", onRouterWiFi(State::online, "ABCDEFGHIJKLMNOPQR"),
         "ABCDEFGHIJKLMNOPQR"},
        {"20 characters and VPN",
         onRouterWiFi(State::online, "ABCDEFGHIJKLMNOPQRST", VPNStatus::State::on),
         "ABCDEFGHIJKLMNOPQ… · VPN"},
        {"cut by characters, not bytes", onRouterWiFi(State::online, "Caffè Città Università"),
         "Caffè Città Unive…"},
        {"connecting", onRouterWiFi(State::connecting, "Hotel", VPNStatus::State::on),
         "Connecting…"},
        {"no network name", onRouterWiFi(State::online, std::nullopt), std::nullopt},
        {"idle router", onRouterWiFi(State::idle, "Hotel"), std::nullopt},
        {"during a handoff", working, std::nullopt},
        {"not on the router's Wi-Fi", elsewhere, std::nullopt},
        {"no status", unreachable, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TrayStatus::title(c.state), c.expected) << c.name;
    }
    // The language is set back to English so later tests see the default.
    AppLanguages::setCurrent(AppLanguage::italian);
    EXPECT_EQ(TrayStatus::title(onRouterWiFi(State::connecting, "Hotel")), "Si collega…");
    AppLanguages::setCurrent(AppLanguage::english);
}

TEST(TrayStatus, IconFollowsThePhase) {
    EXPECT_EQ(TrayStatus::iconName(ModelPhase::Kind::working), "carrowen-working-symbolic");
    EXPECT_EQ(TrayStatus::iconName(ModelPhase::Kind::failed), "carrowen-failed-symbolic");
    // Succeeded and idle share the plain router icon; only working and failed have their own.
    EXPECT_EQ(TrayStatus::iconName(ModelPhase::Kind::succeeded), "carrowen-router-symbolic");
    EXPECT_EQ(TrayStatus::iconName(ModelPhase::Kind::idle), "carrowen-router-symbolic");
}

// The panel is centred on the icon's QRect centre, (1000+1023)/2 = 1011, giving x 1011−200 = 811,
// and opens just below it at y 24; when it does not fit below, it ends at the icon's top, 1056−600
// = 456. x is then clamped to the screen: 1901−200 = 1701 becomes 1920−400 = 1520. With no icon,
// the pointer stands in as a one-pixel icon: (700,10) gives (500,11), and (1919,1079) gives (1520,
// 1079−600 = 479). An empty rect such as QRect(0,0,0,0) counts as no icon.
TEST(PanelPlacement, UnderTheIconOrAtThePointerAlwaysOnScreen) {
    const QRect screen(0, 0, 1920, 1080);
    const QSize panel(400, 600);
    struct Case {
        const char* name;
        QRect icon;
        QPoint pointer;
        QPoint expected;
    };
    const Case cases[] = {
        {"centred under a top-bar icon", QRect(1000, 0, 24, 24), {5, 5}, {811, 24}},
        {"above a bottom-panel icon", QRect(1000, 1056, 24, 24), {5, 5}, {811, 456}},
        {"kept inside the right edge", QRect(1890, 0, 24, 24), {5, 5}, {1520, 24}},
        {"no geometry: at the pointer", QRect(), {700, 10}, {500, 11}},
        {"pointer in a corner", QRect(), {1919, 1079}, {1520, 479}},
        {"empty geometry counts as none", QRect(0, 0, 0, 0), {100, 100}, {0, 101}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PanelPlacement::place(panel, c.icon, c.pointer, screen), c.expected) << c.name;
    }
    // A screen smaller than the panel keeps the panel's top left corner visible.
    EXPECT_EQ(PanelPlacement::place(panel, QRect(), {300, 300}, QRect(0, 0, 300, 400)),
              QPoint(0, 0));
}

} // namespace
} // namespace carrowen
