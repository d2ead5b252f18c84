// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/codec/Base64.h"
#include "core/codec/PercentEncoding.h"
#include "core/drivers/asus/AsusAnswer.h"
#include "core/drivers/asus/AsusClient.h"
#include "core/records/AppLanguage.h"
#include "core/transport/CurlTransport.h"
#include "tests/support/ErrorOf.h"
#include "tests/support/LanguageGuard.h"
#include "tools/asus/AsusSimulator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>

using namespace carrowen;
using carrowen::testing::errorOf;
using carrowen::testing::LanguageGuard;
using Point = tools::AsusSimulator::AccessPoint;
using State = RepeaterStatus::State;

namespace {

// The password the simulator expects; clients made by the fixture send it unless a test passes
// another.
constexpr const char* adminPassword = "asus-admin-secret";

// Reads one key of an applied payload as text.
std::string field(const JSONValue& value, const char* key) {
    return textOf(value[key]);
}

// Runs the client against a simulator over loopback through a real CurlTransport; the sleeper only
// records waits, and the simulator's clock is routerTime, so a test can move time forward past a
// reboot without waiting.
class AsusFixture : public ::testing::Test {
protected:
    void TearDown() override {
        // Tests that use their own LoopbackServer never start a simulator, so router may be null.
        if (router) {
            router->stop();
        }
    }

    tools::AsusSimulator::Options options() {
        tools::AsusSimulator::Options options;
        options.password = adminPassword;
        // Reboots take 60 seconds of routerTime; the connect test moves the clock by 61 to get
        // past that.
        options.rebootSeconds = 60;
        // Reads the atomic on every call, so a later change to routerTime is seen by the running
        // simulator.
        options.clock = [this] { return routerTime.load(); };
        return options;
    }

    // Each call makes a new simulator and a new client for its address; tests that loop call it
    // once per case.
    AsusClient& start(tools::AsusSimulator::Options settings) {
        router = std::make_unique<tools::AsusSimulator>(std::move(settings));
        router->start();
        client = makeClient(router->baseURL(), adminPassword);
        return *client;
    }
    AsusClient& start() { return start(options()); }

    // The sleeper appends the seconds instead of pausing, so the survey's waits can be compared as
    // numbers.
    std::unique_ptr<AsusClient> makeClient(const std::string& url, const std::string& password) {
        return std::make_unique<AsusClient>(url, "admin", password, transport,
                                            [this](double seconds) { sleeps.push_back(seconds); });
    }

    // Request paths in the order the simulator received them.
    std::vector<std::string> paths() const {
        std::vector<std::string> list;
        for (const auto& request : router->received()) {
            list.push_back(request.path);
        }
        return list;
    }

    // The rc_service of every change the client applied, showing which router services it asked to
    // run.
    std::vector<std::string> services() const {
        std::vector<std::string> list;
        for (const auto& payload : router->applied()) {
            list.push_back(field(payload, "rc_service"));
        }
        return list;
    }

    std::shared_ptr<CurlTransport> transport = std::make_shared<CurlTransport>();
    std::unique_ptr<tools::AsusSimulator> router;
    std::unique_ptr<AsusClient> client;
    // Router clock the simulator reads; only differences from this start matter to the tests.
    std::atomic<double> routerTime{5000};
    std::vector<double> sleeps;

private:
    // Keeps the language English for the test, so error texts compare against English strings.
    LanguageGuard language_{AppLanguage::english};
};

} // namespace

TEST(AsusEncoding, QuoteLeavesOnlyTheSafeCharacters) {
    // Only letters, digits and _.-~/ stay as they are; everything else becomes %XX with uppercase
    // hex, including space as %20, '+' as %2B, and each byte of UTF-8 on its own.
    EXPECT_EQ(AsusClient::quote("hook=nvram_get(wlc_ssid);get_operation_mode()"),
              "hook%3Dnvram_get%28wlc_ssid%29%3Bget_operation_mode%28%29");
    EXPECT_EQ(AsusClient::quote("aZ09_.-~/ +\"{}"), "aZ09_.-~/%20%2B%22%7B%7D");
    EXPECT_EQ(AsusClient::quote("Caf\xC3\xA9"), "Caf%C3%A9");
}

