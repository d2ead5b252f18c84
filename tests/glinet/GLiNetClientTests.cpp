// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/glinet/GLiNetFixture.h"

#include "core/concurrency/Cancellation.h"

#include <stop_token>
#include <thread>

using namespace carrowen;
using namespace carrowen::testing;
using Kind = CarrowenError::Kind;

namespace {
using GLiNetSignIn = GLiNetFixture;
using GLiNetCalls = GLiNetFixture;
using GLiNetFaults = GLiNetFixture;

std::vector<std::int64_t> ids(const std::vector<tools::GLiNetSimulator::Received>& requests) {
    std::vector<std::int64_t> out;
    for (const auto& request : requests) {
        out.push_back(request.id.asInt().value_or(-1));
    }
    return out;
}
} // namespace

// A fresh client signs in on its first call: challenge, then login, then the call itself. Ids run
// 1 to 4 across all four requests, and only one challenge and one login appear, so the second call
// reuses the session.
TEST_F(GLiNetSignIn, RequestIDsCountFromOneAndTheTokenIsReused) {
    auto client = makeClient();
    client->repeaterStatus();
    client->repeaterStatus();

    const auto requests = router->requests();
    EXPECT_EQ(ids(requests), (std::vector<std::int64_t>{1, 2, 3, 4}));
    EXPECT_EQ(received(), (std::vector<std::string>{"challenge", "login", "repeater.get_status",
                                                    "repeater.get_status"}));
    // Ids go out as integers, never as 1.0.
    ASSERT_NE(requests[0].id.ifNumber(), nullptr);
    // The challenge carries only the username. The password never travels in plain form.
    EXPECT_EQ(requests[0].params, JSONValue::object({{"username", "root"}}));
    // The call carries the token the login granted and no fourth element.
    const auto* call = requests[2].params.asArray();
    ASSERT_NE(call, nullptr);
    ASSERT_EQ(call->size(), 3u);
    EXPECT_FALSE((*call)[0].ifString()->empty());
    // Both calls send identical params, so the same token from the single login is reused.
    EXPECT_EQ(requests[3].params, requests[2].params);
}

// Each case gives the challenge's crypt scheme, how its alg field is encoded (number, text or
// absent) and its hash-method. signsIn says whether login with the right password should succeed.
TEST_F(GLiNetSignIn, FollowsTheAnnouncedCryptSchemeAndHashMethod) {
    using Alg = Router::Challenge::AlgForm;
    struct Case {
        int scheme;
        Alg alg;
        std::string hashMethod;
        bool signsIn;
    };
    // The `{6, absent, "md5", false}` row mismatches on purpose. With alg absent the client
    // assumes MD5-crypt (as the `{1, absent}` row shows), while the router hashes with scheme 6.
    // The two digests differ, so even the right password reads as wrongRouterPassword.
    const Case cases[] = {
        {1, Alg::number, "md5", true},    {5, Alg::number, "sha256", true},
        {6, Alg::number, "", true},       // no hash-method: MD5 digest
        {6, Alg::text, "sha512", true},   // "6" as text counts as 6
        {5, Alg::text, "SHA256", true},   // method names in capitals
        {1, Alg::absent, "SHA512", true}, // no alg: MD5-crypt
        {6, Alg::absent, "md5", false},   // no alg, but the router keeps SHA-512-crypt
        {5, Alg::number, "md5", true},
    };
    for (const Case& c : cases) {
        // The loop reuses one test body, so the trace names the failing case.
        SCOPED_TRACE("scheme " + std::to_string(c.scheme) + " method '" + c.hashMethod + "'");
        // startRouter stops the previous simulator and starts a new one with this challenge, so
        // every case sees only its own scheme.
        startRouter({c.scheme, "rK2$Xw9q", c.alg, c.hashMethod});
        auto client = makeClient();
        if (c.signsIn) {
            EXPECT_NO_THROW(client->login());
            // A real call after login shows that the granted session works, not just that login
            // returned.
            EXPECT_NO_THROW(client->repeaterStatus());
        } else {
            EXPECT_EQ(errorOf([&] { client->login(); }).kind(), Kind::wrongRouterPassword);
        }
    }
}

