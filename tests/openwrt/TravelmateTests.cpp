// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/openwrt/OpenWrtFixture.h"

#include <algorithm>

using namespace carrowen;
using namespace carrowen::testing;
using Air = tools::OpenWrtSimulator::AirNetwork;
using State = RepeaterStatus::State;

namespace {

// Exercises OpenWrtClient's Travelmate repeater support against the OpenWrtSimulator held by
// OpenWrtFixture. Each test starts a client with start() and seeds the simulated router with
// sightings, stations or sections. It then checks the router's UCI sections, the RPC call names
// from calls(), the fake sleeps, and the client's returned values or errors. The two helpers
// filter section lists read from the router: names collects the .name of sections of one .type,
// and stationsFor keeps the wireless sections in sta mode for one SSID. Each test that installs a
// request hook with beforeEach removes it with beforeEach(nullptr) before inspecting the router.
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

// Each case pairs a scan result's encryption object with the UCI encryption value expected, where
// nullopt marks a scheme the client can't join. Encryption counts as off unless enabled is the
// JSON boolean true, so false, the string "1", an empty object and a bare string all give "none".
// Uppercase PSK and TKIP are accepted and give psk+tkip. WPA 1 with both CCMP and TKIP gives plain
// psk, and versions [1,2] and [2,3] give the mixed forms.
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
        // The input JSON is streamed with a failure so the failing case can be identified.
        EXPECT_EQ(OpenWrtClient::encryption(JSONValue::parse(c.encryption)), c.expected)
            << c.encryption;
    }
}

using Travelmate = OpenWrtFixture;

// Without Travelmate installed, status, saved networks and connect must all fail with the same
// travelmateMissing error.
TEST_F(Travelmate, MissingTravelmateIsNamed) {
    auto options = this->options();
    options.travelmateInstalled = false;
    auto& openwrt = start(options);
    EXPECT_EQ(errorOf([&] { openwrt.repeaterStatus(); }), CarrowenError::travelmateMissing());
    EXPECT_EQ(errorOf([&] { openwrt.savedNetworks(); }), CarrowenError::travelmateMissing());
    EXPECT_EQ(errorOf([&] { openwrt.connect("Hotel", "k", true); }),
              CarrowenError::travelmateMissing());
}

// An empty travelmateInterface leaves the router without an uplink interface, so the first status
// read must run Travelmate's setup.
TEST_F(Travelmate, RunsTheSetupOnceWhenNoInterfaceIsConfigured) {
    auto options = this->options();
    options.travelmateInterface = "";
    auto& openwrt = start(options);
    router->addNetwork({"Hotel", "radio0", -50, "psk2", "hotel-key"});

    EXPECT_EQ(openwrt.repeaterStatus().state, State::idle);
    EXPECT_EQ(router->setupRuns(), 1);
    openwrt.connect("Hotel", "hotel-key", false);
    // The count stays at one after connect, so setup isn't run again once it has been done.
    EXPECT_EQ(router->setupRuns(), 1);

    auto station = stationsFor(router->sections("wireless"), "Hotel");
    ASSERT_EQ(station.size(), 1u);
    // The station is attached to trm_wwan, the interface the setup provides.
    EXPECT_EQ(text(station[0], "network"), "trm_wwan");
    EXPECT_EQ(openwrt.savedNetworks(), (std::vector<SavedNetwork>{{"Hotel", "hotel-key"}}));
}