// Survey names decode strictly (a name with a stray '%' is shown as sent); the router reads
// request bodies leniently.
TEST(AsusEncoding, PercentDecodingStrictAndLenient) {
    struct Case {
        std::string text;
        std::optional<std::string> strict;
        std::string lenient;
    };
    // Strict decoding refuses any '%' not followed by two hex digits; lenient decoding keeps such
    // a '%' and decodes the rest, so "a%ZZ%41" gives "a%ZZA"; lowercase hex is accepted, '+' stays
    // a plus, and "%00" gives a NUL byte.
    const Case cases[] = {
        {"", "", ""},
        {"Caf%C3%a9", "Caf\xC3\xA9", "Caf\xC3\xA9"},
        {"100%25", "100%", "100%"},
        {"a+b", "a+b", "a+b"},
        {"%00x", std::string("\0x", 2), std::string("\0x", 2)},
        {"50%", std::nullopt, "50%"},
        {"%4", std::nullopt, "%4"},
        {"a%ZZ%41", std::nullopt, "a%ZZA"},
        {"%41%", std::nullopt, "A%"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.text);
        EXPECT_EQ(PercentEncoding::strictlyDecoded(test.text), test.strict);
        EXPECT_EQ(PercentEncoding::decoded(test.text), test.lenient);
    }
    const std::string everyByte = [] {
        std::string bytes;
        for (int c = 0; c < 256; ++c) {
            bytes += static_cast<char>(c);
        }
        return bytes;
    }();
    // All 256 byte values survive encoding followed by lenient decoding.
    EXPECT_EQ(PercentEncoding::decoded(PercentEncoding::encoded(everyByte)), everyByte);
}

TEST(AsusEncoding, Base64OnlyInItsPaddedForm) {
    struct Case {
        std::string bytes;
        std::string text;
    };
    // Standard alphabet with '=' padding; "\0\xFF\xFE" shows '/' and '+' in the output.
    const Case pairs[] = {{"", ""},
                          {"a", "YQ=="},
                          {"ab", "YWI="},
                          {"abc", "YWJj"},
                          {"admin:p@ss:w/rd", "YWRtaW46cEBzczp3L3Jk"},
                          {std::string("\0\xFF\xFE", 3), "AP/+"}};
    for (const auto& test : pairs) {
        SCOPED_TRACE(test.text);
        EXPECT_EQ(Base64::encoded(test.bytes), test.text);
        EXPECT_EQ(Base64::decoded(test.text), test.bytes);
    }
    // Decoding refuses a missing or short pad, padding in the middle or followed by more text,
    // whitespace at either end, a character outside the alphabet, and padding alone.
    for (const char* refused :
         {"YQ", "YQ=", "Y=Q=", "YQ==\n", " YQ==", "YQ*=", "====", "YQ==YQ=="}) {
        SCOPED_TRACE(refused);
        EXPECT_EQ(Base64::decoded(refused), std::nullopt);
    }
}