TEST_F(GLiNetSignIn, RefusedSignInsAndMalformedChallenges) {
    EXPECT_EQ(errorOf([&] { makeClient("not-the-password")->login(); }),
              CarrowenError::wrongRouterPassword());

    // A login answer whose sid is empty counts as a refused password, not a session.
    router->answerNextWithResult("login", JSONValue::object({{"sid", ""}}));
    EXPECT_EQ(errorOf([&] { makeClient()->login(); }), CarrowenError::wrongRouterPassword());

    // A challenge with a salt but no nonce cannot be answered and is reported as a bad response.
    router->answerNextWithResult("challenge", JSONValue::object({{"salt", "abc"}}));
    EXPECT_EQ(errorOf([&] { makeClient()->login(); }),
              CarrowenError::badResponse("challenge without salt or nonce"));

    // sha1 is refused as a hash-method before anything else is sent: the client sent only the
    // challenge and never tried a login.
    startRouter({1, "saltsalt", Router::Challenge::AlgForm::number, "sha1"});
    EXPECT_EQ(errorOf([&] { makeClient()->login(); }),
              CarrowenError::badResponse("hash-method sha1 not supported"));
    EXPECT_EQ(received(), std::vector<std::string>{"challenge"});

    // The error text follows the current app language. The same failure now carries the Italian
    // wording.
    AppLanguages::setCurrent(AppLanguage::italian);
    EXPECT_EQ(errorOf([&] { makeClient()->login(); }),
              CarrowenError::badResponse("hash-method sha1 non supportato"));
}

// After one status call (ids 1 to 3), the router forgets all sessions. The next call is rejected,
// signs in again and repeats once, so ids continue 4, 5, 6, 7.
TEST_F(GLiNetSignIn, AnExpiredTokenIsRenewedOnceWithinTheCall) {
    auto client = makeClient();
    client->repeaterStatus();
    router->expireSessions();
    router->clearRequests();

    EXPECT_NO_THROW(client->repeaterStatus());
    EXPECT_EQ(received(), (std::vector<std::string>{"repeater.get_status", "challenge", "login",
                                                    "repeater.get_status"}));
    const auto requests = router->requests();
    EXPECT_NE(requests[0].params, requests[3].params) << "the repeat carries the new token";
    EXPECT_EQ(ids(requests), (std::vector<std::int64_t>{4, 5, 6, 7}));
}

// When every session is rejected, the client renews its sign-in once and then gives up. It reports
// the router's own error, -32000 "Access denied", and never tries a third login.
TEST_F(GLiNetSignIn, ASecondRejectionOfTheTokenFailsTheCallAsARouterError) {
    router->setRejectAllSessions(true);
    auto client = makeClient();
    EXPECT_EQ(errorOf([&] { client->repeaterStatus(); }),
              CarrowenError::rpc(-32000, "Access denied"));
    EXPECT_EQ(received(), (std::vector<std::string>{"challenge", "login", "repeater.get_status",
                                                    "challenge", "login", "repeater.get_status"}));
}