// Hotel is seen at -70 on radio0 and -48 on radio1; scan reports it once at -48, and connect
// places the station on radio1, the radio of the stronger sighting. The empty-SSID sighting is
// left out, and Cafe, seen twice at -60, appears once. Lab is listed, but its EAP encryption makes
// connect fail with connectRejected.
TEST_F(Travelmate, StrongestSightingAcrossRadiosIsJoinedOnItsRadio) {
    auto& openwrt = start();
    router->addNetwork({"Hotel", "radio0", -70, "psk2", "k"});
    router->addNetwork({"Hotel", "radio1", -48, "psk2", "k"});
    router->addNetwork({"Cafe", "radio0", -60, "none", ""});
    router->addNetwork({"Cafe", "radio1", -60, "none", ""});
    router->addNetwork({"", "radio0", -30, "none", ""});
    router->addNetwork({"Lab", "radio1", -40, "wpa2-eap", ""});

    auto scanned = openwrt.scan();
    // Sorted by SSID so the comparison doesn't depend on the order in which scan returns entries.
    std::sort(scanned.begin(), scanned.end(),
              [](const auto& a, const auto& b) { return a.ssid < b.ssid; });
    // The second field is true for Hotel and Lab, the encrypted networks, and false for the open
    // Cafe.
    EXPECT_EQ(scanned, (std::vector<ScannedNetwork>{{"Cafe", false, -60, false},
                                                    {"Hotel", true, -48, false},
                                                    {"Lab", true, -40, false}}));

    openwrt.connect("Hotel", "k", false);
    auto station = stationsFor(router->sections("wireless"), "Hotel");
    ASSERT_EQ(station.size(), 1u);
    EXPECT_EQ(text(station[0], "device"), "radio1");
    EXPECT_EQ(text(station[0], "encryption"), "psk2");

    EXPECT_EQ(errorOf([&] { openwrt.connect("Lab", "x", false); }).kind(),
              CarrowenError::Kind::connectRejected);
    // A psk2 network with an empty password is refused with passwordNeeded naming that SSID.
    EXPECT_EQ(errorOf([&] { openwrt.connect("Hotel", "", false); }),
              CarrowenError::passwordNeeded("Hotel"));
}

// With radio1's scan failing, scan still succeeds from radio0 alone, so Hotel shows -70 instead of
// the stronger -40 that only radio1 saw.
TEST_F(Travelmate, ARadioWhoseScanFailsIsSkipped) {
    auto& openwrt = start();
    router->addNetwork({"Hotel", "radio0", -70, "psk2", "k"});
    router->addNetwork({"Hotel", "radio1", -40, "psk2", "k"});
    router->failScans("radio1");
    auto scanned = openwrt.scan();
    ASSERT_EQ(scanned.size(), 1u);
    EXPECT_EQ(scanned[0].signal, -70);
}

// Three SSIDs are entered by hand (third argument true). A key gives psk2 with a key option, while
// a missing key and an empty key both give none with no key option. radio0 is disabled, so each
// station goes to radio1, and each one is written with disabled set to 1.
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
        // Numbering the SSIDs keeps each case's station apart from those of the earlier cases.
        std::string ssid = "Hidden " + std::to_string(++n);
        openwrt.connect(ssid, c.key, true);
        auto station = stationsFor(router->sections("wireless"), ssid);
        ASSERT_EQ(station.size(), 1u);
        EXPECT_EQ(text(station[0], "device"), "radio1") << "the first enabled radio";
        EXPECT_EQ(text(station[0], "encryption"), c.encryption);
        // Indexing yields nullptr for an absent option, so this checks that the option is present,
        // not its value.
        EXPECT_EQ(station[0]["key"] != nullptr, c.hasKeyOption);
        EXPECT_EQ(text(station[0], "disabled"), "1");
    }
    auto names = calls();
    EXPECT_EQ(std::count(names.begin(), names.end(), "iwinfo.scan"), 0)
        << "a manual network needs no scan";
}

// Stations trm_uplink2 and trm_uplink3 already exist, so the new one is expected as trm_uplink4,
// one above the highest number, even though trm_uplink1 is free. The MAC passed as "
// 3c-22-fb-01-ab-9e " is stored trimmed and with colons. Alongside the station, the client must
// write an enabled uplink for the sighting's radio and turn trm_proactive on. It then confirms,
// restarts Travelmate once and sleeps exactly once, for 2 seconds.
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

    // Finds the Travelmate uplink section written for Hotel; if several matched, the loop would
    // keep the last one.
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
    // trm_proactive is read from Travelmate's global section, not from the uplink.
    EXPECT_EQ(text(*section("travelmate", "global"), "trm_proactive"), "1");

    EXPECT_FALSE(router->awaitingConfirm());
    EXPECT_EQ(router->restarts(), 1);
    EXPECT_EQ(sleeps, (std::vector<double>{2.0}));
}

// An existing station for the same SSID is rewritten in place. It keeps the name trm_uplink1,
// while its key and radio take the new sighting's values, and an unparsable MAC leaves no macaddr
// option. No section is added, and only one Travelmate section names Hotel afterwards.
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

// Each case sets Travelmate's runtime status and station strings, then checks the state and SSID
// the client derives. The station string reads as radio/SSID/BSSID: "-", "radio0/-/-" and
// "radio0//x" give no SSID, a two-field string gives its second field, and an SSID containing
// slashes is kept whole. "net ok" gives online with or without the /100 suffix, "net cp" and "net
// nok" give connected, and disabled gives idle with no SSID even though the station names one.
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