TEST(AsusSecurity, ModeAndCryptoFromTheSurvey) {
    struct Case {
        const char* auth;
        const char* encryption;
        const char* mode;
        const char* crypto;
    };
    // Any WPA or WPA/WPA2 mix maps to pskpsk2, and TKIP alone widens to tkip+aes; WPA3 maps to
    // sae, the WPA2/WPA3 mix to psk2sae and OWE to owe; open, empty or unknown auth gives open
    // with an empty crypto.
    const Case cases[] = {
        {"WPA2-Personal", "AES", "psk2", "aes"},
        {"WPA-Auto-Personal", "TKIP+AES", "pskpsk2", "tkip+aes"},
        {"WPA-Auto-Personal", "AES", "pskpsk2", "aes"},
        {"WPA/WPA2-Personal", "AES", "pskpsk2", "aes"},
        {"WPA3-Personal", "AES", "sae", "aes"},
        {"WPA2/WPA3-Personal", "AES", "psk2sae", "aes"},
        {"Open System", "NONE", "open", ""},
        {"", "", "open", ""},
        {"Unknown", "NONE", "open", ""},
        {"Enhanced Open (OWE)", "AES", "owe", "aes"},
        {"WPA-Personal", "TKIP", "pskpsk2", "tkip+aes"},
        {"Shared Key", "WEP", "psk2", "aes"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AsusClient::security(c.auth, c.encryption),
                  std::make_pair(std::string(c.mode), std::string(c.crypto)))
            << c.auth << " / " << c.encryption;
    }
}

TEST(AsusSecurity, RadioUnitOfABand) {
    const std::pair<const char*, const char*> cases[] = {
        {"5G", "1"}, {"6G", "2"}, {"2.4G", "0"}, {"1", "1"}, {"", "0"}, {"5g", "1"}, {"x", "0"}};
    for (const auto& [band, unit] : cases) {
        EXPECT_EQ(AsusClient::unit(band), unit) << band;
    }
}

TEST(AsusSetup, AddressAndDeclarations) {
    auto transport = std::make_shared<CurlTransport>();
    // A blank address falls back to the router's default LAN address over plain HTTP; the answers
    // after it are the driver's fixed declarations.
    AsusClient empty(" ", "admin", "", transport, nullptr);
    EXPECT_EQ(empty.base().absoluteString(), "http://192.168.50.1/");
    EXPECT_EQ(empty.displayHost(), "192.168.50.1");
    EXPECT_FALSE(empty.managesSavedNetworks());
    EXPECT_EQ(empty.handoffTimeout(), 240);
    EXPECT_TRUE(empty.restartsToApply());
    EXPECT_FALSE(empty.supportsMACClone());
    EXPECT_TRUE(empty.savedNetworks().empty());
    // setVPN fails with vpnUnavailable.
    EXPECT_EQ(errorOf([&] { empty.setVPN(true); }), CarrowenError::vpnUnavailable());
}

using Asus = AsusFixture;

TEST_F(Asus, LoginTakesTheTokenFromTheBodyOrTheCookie) {
    // The client must pick up the token whether it comes in the JSON body or only in the
    // Set-Cookie header.
    for (bool cookieOnly : {false, true}) {
        auto options = this->options();
        options.tokenInCookieOnly = cookieOnly;
        auto& asus = start(options);
        asus.login();
        EXPECT_TRUE(asus.isSignedIn());
        asus.repeaterStatus();
        auto received = router->received();
        ASSERT_EQ(received.size(), 2u);
        EXPECT_EQ(received[0].cookie, "") << "no token before the login";
        // A starts-with check: the second request's cookie begins with asus_token= and has a value
        // after it.
        EXPECT_EQ(received[1].cookie.rfind("asus_token=", 0), 0u);
        EXPECT_GT(received[1].cookie.size(), std::string("asus_token=").size());
        EXPECT_EQ(router->logins(), 1);
    }
}

TEST_F(Asus, LoginRefusals) {
    struct Case {
        int status;
        std::string password;
        CarrowenError expected;
    };
    // Status 0 with a wrong password and status 3 both mean a wrong password; status 7 locks the
    // router and status 10 asks for a captcha.
    const Case cases[] = {{0, "guess", CarrowenError::wrongRouterPassword()},
                          {3, adminPassword, CarrowenError::wrongRouterPassword()},
                          {7, adminPassword, CarrowenError::routerLocked()},
                          {10, adminPassword, CarrowenError::asusCaptcha()}};
    start();
    for (const auto& c : cases) {
        router->setLoginError(c.status);
        // A new client for each case, so a refusal can never leave an earlier sign-in behind.
        auto asus = makeClient(router->baseURL(), c.password);
        EXPECT_EQ(errorOf([&] { asus->login(); }), c.expected) << c.status;
        EXPECT_FALSE(asus->isSignedIn());
    }
}