// Five wrong passwords each read as wrongRouterPassword, and the sixth attempt is answered as
// locked. A new client with the right password is told the same through an ordinary call, so the
// lock surfaces outside login too.
TEST_F(GLiNetSignIn, LockedSignInIsReportedInAndOutOfLogin) {
    // Repeated wrong passwords lock the router; then even the right one is refused.
    auto intruder = makeClient("guess");
    for (int attempt = 0; attempt < 5; ++attempt) {
        EXPECT_EQ(errorOf([&] { intruder->login(); }).kind(), Kind::wrongRouterPassword);
    }
    EXPECT_EQ(errorOf([&] { intruder->login(); }), CarrowenError::routerLocked());
    EXPECT_EQ(errorOf([&] { makeClient()->repeaterStatus(); }), CarrowenError::routerLocked());

    router->unlock();
    auto client = makeClient();
    client->login();
    // Throttling answers map to routerLocked even with differing codes and wording: -32002 "TOO
    // MANY requests" and 5 "Please retry, Frequent calls" give the same error.
    router->answerNextWithError(
        "repeater.scan", JSONValue::object({{"code", -32002}, {"message", "TOO MANY requests"}}));
    EXPECT_EQ(errorOf([&] { client->scan(); }), CarrowenError::routerLocked());
    router->answerNextWithError(
        "repeater.scan",
        JSONValue::object({{"code", 5}, {"message", "Please retry, Frequent calls"}}));
    EXPECT_EQ(errorOf([&] { client->scan(); }), CarrowenError::routerLocked());
}

// Odd error shapes are read leniently. A bare string or an array becomes code 0 with "unknown
// error". A code given as the text "7" becomes 7. A missing code becomes 0, and a missing message
// becomes "unknown error".
TEST_F(GLiNetCalls, RouterErrorsBecomeRPCErrors) {
    struct Case {
        JSONValue error;
        CarrowenError expected;
    };
    const Case cases[] = {
        {"boom", CarrowenError::rpc(0, "unknown error")},
        {JSONValue::object({{"code", -32602}, {"message", "Invalid Params"}}),
         CarrowenError::rpc(-32602, "Invalid Params")},
        {JSONValue::object({{"code", "7"}}), CarrowenError::rpc(7, "unknown error")},
        {JSONValue::object({{"message", "Bad thing"}}), CarrowenError::rpc(0, "Bad thing")},
        {JSONValue::array({1, 2}), CarrowenError::rpc(0, "unknown error")},
    };
    // One sign-in serves every case, so each injected error hits the call itself, not the login.
    auto client = makeClient();
    client->login();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error.serialized());
        router->answerNextWithError("repeater.get_saved_ap_list", c.error);
        EXPECT_EQ(errorOf([&] { client->savedNetworks(); }), c.expected);
    }
    // A null error member is no error.
    router->answerNextWithError("repeater.get_saved_ap_list", nullptr);
    EXPECT_TRUE(client->savedNetworks().empty());
}

TEST_F(GLiNetCalls, ReadsStatusScanAndSavedNetworks) {
    router->addNetwork({"Hotel Ponte", std::string("canal-view-42"), -48});
    router->addNetwork({"Piazza Free WiFi", std::nullopt, -71});
    router->setSavedNetworks({{"Hotel Ponte", "canal-view-42"}, {"Office", std::nullopt}});
    router->setConnected("Hotel Ponte");
    auto client = makeClient();

    const RepeaterStatus status = client->repeaterStatus();
    EXPECT_EQ(status.state, RepeaterStatus::State::connected);
    EXPECT_EQ(status.ssid, "Hotel Ponte");
    EXPECT_EQ(status.ipAddress, "10.71.4.23");

    // Scanning is sent with all_band true, as the params check below confirms.
    EXPECT_EQ(client->scan(),
              (std::vector<ScannedNetwork>{{"Hotel Ponte", true, -48, true},
                                           {"Piazza Free WiFi", false, -71, false}}));
    EXPECT_EQ(router->paramsOf("repeater.scan"),
              std::vector<JSONValue>{JSONValue::object({{"all_band", true}})});

    EXPECT_EQ(client->savedNetworks(), (std::vector<SavedNetwork>{{"Hotel Ponte", "canal-view-42"},
                                                                  {"Office", std::nullopt}}));
    // Removal sends only the ssid, and the re-read list no longer has "Office".
    client->removeSaved("Office");
    EXPECT_EQ(router->paramsOf("repeater.remove_saved_ap"),
              std::vector<JSONValue>{JSONValue::object({{"ssid", "Office"}})});
    EXPECT_EQ(client->savedNetworks(),
              (std::vector<SavedNetwork>{{"Hotel Ponte", "canal-view-42"}}));
}

