// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/platform/NetworkManagerWiFi.h"
#include "core/concurrency/Cancellation.h"
#include "core/records/AppLanguage.h"
#include "core/records/CarrowenError.h"
#include "tests/support/ErrorOf.h"
#include "tests/support/HostPeers.h"
#include "tests/support/LanguageGuard.h"
#include "tests/support/MockNetworkManager.h"

#include <gtest/gtest.h>
#include <libsecret/secret.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <stop_token>
#include <thread>

using namespace carrowen;
using carrowen::testing::HostPeers;
using Mock = carrowen::testing::MockNetworkManager;
using Security = CurrentNetwork::Security;

namespace {

// A short alias for the mock's privacy flag, which most networks below set.
constexpr unsigned privacy = Mock::privacy;

// SetUp clears the mock NetworkManager so each test builds its own device, networks and profiles;
// TearDown destroys the instance under test before the next test resets the mock beneath it.
class NetworkManagerWiFiTest : public ::testing::Test {
protected:
    void SetUp() override { Mock::reset(); }
    void TearDown() override { wifi.reset(); }

    // Creates the instance on first use only: `options` takes effect on that first call, and later
    // calls return the same instance whatever they pass, so a test that needs new options or fresh
    // state resets `wifi` first.
    NetworkManagerWiFi& platform(NetworkManagerWiFi::Options options = quick()) {
        if (!wifi) {
            wifi = std::make_unique<NetworkManagerWiFi>(options);
        }
        return *wifi;
    }

    // Timeouts of 5 in place of the defaults keep a test that fails by waiting from holding up the
    // run.
    static NetworkManagerWiFi::Options quick() {
        NetworkManagerWiFi::Options options;
        options.joinTimeout = 5;
        options.scanTimeout = 5;
        options.secretsTimeout = 5;
        return options;
    }

    // The laptop on "Hotel", a WPA2 network whose password NetworkManager keeps.
    std::string onHotel() {
        Mock::addWiFi();
        // The access point is at 5180 MHz with strength 70, and the profile's password "room-42"
        // is what knownPassword("Hotel") reads back later.
        const auto point = Mock::addNetwork("hotel", "Hotel", 5180, 70, privacy, Mock::wpa2PSK);
        const auto profile = Mock::addProfile("Hotel", "wpa-psk", "room-42");
        // Associating makes this the active access point, so currentNetwork reads "Hotel" from the
        // start.
        Mock::associate(point, profile);
        return profile;
    }

    static CarrowenError joinError(NetworkManagerWiFi& wifi, const std::string& ssid,
                                   const std::optional<std::string>& password) {
        // errorOf runs the join and hands back the CarrowenError it throws, so tests compare the
        // whole error rather than only that one was thrown.
        return carrowen::testing::errorOf([&] { wifi.join(ssid, password); });
    }

    // Created lazily by platform(); tests reset it between stages so the next call builds a new
    // instance over the changed mock.
    std::unique_ptr<NetworkManagerWiFi> wifi;

private:
    carrowen::testing::LanguageGuard language_{AppLanguage::english};
};

// Reads connection.uuid from the mock's settings for a profile path, giving "" when the key is
// absent.
std::string profileUUID(const std::string& profile) {
    GVariant* settings = Mock::settings(profile);
    GVariant* connection = g_variant_lookup_value(settings, "connection", G_VARIANT_TYPE_VARDICT);
    const char* uuid = nullptr;
    // "&s" borrows the string from `connection`, so it is copied into `text` before the two unrefs
    // free it.
    g_variant_lookup(connection, "uuid", "&s", &uuid);
    std::string text = uuid ? uuid : "";
    g_variant_unref(connection);
    g_variant_unref(settings);
    return text;
}

} // namespace

