// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/codec/HTTPEndpoint.h"
#include "core/codec/JSONValue.h"
#include "core/codec/URL.h"
#include "core/drivers/RouterDriver.h"
#include "core/records/AppLanguage.h"
#include "core/records/RouterSettings.h"
#include "core/records/RouterSnapshot.h"
#include "core/transport/HTTPResponse.h"
#include "tests/support/ErrorOf.h"
#include "tests/support/LanguageGuard.h"

#include <gtest/gtest.h>

using namespace carrowen;

namespace {
// Checks the plain record types used to reach a router: RouterSettings defaults, display names,
// admin URLs and JSON coding; parsing of scanned networks and repeater status from router JSON;
// snapshot and VPN texts; the RouterDriver base defaults; HTTPEndpoint URL building; URL
// reparsing; and HTTPResponse headers and text. Tests that compare user-facing texts use this
// fixture. Its LanguageGuard member is built with AppLanguage::english and lives as long as each
// test. The router helper gives every settings record a fixed id and blank remaining fields, so
// each case spells out only the kind, host and user.
class EnglishTest : public ::testing::Test {
    carrowen::testing::LanguageGuard language_{AppLanguage::english};
};

RouterSettings router(RouterKind kind, std::optional<std::string> host = std::nullopt,
                      std::optional<std::string> user = std::nullopt) {
    return RouterSettings::make("ID", "", kind, host, user, "", "", "");
}
} // namespace

using Records = EnglishTest;

TEST_F(Records, SwitchKindCarriesUntouchedDefaults) {
    // Host and user are left unset, so switching kinds gives them the new kind's defaults.
    auto untouched = router(RouterKind::glinet);
    untouched.switchKind(RouterKind::asus);
    EXPECT_EQ(untouched.host, "192.168.50.1");
    EXPECT_EQ(untouched.username, "admin");

    // The host and user are set by hand, so they survive the switch. The user comes back without
    // its surrounding spaces.
    auto custom = router(RouterKind::glinet, "10.0.0.1", " root ");
    custom.switchKind(RouterKind::openwrt);
    EXPECT_EQ(custom.host, "10.0.0.1");
    EXPECT_EQ(custom.username, "root");
    EXPECT_EQ(custom.kind, RouterKind::openwrt);

    // Switching to the kind already held changes nothing, not even an empty host.
    auto same = router(RouterKind::glinet, "", "");
    same.switchKind(RouterKind::glinet);
    EXPECT_EQ(same.host, "");

    // A host of only spaces counts as untouched and is replaced. The user set beside it stays.
    auto blank = router(RouterKind::glinet, "  ", "boss");
    blank.switchKind(RouterKind::asus);
    EXPECT_EQ(blank.host, "192.168.50.1");
    EXPECT_EQ(blank.username, "boss");
}

TEST_F(Records, DisplayNameAndConfiguration) {
    auto settings = router(RouterKind::openwrt);
    // With no name and no SSID, the display name falls back to the kind's own label.
    EXPECT_EQ(settings.displayName(), "OpenWrt");
    settings.wifiSSID = " Travel ";
    // A trimmed SSID takes over from the kind label. A trimmed name then takes over from the SSID.
    EXPECT_EQ(settings.displayName(), "Travel");
    settings.name = "\nBeryl\n";
    EXPECT_EQ(settings.displayName(), "Beryl");
    settings.wifiPassword = "w";
    // A Wi-Fi password alone is not enough; isConfigured also needs the admin password.
    EXPECT_FALSE(settings.isConfigured());
    settings.adminPassword = "p";
    EXPECT_TRUE(settings.isConfigured());
}

TEST_F(Records, AdminURL) {
    EXPECT_EQ(router(RouterKind::openwrt).adminURL(), "http://192.168.1.1/cgi-bin/luci/");
    // A blank host falls back to the kind's default host. With a full URL, only its scheme, host
    // and port are kept, and the path and query are dropped.
    EXPECT_EQ(router(RouterKind::glinet, " ").adminURL(), "http://192.168.8.1/");
    EXPECT_EQ(router(RouterKind::asus, "https://asus.local:8443/x?y").adminURL(),
              "https://asus.local:8443/");
}

TEST_F(Records, SettingsCodingRoundTripsAndRejectsUnknownKind) {
    auto settings =
        RouterSettings::make(makeUUID(), "n", RouterKind::asus, "h", "u", "a", "w", "p");
    // The round trip goes through serialized text, so the fields have to survive both writing and
    // parsing.
    EXPECT_EQ(RouterSettings::fromJSON(JSONValue::parse(settings.toJSON().serialized())), settings);
    auto json = settings.toJSON();
    (*json.mutableObject())["kind"] = "netgear";
    EXPECT_EQ(RouterSettings::fromJSON(json), std::nullopt);
    json.mutableObject()->erase("kind");
    EXPECT_EQ(RouterSettings::fromJSON(json), std::nullopt);
}