// A result with no "res" member, or a "res" that is not an array, gives an empty list instead of
// an error.
TEST_F(GLiNetCalls, OddListsAreReadLeniently) {
    auto client = makeClient();
    router->answerNextWithResult("repeater.scan", JSONValue::object({{"count", 0}}));
    EXPECT_TRUE(client->scan().empty());
    router->answerNextWithResult("repeater.scan", JSONValue::object({{"res", "none"}}));
    EXPECT_TRUE(client->scan().empty());
    // Entries that are not objects, or whose ssid is empty, are dropped.
    router->answerNextWithResult(
        "repeater.scan",
        JSONValue::object({{"res", JSONValue::array({"junk", JSONValue::object({{"ssid", ""}}),
                                                     JSONValue::object({{"ssid", "Bar"}})})}}));
    // Only "Bar" survives. With no signal field it reads -100.
    EXPECT_EQ(client->scan(), (std::vector<ScannedNetwork>{{"Bar", true, -100, false}}));

    // Saved-list cases, traced entry by entry. Numeric ssid 123 becomes "123" and keeps key "k1".
    // The empty ssid is dropped. The empty key on "Open" becomes no password. The entry with no
    // ssid is dropped, and so is the bare string. Numeric key 42 becomes "42".
    router->answerNextWithResult(
        "repeater.get_saved_ap_list",
        JSONValue::object({{"res", JSONValue::array({
                                       JSONValue::object({{"ssid", 123}, {"key", "k1"}}),
                                       JSONValue::object({{"ssid", ""}, {"key", "k2"}}),
                                       JSONValue::object({{"ssid", "Open"}, {"key", ""}}),
                                       JSONValue::object({{"key", "k3"}}),
                                       "Loose",
                                       JSONValue::object({{"ssid", "Num"}, {"key", 42}}),
                                   })}}));
    EXPECT_EQ(client->savedNetworks(),
              (std::vector<SavedNetwork>{{"123", "k1"}, {"Open", std::nullopt}, {"Num", "42"}}));
    // A null result means no saved networks.
    router->answerNextWithResult("repeater.get_saved_ap_list", nullptr);
    EXPECT_TRUE(client->savedNetworks().empty());
}

TEST_F(GLiNetCalls, ConnectDescribesTheNetworkAndTheClonedMAC) {
    struct Case {
        std::optional<std::string> key;
        bool manual;
        std::optional<std::string> mac;
        JSONValue expected;
    };
    // base is the smallest connect order: ssid, remember, manual and dhcp, with no key and no MAC.
    auto base = [](bool manual) {
        return JSONValue::object(
            {{"ssid", "Café Wi-Fi"}, {"remember", true}, {"manual", manual}, {"protocol", "dhcp"}});
    };
    // with adds or replaces one member on a copy, so cases can stack extra members on base.
    auto with = [](JSONValue object, const std::string& key, JSONValue value) {
        (*object.mutableObject())[key] = std::move(value);
        return object;
    };
    // Every accepted MAC form is sent as this one object, uppercase and colon-separated.
    const JSONValue cloned =
        JSONValue::object({{"mode", "manual"}, {"macaddr", "3C:22:FB:01:AB:9E"}});
    // A missing or empty key sends no "key" member. "not a mac" sends no "macaddr" member. The
    // dashed lowercase form and the dotted form both become 3C:22:FB:01:AB:9E.
    const Case cases[] = {
        {std::nullopt, false, "3c-22-fb-01-ab-9e", with(base(false), "macaddr", cloned)},
        {"", false, std::nullopt, base(false)},
        {"s3cret-pass", true, "not a mac", with(base(true), "key", "s3cret-pass")},
        {"s3cret-pass", false, "3c22.fb01.ab9e",
         with(with(base(false), "key", "s3cret-pass"), "macaddr", cloned)},
    };
    auto client = makeClient();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected.serialized());
        client->connect("Café Wi-Fi", c.key, c.manual, c.mac);
        EXPECT_EQ(router->lastConnect(), c.expected);
    }
    // The driver's three-argument connect sends no MAC.
    client->connect("Café Wi-Fi", std::nullopt, false);
    EXPECT_EQ(router->lastConnect(), base(false));
}