TEST_F(Asus, LoginAnswersWithoutATokenOrJSON) {
    struct Case {
        int status;
        const char* body;
        const char* cookie;
        std::optional<CarrowenError> expected; // nothing: signed in
    };
    // A 200 with no JSON still signs in when the cookie carries a token; 401 and 403 mean a wrong
    // password; a 500, or a 200 whose cookie token is empty, gives badResponse with the status.
    const Case cases[] = {
        {200, "<html>welcome</html>", "asus_token=abc; path=/", std::nullopt},
        {401, "", "", CarrowenError::wrongRouterPassword()},
        {403, "", "", CarrowenError::wrongRouterPassword()},
        {500, "", "", CarrowenError::badResponse("login ASUS: HTTP 500")},
        {200, "<html>welcome</html>", "asus_token=; path=/",
         CarrowenError::badResponse("login ASUS: HTTP 200")},
    };
    tools::LoopbackServer server;
    // The handler reads the case through this pointer on every request, so it has to be set before
    // that case's client makes any call.
    const Case* current = nullptr;
    std::string cookieSent;
    server.http().Post(".*", [&](const httplib::Request& request, httplib::Response& response) {
        if (request.path == "/login.cgi") {
            response.status = current->status;
            if (*current->cookie) {
                response.set_header("Set-Cookie", current->cookie);
            }
            response.set_content(current->body, "text/html");
        } else {
            // Records the cookie of the request after the login, so the test can see that only
            // name=value was sent back, without the path attribute.
            cookieSent = request.get_header_value("Cookie");
            response.set_content(R"({"get_operation_mode":"wisp"})", "application/json");
        }
    });
    server.start();
    for (const auto& c : cases) {
        current = &c;
        auto asus = makeClient(server.baseURL(), adminPassword);
        if (c.expected) {
            EXPECT_EQ(errorOf([&] { asus->login(); }), *c.expected) << c.status;
        } else {
            asus->repeaterStatus();
            EXPECT_EQ(cookieSent, "asus_token=abc");
        }
    }
    server.stop();
}

TEST_F(Asus, ExpiredTokenIsRenewedOncePerRequest) {
    auto& asus = start();
    router->setVariable("wlc_state", "2");
    asus.repeaterStatus();
    // The next status call is refused once; the client logs in again and repeats the same request,
    // hence login, appGet, refused appGet, login, appGet.
    router->expireTokens();
    EXPECT_EQ(asus.repeaterStatus().state, State::connected);
    EXPECT_EQ(router->logins(), 2);
    EXPECT_EQ(paths(), (std::vector<std::string>{"/login.cgi", "/appGet.cgi", "/appGet.cgi",
                                                 "/login.cgi", "/appGet.cgi"}));
}

TEST_F(Asus, TokenRefusedAgainAfterTheRenewalFails) {
    tools::LoopbackServer server;
    int logins = 0;
    // A login always succeeds but every appGet answers error_status 2, so renewing the token never
    // helps.
    server.http().Post(".*", [&](const httplib::Request& request, httplib::Response& response) {
        if (request.path == "/login.cgi") {
            ++logins;
            response.set_content(R"({"asus_token":"t"})", "application/json");
        } else {
            response.set_content(R"({"error_status":2})", "application/json");
        }
    });
    server.start();
    auto asus = makeClient(server.baseURL(), adminPassword);
    // The renewal is tried once per request: two logins in all, after which the router's error
    // passes out as an rpc error.
    EXPECT_EQ(errorOf([&] { asus->repeaterStatus(); }), CarrowenError::rpc(2, "ASUS appGet.cgi"));
    EXPECT_EQ(logins, 2);
    server.stop();
}