TEST_F(NetworkManagerWiFiTest, CurrentNetworkReadsTheActiveAccessPoint) {
    struct Case {
        const char* what;
        std::string ssid;
        unsigned frequency, strength, flags, rsn;
        CurrentNetwork expected;
    };
    // Expected dBm follows the strength mapping (100 → -40, 0 → -100, 60 → -64, 90 → -46), the
    // band comes from the frequency (5975 → 6 GHz), and the SSID that is not UTF-8 must come back
    // byte for byte.
    const Case cases[] = {
        {"open", "Cafe", 2437, 50, 0, 0, {"Cafe", Security::open, "2.4 GHz", -70}},
        {"WPA2",
         "Hotel",
         5180,
         100,
         privacy,
         Mock::wpa2PSK,
         {"Hotel", Security::secured, "5 GHz", -40}},
        {"SAE",
         "Flat",
         5975,
         0,
         privacy,
         Mock::wpa3SAE,
         {"Flat", Security::secured, "6 GHz", -100}},
        {"OWE", "Airport", 5180, 75, privacy, Mock::owe, {"Airport", Security::open, "5 GHz", -55}},
        {"OWE transition",
         "Mall",
         2412,
         33,
         0,
         Mock::oweTransition,
         {"Mall", Security::open, "2.4 GHz", -80}},
        {"802.1X",
         "Office",
         5500,
         60,
         privacy,
         Mock::enterprise,
         {"Office", Security::secured, "5 GHz", -64}},
        {"not UTF-8",
         "Caf\xe9\xff",
         2462,
         90,
         privacy,
         Mock::wpa2PSK,
         {"Caf\xe9\xff", Security::secured, "2.4 GHz", -46}},
    };
    for (const auto& c : cases) {
        // Each row starts from an empty mock and builds its own instance, so nothing read in one
        // row carries into the next.
        Mock::reset();
        Mock::addWiFi();
        const auto point = Mock::addNetwork("ap", c.ssid, c.frequency, c.strength, c.flags, c.rsn);
        // A profile with empty key management and password, there only so the access point can be
        // associated.
        Mock::associate(point, Mock::addProfile(c.ssid, "", ""));
        NetworkManagerWiFi wifi(quick());
        EXPECT_EQ(wifi.currentNetwork(), c.expected) << c.what;
    }
}

TEST_F(NetworkManagerWiFiTest, NoNetworkWithoutDeviceLinkOrWiFi) {
    // Three stages with no current network: no Wi-Fi device, a device that is not associated, and
    // an associated device whose radio is off.
    EXPECT_EQ(platform().currentNetwork(), std::nullopt) << "no Wi-Fi device";
    EXPECT_EQ(platform().currentMACAddress(), std::nullopt);
    // Dropping the instance makes the next platform() call read the newly added device and network
    // through a new instance.
    wifi.reset();

    Mock::addWiFi();
    Mock::addNetwork("cafe", "Cafe", 2437, 50, 0, 0);
    EXPECT_EQ(platform().currentNetwork(), std::nullopt) << "not associated";
    // With a device present but no association, presence reports offWiFi, not unknown.
    EXPECT_EQ(platform().presence("Cafe"), WiFiPresence::offWiFi);
    wifi.reset();

    // The reset clears the Cafe network and device before onHotel adds its own.
    Mock::reset();
    onHotel();
    Mock::setWirelessEnabled(false);
    EXPECT_EQ(platform().currentNetwork(), std::nullopt) << "Wi-Fi switched off";
}

TEST_F(NetworkManagerWiFiTest, HardwareAddressAndPresence) {
    onHotel();
    EXPECT_EQ(platform().currentMACAddress(), Mock::macAddress);
    EXPECT_EQ(platform().presence("Hotel"), WiFiPresence::on);
    // The SSID is "Hotel", so "hotel" counts as a different network and reads as elsewhere.
    EXPECT_EQ(platform().presence("hotel"), WiFiPresence::elsewhere);
}

TEST_F(NetworkManagerWiFiTest, WithoutNetworkManagerTheCauseIsNamed) {
    HostPeers::get().stopNetworkManager();
    // The destructor starts NetworkManager again on any exit from the test, so later tests find it
    // running.
    struct Restart {
        ~Restart() { HostPeers::get().startNetworkManager(); }
    } restart;
    // Reading the current network throws hostServiceFailed with NetworkManager named in the text,
    // while presence and knownPassword fall back to unknown and nullopt instead of throwing.
    const CarrowenError reading = carrowen::testing::errorOf([&] { platform().currentNetwork(); });
    EXPECT_EQ(reading.kind(), CarrowenError::Kind::hostServiceFailed);
    EXPECT_NE(reading.text().find("NetworkManager"), std::string::npos) << reading.text();
    EXPECT_EQ(platform().presence("Hotel"), WiFiPresence::unknown);
    EXPECT_EQ(platform().knownPassword("Hotel"), std::nullopt);
    // A join reports joinFailed with a fixed reason rather than the host-service error.
    const auto error = joinError(platform(), "Travel", "secret");
    EXPECT_EQ(error.kind(), CarrowenError::Kind::joinFailed);
    EXPECT_EQ(error.reason(), "NetworkManager is not running.");
}