// A refused connect names the network. The reason is the router's message, or "code -7" (Italian
// "codice -7") when the router gives none.
TEST_F(GLiNetCalls, ARejectedConnectNamesTheNetworkAndTheReason) {
    auto client = makeClient();
    router->rejectConnects(-7, "band not supported");
    EXPECT_EQ(errorOf([&] { client->connect("Lobby", "pw-12345", false); }),
              CarrowenError::connectRejected("Lobby", "band not supported"));
    router->rejectConnects(-7, std::nullopt);
    EXPECT_EQ(errorOf([&] { client->connect("Lobby", "pw-12345", false); }),
              CarrowenError::connectRejected("Lobby", "code -7"));
    AppLanguages::setCurrent(AppLanguage::italian);
    EXPECT_EQ(errorOf([&] { client->connect("Lobby", "pw-12345", false); }),
              CarrowenError::connectRejected("Lobby", "codice -7"));

    // err_code 0 in an ordinary result is success. A nonzero err_code, even as the text "-2", is a
    // rejection.
    router->answerNextWithResult("repeater.connect", JSONValue::object({{"err_code", 0}}));
    EXPECT_NO_THROW(client->connect("Lobby", "pw-12345", false));
    router->answerNextWithResult("repeater.connect", JSONValue::object({{"err_code", "-2"}}));
    EXPECT_EQ(errorOf([&] { client->connect("Lobby", "pw-12345", false); }).kind(),
              Kind::connectRejected);
}

// Each fault is reported as a bad response naming the HTTP status. A non-JSON page is quoted, cut
// to its first 120 bytes.
TEST_F(GLiNetFaults, HTTPFailuresAreBadResponsesNamingTheStatus) {
    struct Case {
        Router::Fault fault;
        CarrowenError expected;
    };
    const Case cases[] = {
        {Router::Fault::unauthorized, CarrowenError::badResponse("HTTP 401")},
        {Router::Fault::serverError, CarrowenError::badResponse("HTTP 500")},
        // The page is longer than 120 bytes: only its start is quoted.
        {Router::Fault::notJSON,
         CarrowenError::badResponse("<!DOCTYPE html><html><head><title>GL.iNet Admin Panel"
                                    "</title></head><body><p>The admin service is starting. "
                                    "This page wi")},
    };
    auto client = makeClient();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected.text());
        router->setFault(c.fault);
        EXPECT_EQ(errorOf([&] { client->login(); }), c.expected);
        // The same faults also make the reachability probe fail, and clearing them makes it pass
        // again.
        EXPECT_FALSE(client->isReachable(2));
    }
    router->setFault(Router::Fault::none);
    EXPECT_TRUE(client->isReachable(2));
}

// A reachability probe sends just one challenge: no login and no call.
TEST_F(GLiNetFaults, AStoppedOrSlowRouterIsUnreachable) {
    auto client = makeClient();
    EXPECT_TRUE(client->isReachable(2));
    EXPECT_EQ(router->requests().size(), 1u);
    EXPECT_EQ(received(), std::vector<std::string>{"challenge"});

    router->setFault(Router::Fault::slow, 2);
    // A router that delays its answer by 2 fails a probe limited to 0.3.
    EXPECT_FALSE(client->isReachable(0.3));
    router->setFault(Router::Fault::none);

    router->stop();
    EXPECT_FALSE(client->isReachable(1));
    // Once the router is stopped, calls report it as unreachable, naming the host 127.0.0.1.
    EXPECT_EQ(errorOf([&] { client->repeaterStatus(); }),
              CarrowenError::routerUnreachable("127.0.0.1"));
}