// With a runtime file path set, the test expects the first two status reads after connect to show
// connecting for Hotel. The third read shows the outcome: online with the address for the right
// key, failed with no address for the wrong one.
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

// With default options, no runtime file and no station, status must equal a default
// RepeaterStatus.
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

// With every confirm failing, the client stops after 20 confirms and 20 sleeps (2.0, then nineteen
// of 0.5). It reports rpc code 7 and doesn't restart Travelmate, and the applied station stays in
// place while the router waits.
TEST_F(Travelmate, TwentyFailedConfirmsLeaveTheRouterToRollBack) {
    auto& openwrt = start();
    router->addNetwork({"Hotel", "radio0", -50, "psk2", "hotel-key"});
    router->failConfirms(20);
    auto error = errorOf([&] { openwrt.connect("Hotel", "hotel-key", false); });
    EXPECT_EQ(error, CarrowenError::rpc(7, "the router didn't confirm the changes and rolls "
                                           "them back by itself"));
    auto names = calls();
    EXPECT_EQ(std::count(names.begin(), names.end(), "uci.confirm"), 20);
    EXPECT_EQ(sleeps.size(), 20u) << "2 s, then 0.5 s between the 20 attempts";
    EXPECT_EQ(router->restarts(), 0);
    EXPECT_TRUE(router->awaitingConfirm());
    EXPECT_EQ(stationsFor(router->sections("wireless"), "Hotel").size(), 1u);

    // Moving the router's clock 61 seconds on, then making any call, must leave one rollback, and
    // the station must be gone from both views of the wireless config.
    routerTime = routerTime + 61;
    openwrt.savedNetworks();
    EXPECT_EQ(router->rollbacks(), 1);
    EXPECT_TRUE(stationsFor(router->sections("wireless"), "Hotel").empty());
    EXPECT_TRUE(stationsFor(router->sections("wireless", true), "Hotel").empty());
}

// The first connect leaves an apply unconfirmed. The second connect's apply is answered with 6, so
// the client confirms the older change, applies again and confirms its own. The four calls from
// that first apply onward must therefore be apply, confirm, apply, confirm, and Hotel and Cafe
// both end up configured.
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
    // Keeps only the calls made by the second connect; this relies on calls() holding one name per
    // request in received().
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

// Removing an SSID that no section matches deletes nothing. The single apply finds nothing staged,
// so no confirm follows, and Hotel stays saved.
TEST_F(Travelmate, RemovingANetworkWithoutSectionsHasNothingToApply) {
    auto& openwrt = start();
    router->addStation("trm_uplink1", "Hotel", "k");

    EXPECT_NO_THROW(openwrt.removeSaved("Nowhere"));
    auto names = calls();
    EXPECT_EQ(std::count(names.begin(), names.end(), "uci.delete"), 0);
    EXPECT_EQ(std::count(names.begin(), names.end(), "uci.apply"), 1) << "answered 5: no data";
    EXPECT_EQ(std::count(names.begin(), names.end(), "uci.confirm"), 0);
    EXPECT_FALSE(router->awaitingConfirm());
    EXPECT_EQ(openwrt.savedNetworks(), (std::vector<SavedNetwork>{{"Hotel", "k"}}));
}

// Removing Hotel deletes its station and its Travelmate sections with one apply and one confirm.
// Cafe, saved with an empty key, is then listed with no key at all.
TEST_F(Travelmate, RemovingDeletesStationsAndUplinks) {
    auto& openwrt = start();
    router->addStation("trm_uplink1", "Hotel", "k");
    router->addStation("trm_uplink2", "Cafe", "");

    openwrt.removeSaved("Hotel");
    auto names = calls();
    EXPECT_EQ(std::count(names.begin(), names.end(), "uci.apply"), 1);
    EXPECT_EQ(std::count(names.begin(), names.end(), "uci.confirm"), 1);
    EXPECT_EQ(openwrt.savedNetworks(), (std::vector<SavedNetwork>{{"Cafe", std::nullopt}}));
    for (const auto& section : router->sections("travelmate")) {
        EXPECT_NE(text(section, "ssid"), "Hotel");
    }
    EXPECT_FALSE(router->awaitingConfirm());
}

// When rc can't be used, the restart goes through luci.setInitAction, which must be the last call
// of the connect.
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

// An SSID and key full of quotes, spaces and shell metacharacters must reach the key option and
// the status SSID byte for byte. With the default options, setup must never run.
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

