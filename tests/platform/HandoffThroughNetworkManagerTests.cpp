// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/platform/NetworkManagerWiFi.h"
#include "core/drivers/RouterDrivers.h"
#include "core/handoff/Handoff.h"
#include "core/records/AppLanguage.h"
#include "core/transport/CurlTransport.h"
#include "tests/support/FakeTime.h"
#include "tests/support/LanguageGuard.h"
#include "tests/support/MockNetworkManager.h"
#include "tools/asus/AsusSimulator.h"
#include "tools/glinet/GLiNetSimulator.h"
#include "tools/openwrt/OpenWrtSimulator.h"

#include <gtest/gtest.h>

#include <atomic>

using namespace carrowen;
using namespace carrowen::testing;
using Mock = carrowen::testing::MockNetworkManager;

namespace {

// Runs complete handoffs for three router simulators through NetworkManagerWiFi on the mocked
// NetworkManager. SetUp gives the mock a hotel network, associated with a saved WPA-PSK profile,
// plus the router's own network. Each test starts its simulator once to learn its port and
// address, stops it, then registers an observer that restarts it on that port when the laptop
// reaches the router's Wi-Fi. handOver captures the hotel network and sends it to the router, and
// expectBackOnTheRoutersWiFi checks the result and that the laptop ended up on the router's
// network.
constexpr const char* routerWiFi = "Travel-5G";

// Whole handoffs from a laptop on the hotel's Wi-Fi: the engine with the application's
// timing, NetworkManagerWiFi on the mocked NetworkManager, the factory's clients over real
// HTTP to a simulated router. The router answers only once the laptop is on its Wi-Fi, so
// the engine has to join it through NetworkManager; a fake clock drives the engine's waits.
class HandoffThroughNetworkManager : public ::testing::Test {
protected:
    void SetUp() override {
        Mock::reset();
        Mock::addWiFi();
        const auto hotel =
            Mock::addNetwork("hotel", "Hotel", 2437, 60, Mock::privacy, Mock::wpa2PSK);
        Mock::associate(hotel, Mock::addProfile("Hotel", "wpa-psk", "room-42"));
        travel = Mock::addNetwork("travel", routerWiFi, 5745, 90, Mock::privacy, Mock::wpa2PSK);
        wifi = std::make_shared<NetworkManagerWiFi>();
    }
    void TearDown() override { wifi.reset(); }

    // Brings the router up the moment the laptop is on the router's Wi-Fi.
    void routerAnswersOnItsWiFi(std::function<void()> bringUp) {
        // The observer runs on every Wi-Fi change. exchange(true) returns the previous value, so
        // bringUp runs only for the first notification that finds the laptop on the router's SSID.
        wifi->addObserver([this, bringUp] {
            const auto network = wifi->currentNetwork();
            if (network && network->ssid == routerWiFi && !routerUp.exchange(true)) {
                bringUp();
            }
        });
    }

    HandoffResult handOver(RouterKind kind, const std::string& host, const std::string& user,
                           const std::string& password) {
        // The same fake sleep is given to the engine and to every driver the factory makes, so
        // every wait goes through FakeTime.
        auto sleep = time->sleepFunction();
        const Handoff handoff{RouterSettings::make("ID", "Travel", kind, host, user, password,
                                                   routerWiFi, "router-wifi"),
                              wifi,
                              Handoff::Timing{20, 1.5, 75, 8, 10, 20},
                              [sleep](const RouterSettings& s) {
                                  return RouterDrivers::make(s, std::make_shared<CurlTransport>(),
                                                             sleep);
                              },
                              sleep,
                              time->clockFunction()};
        // The first callback finds nothing and asking the user fails the test, which leaves the
        // mock's saved profile as the only source of the password.
        const auto target =
            handoff.captureCurrentNetwork([](const std::string&) { return std::nullopt; },
                                          [](const std::string& ssid) {
                                              ADD_FAILURE()
                                                  << "asked the user for the password of " << ssid;
                                              return std::optional<std::string>();
                                          },
                                          false, nullptr);
        EXPECT_EQ(target, (HandoffTarget{"Hotel", "room-42", CurrentNetwork::Security::secured,
                                         std::nullopt}))
            << "the password came from NetworkManager's saved profile";
        return handoff.send(target, nullptr);
    }