// The router delays each answer by 5, and stop is requested after 150 ms. The waiting status call
// must end as cancelled rather than wait for the answer.
TEST_F(GLiNetFaults, CancellationEndsAWaitingCallAsCancelled) {
    auto client = makeClient();
    client->login();
    router->setFault(Router::Fault::slow, 5);

    std::stop_source stop;
    std::jthread canceller([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        stop.request_stop();
    });
    CancellationScope scope(stop.get_token());
    EXPECT_EQ(errorOf([&] { client->repeaterStatus(); }), CarrowenError::cancelled());
}

// One thread's status call occupies the client while the router is slow. Three arrived requests
// (challenge, login, status) show that the call is already on the wire before the scan starts.
TEST_F(GLiNetFaults, ACallWaitingForAnotherCanBeCancelled) {
    auto client = makeClient();
    client->login();
    router->setFault(Router::Fault::slow, 1.5);
    std::jthread busy([&] { client->repeaterStatus(); });
    while (router->requestsArrived() < 3) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::stop_source stop;
    CancellationScope scope(stop.get_token());
    std::jthread canceller([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        stop.request_stop();
    });
    // The scan, waiting behind the busy call, is cancelled after 100 ms.
    EXPECT_EQ(errorOf([&] { client->scan(); }), CarrowenError::cancelled());
    // The cancelled call never reached the router: it was still waiting for its turn.
    EXPECT_EQ(router->paramsOf("repeater.scan").size(), 0u);
}

// Four threads each make five status calls. One shared sign-in plus 20 calls gives exactly ids 1
// to 22, each once, and a single login.
TEST_F(GLiNetCalls, ConcurrentCallsShareOneSignInAndNeverInterleave) {
    auto client = makeClient();
    constexpr int threads = 4;
    constexpr int callsEach = 5;
    {
        std::vector<std::jthread> workers;
        for (int t = 0; t < threads; ++t) {
            workers.emplace_back([&] {
                for (int i = 0; i < callsEach; ++i) {
                    client->repeaterStatus();
                }
            });
        }
    }
    auto seen = ids(router->requests());
    std::sort(seen.begin(), seen.end());
    std::vector<std::int64_t> expected;
    for (int id = 1; id <= 2 + threads * callsEach; ++id) {
        expected.push_back(id);
    }
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(router->paramsOf("login").size(), 1u);
}

// Host text is turned into the RPC address. Blank text falls back to 192.168.8.1. A port is kept
// in the URL but left out of the display host. An https URL keeps its scheme and port, but its
// path and query give way to /rpc.
TEST(GLiNetEndpoint, HostTextBecomesTheRPCAddress) {
    struct Case {
        std::string host;
        std::string url;
        std::string display;
    };
    const Case cases[] = {
        {"  ", "http://192.168.8.1/rpc", "192.168.8.1"},
        {"10.0.0.1:8080", "http://10.0.0.1:8080/rpc", "10.0.0.1"},
        {"https://beryl.lan:8443/cgi-bin?x=1", "https://beryl.lan:8443/rpc", "beryl.lan"},
    };
    for (const Case& c : cases) {
        GLiNetClient client(c.host, "root", "pw", std::make_shared<CurlTransport>());
        EXPECT_EQ(client.endpoint().absoluteString(), c.url);
        EXPECT_EQ(GLiNetClient::endpointFor(c.host), client.endpoint());
        EXPECT_EQ(client.displayHost(), c.display);
        // These capability answers hold for every host form.
        EXPECT_TRUE(client.supportsMACClone());
        EXPECT_TRUE(client.managesSavedNetworks());
        EXPECT_FALSE(client.restartsToApply());
        EXPECT_EQ(client.handoffTimeout(), 0);
    }
}