// An AP section of another interface already holds the name trm_uplink1; it must stay untouched,
// and the new station takes trm_uplink2 instead.
TEST_F(Travelmate, ANewStationNeverTakesTheNameOfAnotherSection) {
    auto& openwrt = start();
    // A network of another interface whose name the first new station would get.
    router->addSection("wireless", "trm_uplink1", "wifi-iface",
                       {{"device", "radio0"},
                        {"mode", "ap"},
                        {"network", "guest"},
                        {"ssid", "Guests"},
                        {"encryption", "none"},
                        {"isolate", "1"}});
    router->addNetwork({"Hotel", "radio0", -50, "psk2", "hotel-key"});

    openwrt.connect("Hotel", "hotel-key", false);

    auto guests = section("wireless", "trm_uplink1");
    ASSERT_TRUE(guests);
    EXPECT_EQ(text(*guests, "ssid"), "Guests");
    EXPECT_EQ(text(*guests, "mode"), "ap");
    auto station = stationsFor(router->sections("wireless"), "Hotel");
    ASSERT_EQ(station.size(), 1u);
    EXPECT_EQ(text(station[0], ".name"), "trm_uplink2");
}

// The hook answers the client's uci add on the wireless config by first creating a section with
// the very name requested. The test expects connectRejected, the staged change discarded, no apply
// at all, and the foreign AP section intact.
TEST_F(Travelmate, ASectionTakenWhileAddingIsNeverApplied) {
    auto& openwrt = start();
    router->addNetwork({"Hotel", "radio0", -50, "psk2", "hotel-key"});
    // Someone else creates the chosen name between the client's reading and its adding.
    router->beforeEach([&](const tools::OpenWrtSimulator::Received& request) {
        // A uci add is recognised as four params, with "add" third and a fourth object whose
        // config is wireless; params is read as an array only when present.
        const auto* params = request.body["params"] ? request.body["params"]->asArray() : nullptr;
        if (params && params->size() == 4 && (*params)[2].asString() == "add" &&
            text((*params)[3], "config") == "wireless") {
            router->addSection("wireless", text((*params)[3], "name"), "wifi-iface",
                               {{"device", "radio1"},
                                {"mode", "ap"},
                                {"network", "guest"},
                                {"ssid", "Guests"},
                                {"isolate", "1"}});
        }
    });

    auto error = errorOf([&] { openwrt.connect("Hotel", "hotel-key", false); });
    EXPECT_EQ(error.kind(), CarrowenError::Kind::connectRejected);
    // Clears the hook so that no later request triggers it.
    router->beforeEach(nullptr);
    EXPECT_TRUE(stationsFor(router->sections("wireless", true), "Hotel").empty())
        << "the merged change was taken back";
    auto names = calls();
    EXPECT_EQ(std::count(names.begin(), names.end(), "uci.apply"), 0);
    EXPECT_EQ(stationsFor(router->sections("wireless"), "Guests").size(), 0u) << "no station";
    // The hook's section was added last, so back() is the foreign AP section.
    auto guests = router->sections("wireless").back();
    EXPECT_EQ(text(guests, "ssid"), "Guests");
    EXPECT_EQ(text(guests, "mode"), "ap");
}

// After a scanned connect with a key and a MAC, a second client enters Hotel by hand as an open
// network. The station must be rewritten with encryption none, and the old key and macaddr options
// must be removed, not left behind.
TEST_F(Travelmate, ReconnectingDropsOptionsTheNewStateDoesNotWant) {
    auto& openwrt = start();
    router->addNetwork({"Hotel", "radio0", -50, "psk2", "hotel-key"});
    openwrt.connect("Hotel", "hotel-key", false, "3c:22:fb:01:ab:9e");
    auto station = stationsFor(router->sections("wireless"), "Hotel");
    ASSERT_EQ(station.size(), 1u);
    ASSERT_EQ(text(station[0], "macaddr"), "3c:22:fb:01:ab:9e");

    // The same name entered by hand (by a client that has not scanned) as an open network,
    // without a MAC address.
    makeClient(adminPassword)->connect("Hotel", std::nullopt, true);
    station = stationsFor(router->sections("wireless"), "Hotel");
    ASSERT_EQ(station.size(), 1u);
    EXPECT_EQ(text(station[0], "encryption"), "none");
    EXPECT_EQ(station[0]["key"], nullptr);
    EXPECT_EQ(station[0]["macaddr"], nullptr);
    EXPECT_EQ(text(station[0], "ssid"), "Hotel");
}

