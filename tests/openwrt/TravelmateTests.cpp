#include "tests/openwrt/OpenWrtFixture.h"

#include <algorithm>

using namespace carrowen;
using namespace carrowen::testing;
using Air = tools::OpenWrtSimulator::AirNetwork;
using State = RepeaterStatus::State;

namespace {

std::vector<std::string> names(const std::vector<JSONValue>& sections, const char* type) {
    std::vector<std::string> list;
    for (const auto& section : sections) {
        if (text(section, ".type") == type) {
            list.push_back(text(section, ".name"));
        }
    }
    return list;
}

std::vector<JSONValue> stationsFor(const std::vector<JSONValue>& wireless,
                                   const std::string& ssid) {
    std::vector<JSONValue> found;
    for (const auto& section : wireless) {
        if (text(section, "mode") == "sta" && text(section, "ssid") == ssid) {
            found.push_back(section);
        }
    }
    return found;
}

} // namespace

TEST(OpenWrtEncryption, MappingOfScanResults) {
    struct Case {
        const char* encryption;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {R"({"enabled":true,"wpa":[2],"authentication":["psk"],"ciphers":["ccmp"]})", "psk2"},
        {R"({"enabled":true,"wpa":[1],"authentication":["PSK"],"ciphers":["TKIP"]})", "psk+tkip"},
        {R"({"enabled":true,"wpa":[1],"authentication":["psk"],"ciphers":["ccmp","tkip"]})", "psk"},
        {R"({"enabled":true,"wpa":[1,2],"authentication":["psk"],"ciphers":["ccmp"]})",
         "psk-mixed"},
        {R"({"enabled":true,"wpa":[2,3],"authentication":["psk","sae"],"ciphers":["ccmp"]})",
         "sae-mixed"},
        {R"({"enabled":true,"wpa":[3],"authentication":["sae"]})", "sae"},
        {R"({"enabled":true,"wpa":[3],"authentication":["owe"]})", "owe"},
        {R"({"enabled":true,"wpa":[2],"authentication":["802.1x"]})", std::nullopt},
        {R"({"enabled":true,"wep":["open"]})", std::nullopt},
        {R"({"enabled":true,"authentication":["unknown"]})", std::nullopt},
        {R"({"enabled":false,"wpa":[2],"authentication":["psk"]})", "none"},
        {R"({"enabled":"1","wpa":[2],"authentication":["psk"]})", "none"},
        {R"({})", "none"},
        {R"("psk2")", "none"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(OpenWrtClient::encryption(JSONValue::parse(c.encryption)), c.expected)
            << c.encryption;
    }
}

using Travelmate = OpenWrtFixture;

TEST_F(Travelmate, MissingTravelmateIsNamed) {
    auto options = this->options();
    options.travelmateInstalled = false;
    auto& openwrt = start(options);
    EXPECT_EQ(failure([&] { openwrt.repeaterStatus(); }), CarrowenError::travelmateMissing());
    EXPECT_EQ(failure([&] { openwrt.savedNetworks(); }), CarrowenError::travelmateMissing());
    EXPECT_EQ(failure([&] { openwrt.connect("Hotel", "k", true); }),
              CarrowenError::travelmateMissing());
}

TEST_F(Travelmate, RunsTheSetupOnceWhenNoInterfaceIsConfigured) {
    auto options = this->options();
    options.travelmateInterface = "";
    auto& openwrt = start(options);
    router->addNetwork({"Hotel", "radio0", -50, "psk2", "hotel-key"});

    EXPECT_EQ(openwrt.repeaterStatus().state, State::idle);
    EXPECT_EQ(router->setupRuns(), 1);
    openwrt.connect("Hotel", "hotel-key", false);
    EXPECT_EQ(router->setupRuns(), 1);

    auto station = stationsFor(router->sections("wireless"), "Hotel");
    ASSERT_EQ(station.size(), 1u);
    EXPECT_EQ(text(station[0], "network"), "trm_wwan");
    EXPECT_EQ(openwrt.savedNetworks(), (std::vector<SavedNetwork>{{"Hotel", "hotel-key"}}));
}

TEST_F(Travelmate, StrongestSightingAcrossRadiosIsJoinedOnItsRadio) {
    auto& openwrt = start();
    router->addNetwork({"Hotel", "radio0", -70, "psk2", "k"});
    router->addNetwork({"Hotel", "radio1", -48, "psk2", "k"});
    router->addNetwork({"Cafe", "radio0", -60, "none", ""});
    router->addNetwork({"Cafe", "radio1", -60, "none", ""});
    router->addNetwork({"", "radio0", -30, "none", ""});
    router->addNetwork({"Lab", "radio1", -40, "wpa2-eap", ""});

    auto scanned = openwrt.scan();
    std::sort(scanned.begin(), scanned.end(),
              [](const auto& a, const auto& b) { return a.ssid < b.ssid; });
    EXPECT_EQ(scanned, (std::vector<ScannedNetwork>{{"Cafe", false, -60, false},
                                                    {"Hotel", true, -48, false},
                                                    {"Lab", true, -40, false}}));

    openwrt.connect("Hotel", "k", false);
    auto station = stationsFor(router->sections("wireless"), "Hotel");
    ASSERT_EQ(station.size(), 1u);
    EXPECT_EQ(text(station[0], "device"), "radio1");
    EXPECT_EQ(text(station[0], "encryption"), "psk2");

    EXPECT_EQ(failure([&] { openwrt.connect("Lab", "x", false); }).kind(),
              CarrowenError::Kind::connectRejected);
    EXPECT_EQ(failure([&] { openwrt.connect("Hotel", "", false); }),
              CarrowenError::passwordNeeded("Hotel"));
}

TEST_F(Travelmate, ARadioWhoseScanFailsIsSkipped) {
    auto& openwrt = start();
    router->addNetwork({"Hotel", "radio0", -70, "psk2", "k"});
    router->addNetwork({"Hotel", "radio1", -40, "psk2", "k"});
    router->failScans("radio1");
    auto scanned = openwrt.scan();
    ASSERT_EQ(scanned.size(), 1u);
    EXPECT_EQ(scanned[0].signal, -70);
}

TEST_F(Travelmate, HiddenNetworkEnteredByHand) {
    struct Case {
        std::optional<std::string> key;
        const char* encryption;
        bool hasKeyOption;
    };
    const Case cases[] = {
        {"hidden-key", "psk2", true}, {std::nullopt, "none", false}, {"", "none", false}};
    auto options = this->options();
    options.disabledRadios = {"radio0"};
    auto& openwrt = start(options);
    int n = 0;
    for (const auto& c : cases) {
        std::string ssid = "Hidden " + std::to_string(++n);
        openwrt.connect(ssid, c.key, true);
        auto station = stationsFor(router->sections("wireless"), ssid);
        ASSERT_EQ(station.size(), 1u);
        EXPECT_EQ(text(station[0], "device"), "radio1") << "the first enabled radio";
        EXPECT_EQ(text(station[0], "encryption"), c.encryption);
        EXPECT_EQ(station[0]["key"] != nullptr, c.hasKeyOption);
        EXPECT_EQ(text(station[0], "disabled"), "1");
    }
    auto names = calls();
    EXPECT_EQ(std::count(names.begin(), names.end(), "iwinfo.scan"), 0)
        << "a manual network needs no scan";
}

TEST_F(Travelmate, ConnectWritesStationUplinkPriorityAndRestarts) {
    auto& openwrt = start();
    router->addStation("trm_uplink2", "Old A", "a-key");
    router->addStation("trm_uplink3", "Old B", "b-key");
    router->addNetwork({"Hotel", "radio0", -50, "psk2", "hotel-key"});

    openwrt.connect("Hotel", "hotel-key", false, " 3c-22-fb-01-ab-9e ");

    auto wireless = router->sections("wireless");
    auto station = stationsFor(wireless, "Hotel");
    ASSERT_EQ(station.size(), 1u);
    EXPECT_EQ(text(station[0], ".name"), "trm_uplink4");
    EXPECT_EQ(text(station[0], "macaddr"), "3c:22:fb:01:ab:9e");
    EXPECT_EQ(text(station[0], "key"), "hotel-key");
    EXPECT_EQ(text(station[0], "mode"), "sta");
    // The new station comes first among the stations; the other sections keep their place.
    EXPECT_EQ(names(wireless, "wifi-iface"),
              (std::vector<std::string>{"default_radio0", "default_radio1", "trm_uplink4",
                                        "trm_uplink2", "trm_uplink3"}));

    std::optional<JSONValue> uplink;
    for (const auto& section : router->sections("travelmate")) {
        if (text(section, ".type") == "uplink" && text(section, "ssid") == "Hotel") {
            uplink = section;
        }
    }
    ASSERT_TRUE(uplink);
    EXPECT_EQ(text(*uplink, "enabled"), "1");
    EXPECT_EQ(text(*uplink, "device"), "radio0");
    EXPECT_EQ(text(*uplink, "con_start_expiry"), "0");
    EXPECT_EQ(text(*section("travelmate", "global"), "trm_proactive"), "1");

    EXPECT_FALSE(router->awaitingConfirm());
    EXPECT_EQ(router->restarts(), 1);
    EXPECT_EQ(sleeps, (std::vector<double>{2.0}));
}

TEST_F(Travelmate, HandingOverAgainOverwritesTheStation) {
    auto& openwrt = start();
    router->addStation("trm_uplink1", "Hotel", "old-key");
    router->addNetwork({"Hotel", "radio1", -50, "psk2", "new-key"});

    openwrt.connect("Hotel", "new-key", false, "not a mac");

    auto wireless = router->sections("wireless");
    auto station = stationsFor(wireless, "Hotel");
    ASSERT_EQ(station.size(), 1u);
    EXPECT_EQ(text(station[0], ".name"), "trm_uplink1");
    EXPECT_EQ(text(station[0], "key"), "new-key");
    EXPECT_EQ(text(station[0], "device"), "radio1");
    EXPECT_EQ(station[0]["macaddr"], nullptr);
    auto travelmate = router->sections("travelmate");
    EXPECT_EQ(std::count_if(travelmate.begin(), travelmate.end(),
                            [](const JSONValue& s) { return text(s, "ssid") == "Hotel"; }),
              1);
    auto names = calls();
    EXPECT_EQ(std::count(names.begin(), names.end(), "uci.add"), 0);
    EXPECT_EQ(std::count(names.begin(), names.end(), "uci.order"), 0)
        << "the only station is already first";
}

TEST_F(Travelmate, RuntimeStatusTable) {
    struct Case {
        const char* status;
        const char* station;
        State state;
        std::optional<std::string> ssid;
    };
    const Case cases[] = {
        {"connected, net ok/100", "radio0/Hotel/aa:bb", State::online, "Hotel"},
        {"connected, net cp/100", "radio0/Hotel/aa:bb", State::connected, "Hotel"},
        {"connected, net nok/0", "radio1/Cafe", State::connected, "Cafe"},
        {"running (not connected)", "radio0/Hotel/-", State::connecting, "Hotel"},
        {"not connected", "-", State::connecting, std::nullopt},
        {"running", "radio0/-/-", State::connecting, std::nullopt},
        {"error", "radio0/Hotel/-", State::failed, "Hotel"},
        {"disabled", "radio0/Hotel/-", State::idle, std::nullopt},
        {"connected, net ok", "radio0//x", State::online, std::nullopt},
        {"connected, net ok/100", "radio1/Caf\xC3\xA9 A/B 2/aa:bb", State::online,
         "Caf\xC3\xA9 A/B 2"},
    };
    auto& openwrt = start();
    for (const auto& c : cases) {
        router->setRuntime(c.status, c.station);
        auto status = openwrt.repeaterStatus();
        EXPECT_EQ(status.state, c.state) << c.status;
        EXPECT_EQ(status.ssid, c.ssid) << c.status << " " << c.station;
        EXPECT_FALSE(status.ipAddress) << "the uplink interface is down";
        EXPECT_FALSE(status.signal);
    }
}

TEST_F(Travelmate, StatusFollowsTravelmateAfterTheRestart) {
    struct Case {
        const char* key;
        State final;
        std::optional<std::string> address;
    };
    const Case cases[] = {{"hotel-key", State::online, "10.89.0.23"},
                          {"wrong-key", State::failed, std::nullopt}};
    for (const auto& c : cases) {
        auto options = this->options();
        options.runtimePath = "/var/run/travelmate/travelmate.runtime.json";
        auto& openwrt = start(options);
        router->addNetwork({"Hotel", "radio0", -50, "psk2", "hotel-key"});
        openwrt.connect("Hotel", c.key, false);

        for (int i = 0; i < 2; ++i) {
            auto status = openwrt.repeaterStatus();
            EXPECT_EQ(status.state, State::connecting) << c.key;
            EXPECT_EQ(status.ssid, "Hotel");
        }
        auto status = openwrt.repeaterStatus();
        EXPECT_EQ(status.state, c.final) << c.key;
        EXPECT_EQ(status.ssid, "Hotel");
        EXPECT_EQ(status.ipAddress, c.address);
    }
}

TEST_F(Travelmate, StatusWithoutRuntimeFileReadsTheStationInterface) {
    auto& openwrt = start();
    EXPECT_EQ(openwrt.repeaterStatus(), RepeaterStatus{});
}

TEST_F(Travelmate, ConfirmRetriesWhileTheRouterReloads) {
    auto& openwrt = start();
    router->addNetwork({"Hotel", "radio0", -50, "psk2", "hotel-key"});
    router->failConfirms(5);
    openwrt.connect("Hotel", "hotel-key", false);
    EXPECT_FALSE(router->awaitingConfirm());
    EXPECT_EQ(sleeps, (std::vector<double>{2.0, 0.5, 0.5, 0.5, 0.5, 0.5}));
    EXPECT_EQ(router->restarts(), 1);
}

TEST_F(Travelmate, TwentyFailedConfirmsLeaveTheRouterToRollBack) {
    auto& openwrt = start();
    router->addNetwork({"Hotel", "radio0", -50, "psk2", "hotel-key"});
    router->failConfirms(20);
    auto error = failure([&] { openwrt.connect("Hotel", "hotel-key", false); });
    EXPECT_EQ(error, CarrowenError::rpc(7, "the router didn't confirm the changes and rolls "
                                           "them back by itself"));
    auto names = calls();
    EXPECT_EQ(std::count(names.begin(), names.end(), "uci.confirm"), 20);
    EXPECT_EQ(sleeps.size(), 20u) << "2 s, then 0.5 s between the 20 attempts";
    EXPECT_EQ(router->restarts(), 0);
    EXPECT_TRUE(router->awaitingConfirm());
    EXPECT_EQ(stationsFor(router->sections("wireless"), "Hotel").size(), 1u);

    routerTime = routerTime + 61;
    openwrt.savedNetworks();
    EXPECT_EQ(router->rollbacks(), 1);
    EXPECT_TRUE(stationsFor(router->sections("wireless"), "Hotel").empty());
    EXPECT_TRUE(stationsFor(router->sections("wireless", true), "Hotel").empty());
}

TEST_F(Travelmate, ApplyAnsweredSixConfirmsTheOlderChangeAndAppliesAgain) {
    auto& openwrt = start();
    router->addNetwork({"Hotel", "radio0", -50, "psk2", "hotel-key"});
    router->addNetwork({"Cafe", "radio1", -60, "none", ""});
    router->failConfirms(20);
    EXPECT_THROW(openwrt.connect("Hotel", "hotel-key", false), CarrowenError);
    ASSERT_TRUE(router->awaitingConfirm());

    auto before = router->received().size();
    openwrt.connect("Cafe", std::nullopt, false);
    auto names = calls();
    std::vector<std::string> after(names.begin() + static_cast<std::ptrdiff_t>(before),
                                   names.end());
    auto apply = std::find(after.begin(), after.end(), "uci.apply");
    ASSERT_NE(apply, after.end());
    EXPECT_EQ(std::vector<std::string>(apply, apply + 4),
              (std::vector<std::string>{"uci.apply", "uci.confirm", "uci.apply", "uci.confirm"}));
    EXPECT_FALSE(router->awaitingConfirm());
    EXPECT_EQ(stationsFor(router->sections("wireless"), "Cafe").size(), 1u);
    EXPECT_EQ(stationsFor(router->sections("wireless"), "Hotel").size(), 1u)
        << "the older change was confirmed, not rolled back";
}

TEST_F(Travelmate, RemovingDeletesStationsAndUplinksAndAlwaysApplies) {
    auto& openwrt = start();
    router->addStation("trm_uplink1", "Hotel", "k");
    router->addStation("trm_uplink2", "Cafe", "");

    openwrt.removeSaved("Nowhere");
    auto names = calls();
    EXPECT_EQ(std::count(names.begin(), names.end(), "uci.delete"), 0);
    EXPECT_EQ(std::count(names.begin(), names.end(), "uci.apply"), 1);
    EXPECT_EQ(std::count(names.begin(), names.end(), "uci.confirm"), 1);

    openwrt.removeSaved("Hotel");
    EXPECT_EQ(openwrt.savedNetworks(), (std::vector<SavedNetwork>{{"Cafe", std::nullopt}}));
    for (const auto& section : router->sections("travelmate")) {
        EXPECT_NE(text(section, "ssid"), "Hotel");
    }
    EXPECT_FALSE(router->awaitingConfirm());
}

TEST_F(Travelmate, RestartFallsBackToLuCIWhenRcIsMissing) {
    auto options = this->options();
    options.rcInitAvailable = false;
    auto& openwrt = start(options);
    router->addNetwork({"Cafe", "radio0", -60, "none", ""});
    openwrt.connect("Cafe", std::nullopt, false);
    auto names = calls();
    EXPECT_EQ(names.back(), "luci.setInitAction");
    EXPECT_EQ(router->restarts(), 1);
}

TEST_F(Travelmate, NamesAndKeysTravelAsTheyAre) {
    auto& openwrt = start();
    const std::string ssid = "Caf\xC3\xA9 \"; rm -rf / $(reboot) `id`";
    const std::string key = "p'a\"s s\\w$(x);|&";
    router->addNetwork({ssid, "radio0", -50, "psk2", key});
    openwrt.connect(ssid, key, false);
    auto station = stationsFor(router->sections("wireless"), ssid);
    ASSERT_EQ(station.size(), 1u);
    EXPECT_EQ(text(station[0], "key"), key);
    for (int i = 0; i < 3; ++i) {
        openwrt.repeaterStatus();
    }
    EXPECT_EQ(openwrt.repeaterStatus().ssid, ssid);
    EXPECT_EQ(router->setupRuns(), 0);
}