TEST_F(NetworkManagerWiFiTest, PasswordFromNetworkManagersSecrets) {
    onHotel();
    Mock::addProfile("Open Cafe", "", "");
    // The fourth argument, 4, gives a profile whose secret, as the label below says, was never
    // saved, so no password can be read for it.
    Mock::addProfile("Guest", "wpa-psk", "never-saved", 4);
    EXPECT_EQ(platform().knownPassword("Hotel"), "room-42");
    EXPECT_EQ(platform().knownPassword("Open Cafe"), std::nullopt) << "an open profile";
    EXPECT_EQ(platform().knownPassword("Guest"), std::nullopt) << "a secret never saved";
    EXPECT_EQ(platform().knownPassword("Elsewhere"), std::nullopt) << "no profile";
}

TEST_F(NetworkManagerWiFiTest, AgentOwnedPasswordFromTheKeyringUnderNetworkManagersSchema) {
    Mock::addWiFi();
    // Both profiles are made with 1 as the fourth argument and an empty password, so
    // NetworkManager holds no secret for either and knownPassword must turn to the keyring.
    const auto profile = Mock::addProfile("Home", "sae", "", 1);
    const auto unstored = Mock::addProfile("Neighbour", "wpa-psk", "", 1);
    (void)unstored;

    // The schema is built here with the same name and the same three string attributes as the
    // lookup uses; an item stored under other attribute names would not be found.
    SecretSchema schema{};
    schema.name = "org.freedesktop.NetworkManager.Connection";
    schema.flags = SECRET_SCHEMA_NONE;
    schema.attributes[0] = {"connection-uuid", SECRET_SCHEMA_ATTRIBUTE_STRING};
    schema.attributes[1] = {"setting-name", SECRET_SCHEMA_ATTRIBUTE_STRING};
    schema.attributes[2] = {"setting-key", SECRET_SCHEMA_ATTRIBUTE_STRING};
    GError* error = nullptr;
    // The password is stored under Home's connection uuid and the wireless-security psk key;
    // ASSERT stops the test if storing fails, since the reads below would then mean nothing.
    ASSERT_TRUE(secret_password_store_sync(
        &schema, SECRET_COLLECTION_DEFAULT, "Home Wi-Fi", "from-the-agent", nullptr, &error,
        "connection-uuid", profileUUID(profile).c_str(), "setting-name", "802-11-wireless-security",
        "setting-key", "psk", nullptr))
        << (error ? error->message : "");

    EXPECT_EQ(platform().knownPassword("Home"), "from-the-agent");
    // Neighbour was made the same way but has no keyring item, so the lookup comes back empty
    // instead of failing.
    EXPECT_EQ(platform().knownPassword("Neighbour"), std::nullopt) << "nothing in the keyring";
}

TEST_F(NetworkManagerWiFiTest, JoinAddsAProfileWithThePasswordOverDBus) {
    onHotel();
    const auto travel = Mock::addNetwork("travel", "Travel-5G", 5745, 80, privacy, Mock::wpa2PSK);
    // The count taken now also names the new profile: the mock numbers settings paths from 0, so
    // with only Hotel's profile saved the added one is …/Settings/1.
    const int profilesBefore = Mock::profileCount();

    // Travel-5G has no saved profile, so joining with a password must add one that carries that
    // password.
    platform().join("Travel-5G", "router-pass");

    EXPECT_EQ(Mock::activeAccessPoint(), travel);
    EXPECT_EQ(platform().currentNetwork()->ssid, "Travel-5G");
    ASSERT_EQ(Mock::profileCount(), profilesBefore + 1);
    const std::string added =
        "/org/freedesktop/NetworkManager/Settings/" + std::to_string(profilesBefore);
    EXPECT_EQ(Mock::storedPSK(added), "router-pass");
    GVariant* settings = Mock::settings(added);
    GVariant* security =
        g_variant_lookup_value(settings, "802-11-wireless-security", G_VARIANT_TYPE_VARDICT);
    // ASSERT because a null dictionary would make the lookup below dereference nothing.
    ASSERT_NE(security, nullptr);
    const char* keyManagement = nullptr;
    EXPECT_TRUE(g_variant_lookup(security, "key-mgmt", "&s", &keyManagement));
    // keyManagement borrows from `security`, so it is compared before the unrefs free it.
    EXPECT_STREQ(keyManagement, "wpa-psk");
    g_variant_unref(security);
    g_variant_unref(settings);
}