// The hook expires all sessions when the client adds the Travelmate uplink, up to c.losses times.
// One loss is recovered by staging the whole change again. Two losses end in an rpc error, after
// which no station, no uplink and no trm_proactive remain, and nothing awaits confirm.
TEST_F(Travelmate, ASessionLostWhileStagingNeverAppliesHalfAChange) {
    struct Case {
        const char* name;
        int losses; // how many times the session ends at the uplink's adding
        bool succeeds;
    };
    const Case cases[] = {{"lost once: staged again", 1, true},
                          {"lost twice: fails, nothing applied", 2, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto& openwrt = start();
        router->addNetwork({"Hotel", "radio0", -50, "psk2", "hotel-key"});
        // The counter is reset for each case and captured by reference, so the hook counts across
        // all requests of that case.
        int losses = 0;
        router->beforeEach([&](const tools::OpenWrtSimulator::Received& request) {
            const auto* params =
                request.body["params"] ? request.body["params"]->asArray() : nullptr;
            if (params && params->size() == 4 && (*params)[2].asString() == "add" &&
                text((*params)[3], "config") == "travelmate" && losses < c.losses) {
                ++losses;
                router->expireSessions();
            }
        });

        if (c.succeeds) {
            EXPECT_NO_THROW(openwrt.connect("Hotel", "hotel-key", false));
        } else {
            EXPECT_EQ(errorOf([&] { openwrt.connect("Hotel", "hotel-key", false); }).kind(),
                      CarrowenError::Kind::rpc);
        }
        router->beforeEach(nullptr);
        EXPECT_EQ(stationsFor(router->sections("wireless"), "Hotel").size(), c.succeeds ? 1u : 0u);
        auto travelmate = router->sections("travelmate");
        EXPECT_EQ(std::count_if(travelmate.begin(), travelmate.end(),
                                [](const JSONValue& s) { return text(s, "ssid") == "Hotel"; }),
                  c.succeeds ? 1 : 0);
        // The failing case expects text to read trm_proactive as empty, because the global section
        // was never changed.
        EXPECT_EQ(text(*section("travelmate", "global"), "trm_proactive"), c.succeeds ? "1" : "");
        EXPECT_FALSE(router->awaitingConfirm());
    }
}

// A second client signs in, then another session's apply is left unconfirmed. If that session
// still exists, the second client's connect confirms the pending change through it, and both
// stations remain. Once sessions have expired, connect fails with rpc code 6 and a message other
// than "uci apply", and Cafe is not written. In both cases no more than two uci.apply calls
// follow.
TEST_F(Travelmate, AnotherSessionsPendingApplyIsConfirmedThroughThatSession) {
    struct Case {
        const char* name;
        bool applierAlive; // the session that applied still exists
        bool succeeds;
    };
    const Case cases[] = {{"pending session alive", true, true},
                          {"pending session gone", false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto& other = start();
        router->addNetwork({"Hotel", "radio0", -50, "psk2", "hotel-key"});
        router->addNetwork({"Cafe", "radio1", -60, "none", ""});
        auto openwrt = makeClient(adminPassword);
        openwrt->savedNetworks(); // signed in before the other apply began

        router->failConfirms(20);
        EXPECT_THROW(other.connect("Hotel", "hotel-key", false), CarrowenError);
        ASSERT_TRUE(router->awaitingConfirm());
        if (!c.applierAlive) {
            router->expireSessions();
        }

        auto before = router->received().size();
        if (c.succeeds) {
            EXPECT_NO_THROW(openwrt->connect("Cafe", std::nullopt, false));
            EXPECT_EQ(stationsFor(router->sections("wireless"), "Hotel").size(), 1u)
                << "the other change was confirmed";
            EXPECT_EQ(stationsFor(router->sections("wireless"), "Cafe").size(), 1u);
            EXPECT_FALSE(router->awaitingConfirm());
        } else {
            auto error = errorOf([&] { openwrt->connect("Cafe", std::nullopt, false); });
            EXPECT_EQ(error.kind(), CarrowenError::Kind::rpc);
            EXPECT_EQ(error.code(), 6);
            EXPECT_NE(error.message(), "uci apply") << "a message that says what waits";
            EXPECT_TRUE(stationsFor(router->sections("wireless"), "Cafe").empty());
        }
        auto names = calls();
        std::vector<std::string> after(names.begin() + static_cast<std::ptrdiff_t>(before),
                                       names.end());
        EXPECT_LE(std::count(after.begin(), after.end(), "uci.apply"), 2) << "never loops";
    }
}