TEST_F(Records, ScannedNetworkFromGLiNetEntries) {
    auto minimal = ScannedNetwork::fromJSON(JSONValue::parse(R"({"ssid":"Hotel"})"));
    ASSERT_TRUE(minimal);
    // Only the SSID is given, so the defaults show: encrypted is true, the signal is -100 and
    // saved is false.
    EXPECT_EQ(*minimal, (ScannedNetwork{"Hotel", true, -100, false}));
    // An empty SSID or one that is not a string gives no network.
    EXPECT_EQ(ScannedNetwork::fromJSON(JSONValue::parse(R"({"ssid":""})")), std::nullopt);
    EXPECT_EQ(ScannedNetwork::fromJSON(JSONValue::parse(R"({"ssid":5})")), std::nullopt);
    auto full = ScannedNetwork::fromJSON(JSONValue::parse(
        R"({"ssid":"Cafe","encryption":{"enabled":false},"signal":-61,"saved":true})"));
    EXPECT_EQ(*full, (ScannedNetwork{"Cafe", false, -61, true}));
    auto oddFlag =
        ScannedNetwork::fromJSON(JSONValue::parse(R"({"ssid":"C","encryption":{"enabled":"no"}})"));
    // An enabled flag that is not a boolean is ignored, so encrypted keeps its default of true.
    EXPECT_TRUE(oddFlag->encrypted);
}

TEST_F(Records, RepeaterStatusFromGLiNetStatus) {
    auto unknown = RepeaterStatus::fromJSON(JSONValue::parse(R"({"state":7})"));
    // A state number outside the known ones is kept through RepeaterStatus::unknown, and its
    // summary reads as not connected.
    EXPECT_EQ(unknown, RepeaterStatus::unknown(7));
    EXPECT_EQ(unknown.summary(), "No network connected");

    auto online = RepeaterStatus::fromJSON(JSONValue::parse(
        R"({"state":4,"ssid":"Hotel","ipv4":{"ip":"10.3.2.1/24","gateway":"10.3.2.254"},"signal":-50})"));
    EXPECT_TRUE(online.isConnected());
    EXPECT_EQ(online.summary(), "Connected to «Hotel»");
    // The prefix length after the slash is cut from the address.
    EXPECT_EQ(online.ipAddress, "10.3.2.1");
    EXPECT_EQ(online.gateway, "10.3.2.254");
    EXPECT_EQ(online.signal, -50);

    // A JSON value that is not an object gives a default-constructed status, not a failure.
    EXPECT_EQ(RepeaterStatus::fromJSON(JSONValue("x")), RepeaterStatus{});
    auto emptySSID =
        RepeaterStatus::fromJSON(JSONValue::parse(R"({"state":3,"ssid":"","ipv4":{"ip":"/24"}})"));
    EXPECT_EQ(emptySSID.ssid, std::nullopt);
    EXPECT_EQ(emptySSID.ipAddress, "24"); // the first non-empty piece between slashes
    // An empty SSID reads as no SSID, and state 3 reads as a failed connection.
    EXPECT_EQ(emptySSID.summary(), "Connection failed");
    // A negative state maps to initializing.
    EXPECT_EQ(RepeaterStatus::fromJSON(JSONValue::parse(R"({"state":-1})")).state,
              RepeaterStatus::State::initializing);
}

TEST_F(Records, SnapshotCodingUsesTheReferenceDate) {
    // 100.5 is seconds after the reference date. The JSON stores that same plain number, not a
    // formatted date.
    RouterSnapshot snapshot{std::nullopt, true, dateFromReferenceSeconds(100.5)};
    auto json = snapshot.toJSON();
    // Looking up ssid gives a null pointer when the snapshot has no SSID.
    EXPECT_EQ(json["ssid"], nullptr);
    EXPECT_EQ(*json["date"]->ifNumber(), 100.5);
    EXPECT_EQ(RouterSnapshot::fromJSON(json), snapshot);
    // A snapshot without a date cannot be read.
    EXPECT_EQ(RouterSnapshot::fromJSON(JSONValue::parse(R"({"online":true})")), std::nullopt);
    // A damaged date far outside the clock's range is unreadable, not an overflow.
    EXPECT_EQ(RouterSnapshot::fromJSON(JSONValue::parse(R"({"online":true,"date":9e11})")),
              std::nullopt);
}

TEST_F(Records, VPNTexts) {
    EXPECT_EQ((VPNStatus{VPNStatus::State::on, "Home", {}}).summary(), "VPN on · Home");
    EXPECT_EQ((VPNStatus{VPNStatus::State::connecting, "Home", {}}).summary(), "VPN connecting…");
    EXPECT_EQ(VPNStatus{}.summary(), "VPN off");
    // Connecting already counts as on for isOn, though the summary leaves out the network name.
    EXPECT_TRUE((VPNStatus{VPNStatus::State::connecting, {}, {}}).isOn());
    EXPECT_EQ(VPNIssue::unreadable("boom").detail(), "boom");
    EXPECT_EQ(VPNIssue::outOfReach().detail(), std::nullopt);
}