TEST_F(NetworkManagerWiFiTest, JoinActivatesTheSavedProfileAndReturnsAtOnceWhenOnIt) {
    onHotel();
    const auto travel = Mock::addNetwork("travel", "Travel-5G", 5745, 80, privacy, Mock::wpa3SAE);
    // A saved SAE profile exists for Travel-5G, so joining without a password must activate it
    // instead of adding another.
    Mock::addProfile("Travel-5G", "sae", "saved-pass");
    const int profiles = Mock::profileCount();

    platform().join("Travel-5G", std::nullopt);
    EXPECT_EQ(Mock::activeAccessPoint(), travel);
    EXPECT_EQ(Mock::profileCount(), profiles) << "the saved profile was used";

    // A failing outcome is set for Travel-5G; the join that follows does not throw only because,
    // already on that network, it activates nothing.
    Mock::setJoinOutcome("Travel-5G", "fail:7");
    EXPECT_NO_THROW(platform().join("Travel-5G", "other")) << "already on it: no activation";
}

TEST_F(NetworkManagerWiFiTest, JoinFailuresCarryTheirReason) {
    struct Case {
        std::string outcome;
        std::string reason;
    };
    // Each mock outcome maps to one reason; "hang" never finishes, so with the 0.5 joinTimeout set
    // below it ends in the time-out reason.
    const Case cases[] = {
        {"fail:7", "the password is missing or wrong."},
        {"fail:11", "the network did not answer in time."},
        {"fail:1", "unknown error."},
        {"hang", "joining takes too long."},
    };
    auto options = quick();
    options.joinTimeout = 0.5;
    // Every row resets the mock and builds its own instance, because platform() would keep the
    // first instance with its options.
    for (const auto& c : cases) {
        Mock::reset();
        onHotel();
        Mock::addNetwork("travel", "Travel-5G", 5745, 80, privacy, Mock::wpa2PSK);
        Mock::setJoinOutcome("Travel-5G", c.outcome);
        NetworkManagerWiFi wifi(options);
        const auto error = joinError(wifi, "Travel-5G", "wrong");
        EXPECT_EQ(error, CarrowenError::joinFailed("Travel-5G", c.reason)) << c.outcome;
    }
    Mock::reset();
    onHotel();
    Mock::addNetwork("travel", "Travel-5G", 5745, 80, privacy, Mock::wpa2PSK);
    // Code 53 turns into routerWiFiNotFound rather than joinFailed, the same code meansNotInRange
    // accepts.
    Mock::setJoinOutcome("Travel-5G", "fail:53");
    EXPECT_EQ(joinError(platform(), "Travel-5G", "x"),
              CarrowenError::routerWiFiNotFound("Travel-5G"));
}

TEST_F(NetworkManagerWiFiTest, JoinScansForANetworkNotYetSeen) {
    onHotel();
    // An SSID the mock does not list makes join ask for a scan before it gives up with
    // routerWiFiNotFound.
    EXPECT_EQ(joinError(platform(), "Travel-5G", "pass"),
              CarrowenError::routerWiFiNotFound("Travel-5G"));
    EXPECT_GE(Mock::scanRequests(), 1);

    const auto travel =
        Mock::addNetwork("travel", "Travel-5G", 5745, 80, privacy, Mock::wpa2PSK, false);
    EXPECT_NO_THROW(platform().join("Travel-5G", "pass"));
    EXPECT_EQ(Mock::activeAccessPoint(), travel);
}