TEST_F(Asus, AnswerThatIsNotJSON) {
    tools::LoopbackServer server;
    server.http().Post(".*", [&](const httplib::Request& request, httplib::Response& response) {
        if (request.path == "/login.cgi") {
            response.set_content(R"({"asus_token":"t"})", "application/json");
        } else {
            response.status = 502;
            response.set_content("<html>Bad Gateway</html>", "text/html");
        }
    });
    server.start();
    auto asus = makeClient(server.baseURL(), adminPassword);
    // A non-2xx answer whose body is not JSON shows up as badResponse carrying the HTTP status.
    EXPECT_EQ(errorOf([&] { asus->repeaterStatus(); }),
              CarrowenError::badResponse("ASUS appGet.cgi: HTTP 502"));
    server.stop();
}

TEST_F(Asus, StatusFromTheWISPVariables) {
    struct Case {
        const char* mode;
        const char* state;
        const char* sbstate;
        const char* internet;
        const char* address;
        State expected;
        std::optional<std::string> ipAddress;
    };
    const Case cases[] = {
        {"wisp", "2", "0", "2", "10.1.2.3", State::online, "10.1.2.3"},
        {"wisp", "2", "0", "1", "10.1.2.3", State::connected, "10.1.2.3"},
        {"rp", "1", "0", "0", "0.0.0.0", State::connecting, std::nullopt},
        {"wisp", "3", "3", "0", "", State::idle, std::nullopt},
        {"wisp", "3", "2", "0", "", State::failed, std::nullopt},
        {"wisp", "0", "2", "0", "", State::failed, std::nullopt},
        {"wisp", "", "0", "0", "", State::initializing, std::nullopt},
    };
    for (const auto& c : cases) {
        auto options = this->options();
        options.mode = c.mode;
        auto& asus = start(options);
        router->setVariable("wlc_ssid", "Hotel");
        router->setVariable("wlc_state", c.state);
        router->setVariable("wlc_sbstate", c.sbstate);
        router->setVariable("link_internet", c.internet);
        router->setVariable("wan0_ipaddr", c.address);
        auto status = asus.repeaterStatus();
        EXPECT_EQ(status.state, c.expected) << c.state << "/" << c.sbstate;
        EXPECT_EQ(status.ssid, "Hotel");
        EXPECT_EQ(status.ipAddress, c.ipAddress);
        // The driver fills neither gateway nor signal from these variables.
        EXPECT_FALSE(status.gateway);
        EXPECT_FALSE(status.signal);
    }
}

TEST_F(Asus, RouterModeIsIdleAndRefusesToJoin) {
    auto options = this->options();
    options.mode = "router";
    auto& asus = start(options);
    router->setVariable("wlc_ssid", "Hotel");
    router->setVariable("wlc_state", "2");
    router->setVariable("wan0_ipaddr", "10.1.2.3");
    // In router mode the status is the default one whatever the wireless client variables say, and
    // connect is refused before any change is applied.
    EXPECT_EQ(asus.repeaterStatus(), RepeaterStatus{});
    EXPECT_EQ(errorOf([&] { asus.connect("Hotel", "k", false); }), CarrowenError::asusNotInWISP());
    EXPECT_TRUE(router->applied().empty());
}