TEST_F(Records, DriverDefaults) {
    // Minimal overrides only what the test needs. Its three-argument connect resets connectedMAC,
    // so the test can see that the override ran.
    struct Minimal : RouterDriver {
        std::optional<std::string> connectedMAC = "unset";
        std::string displayHost() const override { return "h"; }
        bool isReachable(double) override { return true; }
        void login() override {}
        RepeaterStatus repeaterStatus() override { return {}; }
        std::vector<ScannedNetwork> scan() override { return {}; }
        std::vector<SavedNetwork> savedNetworks() override { return {}; }
        void connect(const std::string&, const std::optional<std::string>&, bool) override {
            connectedMAC = std::nullopt;
        }
        void removeSaved(const std::string&) override {}
    } driver;
    RouterDriver& base = driver;
    // The four-argument connect is called through the base and ends in the three-argument
    // override; connectedMAC turning nullopt shows it.
    base.connect("Hotel", std::nullopt, false, std::string("3C:22:FB:01:AB:9E"));
    EXPECT_EQ(driver.connectedMAC, std::nullopt);
    EXPECT_EQ(base.vpnStatus(), std::nullopt);
    // The base setVPN throws, and errorOf catches the CarrowenError so its kind and recovery can
    // be checked.
    const CarrowenError error = carrowen::testing::errorOf([&] { base.setVPN(true); });
    EXPECT_EQ(error, CarrowenError::vpnUnavailable());
    EXPECT_EQ(error.recovery(), CarrowenError::Recovery::none);
    EXPECT_TRUE(base.managesSavedNetworks());
    // These are the base defaults: saved networks are managed and the handoff timeout is zero.
    EXPECT_EQ(base.handoffTimeout(), 0);
}

TEST(HTTPEndpoint, BuildsRouterURLs) {
    auto blank = HTTPEndpoint::url("  ", "/rpc", "192.168.8.1");
    // A blank host gives the fallback host with http and the requested path.
    EXPECT_EQ(blank.absoluteString(), "http://192.168.8.1/rpc");
    auto full = HTTPEndpoint::url("https://router.lan:8443/admin?x=1", "/rpc", "192.168.8.1");
    EXPECT_EQ(full.scheme(), "https");
    EXPECT_EQ(full.host(), "router.lan");
    EXPECT_EQ(full.port(), 8443);
    EXPECT_EQ(full.path(), "/rpc");
    // The scheme, host and port of the given URL are kept, and the given path replaces /admin
    // along with the query.
    EXPECT_EQ(full.absoluteString(), "https://router.lan:8443/rpc");
    // A bare host and port with no scheme gets http.
    EXPECT_EQ(HTTPEndpoint::url("10.0.0.1:8080", "/ubus", "192.168.1.1").absoluteString(),
              "http://10.0.0.1:8080/ubus");
    // Text that will not parse falls back to the default host rather than failing.
    EXPECT_EQ(HTTPEndpoint::url("http://[bad", "/rpc", "192.168.8.1").absoluteString(),
              "http://192.168.8.1/rpc");
}

// A URL's text reads back as the same URL, host included, even where libcurl's first
// rebuilding would read differently a second time.
TEST(URL, ReadsBackAsItself) {
    for (const std::string text : {"http://%39/", "http://%31%32%37.0.0.1:8080/rpc",
                                   "http://0x7f.1/", "http://192.168.8.1/", "https://[::1]:8443/x"}) {
        SCOPED_TRACE(text);
        auto url = URL::parse(text);
        ASSERT_TRUE(url.has_value());
        auto again = URL::parse(url->absoluteString());
        ASSERT_TRUE(again.has_value());
        EXPECT_EQ(again->absoluteString(), url->absoluteString());
        EXPECT_EQ(again->host(), url->host());
    }
    // The percent-encoded host reads as a dotted IPv4 address, which is why the second parse has
    // to land on the same host.
    EXPECT_EQ(URL::parse("http://%39/")->host(), "0.0.0.9");
}

TEST(HTTPResponse, TextAndHeaders) {
    HTTPResponse response{
        200, {{"Content-Type", "text/html"}, {"X-A", "1"}, {"x-a", "2"}}, "ok\xff!"};
    // Header lookup ignores case. When names repeat in different case, the first one listed wins.
    EXPECT_EQ(response.header("content-type"), "text/html");
    EXPECT_EQ(response.header("X-A"), "1");
    EXPECT_EQ(response.header("missing"), std::nullopt);
    // Invalid bytes in the body come out of text() as replacement characters, not raw bytes.
    EXPECT_EQ(response.text(), "ok\xEF\xBF\xBD!");
    response.body = "\xC3\xA8\xE2\x82";
    // The valid two-byte sequence stays. The truncated sequence at the end gives one replacement
    // per stray byte.
    EXPECT_EQ(response.text(), "\xC3\xA8\xEF\xBF\xBD\xEF\xBF\xBD");
}