TEST_F(NetworkManagerWiFiTest, JoinSwitchesWiFiOnFirstAndNeedsADevice) {
    // With no Wi-Fi device, join fails at once with the no-Wi-Fi reason text.
    EXPECT_EQ(joinError(platform(), "Travel-5G", "pass"),
              CarrowenError::joinFailed("Travel-5G", "this Mac has no Wi-Fi."));
    wifi.reset();

    Mock::addWiFi();
    const auto travel = Mock::addNetwork("travel", "Travel-5G", 5745, 80, privacy, Mock::wpa2PSK);
    // The radio is switched off before joining; the join must switch it on again before it can
    // associate.
    Mock::setWirelessEnabled(false);
    platform().join("Travel-5G", "pass");
    EXPECT_TRUE(Mock::wirelessEnabled());
    EXPECT_EQ(Mock::activeAccessPoint(), travel);
}

TEST_F(NetworkManagerWiFiTest, CancellationEndsAJoinAtOnce) {
    onHotel();
    Mock::addNetwork("travel", "Travel-5G", 5745, 80, privacy, Mock::wpa2PSK);
    Mock::setJoinOutcome("Travel-5G", "hang");
    auto options = quick();
    // With a 300 timeout only the cancellation can end this join quickly, so a cancellation that
    // is ignored shows up as a test that hangs.
    options.joinTimeout = 300; // a cancellation that did not work would show as a time-out
    auto& wifi = platform(options);
    std::stop_source stop;
    bool cancelled = false;
    std::thread worker([&] {
        // The scope binds the stop token to the join on this thread, and the join reports
        // cancellation by throwing CancellationError.
        CancellationScope scope(stop.get_token());
        try {
            wifi.join("Travel-5G", "pass");
        } catch (const CancellationError&) {
            cancelled = true;
        }
    });
    // The 200 ms wait lets the join reach its wait on the hung outcome before the stop is
    // requested.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    stop.request_stop();
    // Joining the thread also makes the worker's write to `cancelled` visible to the check below.
    worker.join();
    EXPECT_TRUE(cancelled);
}

TEST_F(NetworkManagerWiFiTest, VisibilityAfterAScan) {
    onHotel();
    Mock::addNetwork("travel", "Travel-5G", 5745, 80, privacy, Mock::wpa2PSK, false);
    const int scans = Mock::scanRequests();
    // isVisible triggers one scan per call, and the network added with false shows up as visible
    // after it.
    EXPECT_TRUE(platform().isVisible("Travel-5G"));
    EXPECT_EQ(Mock::scanRequests(), scans + 1);
    EXPECT_FALSE(platform().isVisible("Elsewhere"));
}

TEST_F(NetworkManagerWiFiTest, ChangesReachObserversWhoCanReadTheNetwork) {
    Mock::addWiFi();
    const auto point = Mock::addNetwork("hotel", "Hotel", 5180, 70, privacy, Mock::wpa2PSK);
    const auto profile = Mock::addProfile("Hotel", "wpa-psk", "room-42");
    auto& wifi = platform();
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> seen;
    // The observer calls currentNetwork from inside the callback and records the SSID, or "" when
    // there is none, under the mutex, then wakes waitFor.
    wifi.addObserver([&] {
        const auto network = wifi.currentNetwork();
        std::lock_guard lock(mutex);
        seen.push_back(network ? network->ssid : "");
        changed.notify_all();
    });
    // Waits up to 5 s for the predicate, checked under the same mutex the observer takes.
    auto waitFor = [&](const std::function<bool()>& condition) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(5), condition);
    };
    // Added and removed straight away; any call to it fails the test.
    const auto removed = wifi.addObserver([] { ADD_FAILURE() << "a removed observer was called"; });
    wifi.removeObserver(removed);

    Mock::associate(point, profile);
    EXPECT_TRUE(waitFor([&] { return !seen.empty() && seen.back() == "Hotel"; }));
    Mock::setWirelessEnabled(false);
    // seen is not empty here, since the previous wait only passed once it held "Hotel".
    EXPECT_TRUE(waitFor([&] { return seen.back().empty(); })) << "Wi-Fi switched off";
    // The instance and its observer go first, because the observer refers to the mutex, condition
    // variable and vector, which are destroyed when the test returns.
    this->wifi.reset(); // before what its observer refers to goes
}