TEST_F(Asus, SurveyPollsUntilFinishedOrTwentyFiveTimes) {
    struct Case {
        int surveyPolls;
        int polls;
    };
    // The simulator finishes after surveyPolls polls; -1 never finishes, so the client gives up
    // after 25 polls and still returns what the survey found.
    const Case cases[] = {{3, 3}, {1, 1}, {-1, 25}};
    for (const auto& c : cases) {
        auto options = this->options();
        options.surveyPolls = c.surveyPolls;
        auto& asus = start(options);
        router->addAccessPoint({"5G", "Hotel", "WPA2-Personal", "AES", -50, "k"});
        sleeps.clear();
        auto networks = asus.scan();
        EXPECT_EQ(networks, (std::vector<ScannedNetwork>{{"Hotel", true, -50, false}}));
        int polls = 0;
        for (const auto& request : router->received()) {
            // Counts the requests that ask for wlc_scan_state, which are the survey polls.
            polls += request.body.find("wlc_scan_state") != std::string::npos;
        }
        EXPECT_EQ(polls, c.polls) << c.surveyPolls;
        // Each poll is preceded by a one-second wait, so there are as many waits as polls.
        EXPECT_EQ(sleeps, std::vector<double>(static_cast<std::size_t>(c.polls), 1.0))
            << "one wait before the first poll, one between polls";
        EXPECT_EQ(services(), (std::vector<std::string>{"restart_wlcscan"}));
    }
}

TEST(AsusAnswer, ForgivesAByteOrderMarkAndStrayCommasOnly) {
    struct Case {
        std::string body;
        const char* read; // nothing: still refused
    };
    // A leading byte order mark is dropped, and commas before a closing bracket or brace, doubled,
    // or right after an opening one are removed; commas inside strings stay, even after an escaped
    // quote; a missing value, a missing colon, a lone comma and a byte order mark inside the
    // document still fail.
    const Case cases[] = {
        {"\xEF\xBB\xBF{\"a\":1}", R"({"a":1})"},
        {R"({"a":[1,2,],"b":{"c":"x",},})", R"({"a":[1,2],"b":{"c":"x"}})"},
        {R"({,"a":1,,"b":[,1,,2]})", R"({"a":1,"b":[1,2]})"},
        {R"({"a":"1,}",})", R"({"a":"1,}"})"},
        {R"({"a":"q\",]",})", R"({"a":"q\",]"})"},
        {"\xEF\xBB\xBF[ 1 , ]", "[1]"},
        {R"({"a":})", nullptr},
        {R"({"a" 1})", nullptr},
        {",", nullptr},
        {"{\"a\":\xEF\xBB\xBF"
         "1}",
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        if (c.read) {
            EXPECT_EQ(AsusAnswer::parse(c.body).serialized(), c.read);
        } else {
            EXPECT_THROW(AsusAnswer::parse(c.body), JSONParseError);
        }
    }
}