    // Checks that the handoff reported the hotel as connected with its password and that the
    // laptop is active on the router's access point.
    void expectBackOnTheRoutersWiFi(const HandoffResult& result) {
        EXPECT_EQ(result.ssid, "Hotel");
        EXPECT_TRUE(result.status.isConnected());
        EXPECT_EQ(result.usedPassword, "room-42");
        EXPECT_TRUE(result.joinedRouterWiFi);
        EXPECT_TRUE(routerUp);
        EXPECT_EQ(Mock::activeAccessPoint(), travel);
        EXPECT_EQ(wifi->currentNetwork()->ssid, routerWiFi);
    }

    std::string travel;
    std::shared_ptr<NetworkManagerWiFi> wifi;
    // The OpenWrt and Asus simulators are given this clock as well, so the router's time moves
    // with the engine's waits.
    std::shared_ptr<FakeTime> time = FakeTime::make();
    std::atomic<bool> routerUp{false};

private:
    // Holds English as the app language for the whole test.
    carrowen::testing::LanguageGuard language_{AppLanguage::english};
};

} // namespace

TEST_F(HandoffThroughNetworkManager, GLiNet) {
    tools::GLiNetSimulator router("glinet-admin");
    router.addNetwork({"Hotel", std::string("room-42"), -55});
    // The first start picks a port and yields the address the handoff will use. Stopping the
    // simulator leaves nothing answering there until the observer starts it again on the same
    // port.
    const int port = router.start();
    const std::string host = router.host();
    router.stop();
    routerAnswersOnItsWiFi([&router, port] { router.start(port); });

    expectBackOnTheRoutersWiFi(handOver(RouterKind::glinet, host, "root", "glinet-admin"));
    ASSERT_TRUE(router.lastConnect().has_value());
    // wifi is released before the router stops, so no later Wi-Fi notification reaches the
    // observer that starts the router.
    wifi.reset();
    router.stop();
}

TEST_F(HandoffThroughNetworkManager, OpenWrt) {
    tools::OpenWrtSimulator::Options options;
    options.password = "openwrt-admin";
    options.clock = time->clockFunction();
    tools::OpenWrtSimulator router(options);
    router.addNetwork({"Hotel", "radio1", -52, "psk2", "room-42"});
    const std::string base = router.start();
    const int port = router.port();
    router.stop();
    routerAnswersOnItsWiFi([&router, port] { router.start(port); });

    expectBackOnTheRoutersWiFi(handOver(RouterKind::openwrt, base, "root", "openwrt-admin"));
    // Exactly one restart shows that the OpenWrt flow got through to its Travelmate restart.
    EXPECT_EQ(router.restarts(), 1);
    wifi.reset();
    router.stop();
}

TEST_F(HandoffThroughNetworkManager, Asus) {
    tools::AsusSimulator::Options options;
    options.password = "asus-admin";
    options.clock = time->clockFunction();
    tools::AsusSimulator router(options);
    router.addAccessPoint({"5G", "Hotel", "WPA2-Personal", "AES", -50, "room-42"});
    const std::string base = router.start();
    const int port = router.port();
    router.stop();
    routerAnswersOnItsWiFi([&router, port] { router.start(port); });

    expectBackOnTheRoutersWiFi(handOver(RouterKind::asus, base, "admin", "asus-admin"));
    ASSERT_FALSE(router.applied().empty());
    // The last form applied must carry the hotel's password in wlc_wpa_psk.
    EXPECT_EQ(router.applied().back()["wlc_wpa_psk"]->asString(), "room-42");
    wifi.reset();
    router.stop();
}