TEST_F(Asus, FirmwareQuirksAreReadAsTheUserExpects) {
    struct Case {
        const char* name;
        bool sloppyJSON;
        int surveyFinishedState;
    };
    // The simulator can send a byte order mark and stray commas, and can mark a finished survey
    // with state 5 or with state 3; the client has to read both.
    const Case cases[] = {{"byte-order mark and stray commas", true, 5},
                          {"older firmware's finished survey", false, 3},
                          {"both", true, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto options = this->options();
        options.sloppyJSON = c.sloppyJSON;
        options.surveyFinishedState = c.surveyFinishedState;
        options.surveyPolls = 2;
        auto& asus = start(options);
        router->addAccessPoint({"5G", "Hotel", "WPA2-Personal", "AES", -50, "k"});
        router->setVariable("wlc_ssid", "Hotel");
        router->setVariable("wlc_state", "2");
        router->setVariable("link_internet", "2");

        EXPECT_NO_THROW(asus.login());
        EXPECT_EQ(asus.repeaterStatus().state, State::online);
        EXPECT_EQ(asus.scan(), (std::vector<ScannedNetwork>{{"Hotel", true, -50, false}}));
        int polls = 0;
        for (const auto& request : router->received()) {
            polls += request.body.find("wlc_scan_state") != std::string::npos;
        }
        EXPECT_EQ(polls, 2) << "the survey ends when the router says it has finished";
    }
}

TEST_F(Asus, DuplicateNamesKeepTheStrictlyStrongest) {
    struct Case {
        Point first;
        Point second;
        int signal;
        const char* unit;
    };
    // With duplicate names the strictly stronger entry wins (-50 beats -60, so the 5G unit 1); on
    // a tie the first one seen is kept, so the 2.4G unit 0 is the one joined.
    const Case cases[] = {
        {{"2.4G", "Hotel", "WPA2-Personal", "AES", -60, "k"},
         {"5G", "Hotel", "WPA2-Personal", "AES", -50, "k"},
         -50,
         "1"},
        {{"2.4G", "Hotel", "WPA2-Personal", "AES", -50, "k"},
         {"5G", "Hotel", "WPA2-Personal", "AES", -50, "k"},
         -50,
         "0"},
    };
    for (const auto& c : cases) {
        auto& asus = start();
        router->addAccessPoint(c.first);
        router->addAccessPoint(c.second);
        // A name containing a stray '%' has to appear as sent, and the open network has to be
        // listed as unencrypted.
        router->addAccessPoint({"6G", "Caf\xC3\xA9 50%", "Open System", "NONE", -70, ""});
        auto networks = asus.scan();
        ASSERT_EQ(networks.size(), 2u);
        auto hotel = std::find_if(networks.begin(), networks.end(),
                                  [](const auto& n) { return n.ssid == "Hotel"; });
        ASSERT_NE(hotel, networks.end());
        EXPECT_EQ(hotel->signal, c.signal);
        EXPECT_TRUE(std::any_of(networks.begin(), networks.end(), [](const auto& n) {
            return n.ssid == "Caf\xC3\xA9 50%" && !n.encrypted;
        }));
        asus.connect("Hotel", "k", false);
        ASSERT_FALSE(router->applied().empty());
        EXPECT_EQ(field(router->applied().back(), "wlc_band"), c.unit);
    }
}

TEST_F(Asus, PasswordNeededBeforeAnythingChanges) {
    auto& asus = start();
    router->addAccessPoint({"5G", "Hotel", "WPA2-Personal", "AES", -50, "k"});
    // For an encrypted network, a missing key and an empty key are both refused with
    // passwordNeeded.
    for (const std::optional<std::string>& key :
         {std::optional<std::string>(), std::optional<std::string>("")}) {
        EXPECT_EQ(errorOf([&] { asus.connect("Hotel", key, false); }),
                  CarrowenError::passwordNeeded("Hotel"));
    }
    // The client surveyed once to learn the network's security, but applied no change.
    EXPECT_EQ(services(), (std::vector<std::string>{"restart_wlcscan"}))
        << "the survey ran once, no change was applied";
    // A name the survey did not list is rejected without any change.
    EXPECT_EQ(errorOf([&] { asus.connect("Elsewhere", "k", true); }),
              CarrowenError::connectRejected("Elsewhere", "the router doesn't see this network"));
}

TEST_F(Asus, ConnectCutOffByTheRestartSucceedsAndTheRouterComesBack) {
    struct Case {
        const char* key;
        State state;
    };
    const Case cases[] = {{"hotel-key", State::online}, {"wrong-key", State::failed}};
    for (const auto& c : cases) {
        auto& asus = start();
        // A name with quotes and a semicolon has to reach the router exactly as given, inside the
        // JSON payload.
        router->addAccessPoint(
            {"5G", "Hotel \"Aurora\"; reboot", "WPA2-Personal", "AES", -50, "hotel-key"});
        asus.scan();
        // The change is applied with a reboot that cuts the connection; connect still succeeds,
        // and the client is left signed out.
        EXPECT_NO_THROW(asus.connect("Hotel \"Aurora\"; reboot", c.key, false));
        EXPECT_FALSE(asus.isSignedIn());

        const JSONValue change = router->applied().back();
        EXPECT_EQ(field(change, "action_mode"), "apply");
        EXPECT_EQ(field(change, "rc_service"), "reboot");
        EXPECT_EQ(field(change, "wlc_band"), "1");
        EXPECT_EQ(field(change, "wlc_ssid"), "Hotel \"Aurora\"; reboot");
        EXPECT_EQ(field(change, "wlc_auth_mode"), "psk2");
        EXPECT_EQ(field(change, "wlc_crypto"), "aes");
        EXPECT_EQ(field(change, "wlc_wpa_psk"), c.key);
        EXPECT_EQ(field(change, "wlc_wep"), "0");
        // An empty wlc_ap_mac means the join is not tied to one access point.
        EXPECT_EQ(field(change, "wlc_ap_mac"), "");

        EXPECT_FALSE(asus.isReachable(2));
        // During the reboot, errors name the address the client uses, which is loopback here.
        EXPECT_EQ(errorOf([&] { asus.repeaterStatus(); }),
                  CarrowenError::routerUnreachable("127.0.0.1"));

        // 61 seconds takes the simulator's clock past the 60-second reboot.
        routerTime = routerTime + 61;
        EXPECT_TRUE(asus.isReachable(2));
        // The first status after the reboot is connecting; the next shows whether the key worked
        // (online) or not (failed).
        EXPECT_EQ(asus.repeaterStatus().state, State::connecting);
        auto status = asus.repeaterStatus();
        EXPECT_EQ(status.state, c.state) << c.key;
        EXPECT_EQ(status.ssid, "Hotel \"Aurora\"; reboot");
    }
}

TEST_F(Asus, OpenNetworkIsJoinedWithoutAKey) {
    auto& asus = start();
    router->addAccessPoint({"2.4G", "Campsite", "Open System", "NONE", -70, ""});
    // For an open network the given key is ignored: the auth is open, crypto and key are empty,
    // and the 2.4G band gives unit 0.
    asus.connect("Campsite", "ignored", false);
    const JSONValue change = router->applied().back();
    EXPECT_EQ(field(change, "wlc_auth_mode"), "open");
    EXPECT_EQ(field(change, "wlc_crypto"), "");
    EXPECT_EQ(field(change, "wlc_wpa_psk"), "");
    EXPECT_EQ(field(change, "wlc_band"), "0");
}

TEST_F(Asus, RequestsCarryTheFixedHeadersAndAnEncodedBody) {
    tools::LoopbackServer server;
    std::vector<httplib::Request> requests;
    // Records every request; login gets a token and anything else a minimal device map, so both
    // reachability and login succeed.
    auto record = [&](const httplib::Request& request, httplib::Response& response) {
        requests.push_back(request);
        response.set_content(request.path == "/login.cgi" ? R"({"asus_token":"t1"})"
                                                          : "<devicemap><httpd_info/></devicemap>",
                             "text/plain");
    };
    server.http().Post(".*", record);
    server.http().Get(".*", record);
    server.start();
    auto asus = makeClient(server.baseURL(), "p@ss:w/rd");
    // isReachable makes a GET of /httpd_check.xml with no body; login then makes the second
    // request.
    EXPECT_TRUE(asus->isReachable(2));
    asus->login();
    server.stop();

    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].path, "/httpd_check.xml");
    EXPECT_EQ(requests[0].get_header_value("User-Agent"), "asusrouter-Android-DUTUtil-1.0.0.245");
    EXPECT_TRUE(requests[0].body.empty());
    EXPECT_EQ(requests[1].get_header_value("Content-Type"), "text/plain; charset=utf-8");
    EXPECT_EQ(requests[1].get_header_value("User-Agent"), "asusrouter-Android-DUTUtil-1.0.0.245");
    // The login itself carries no cookie, since there is no token yet.
    EXPECT_FALSE(requests[1].has_header("Cookie"));
    // "admin:p@ss:w/rd" in Base64, then the body encoding.
    EXPECT_EQ(requests[1].body, "login_authorization%3DYWRtaW46cEBzczp3L3Jk");
}
