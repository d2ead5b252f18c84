// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/openwrt/OpenWrtFixture.h"

using namespace carrowen;
using namespace carrowen::testing;
using Forced = tools::OpenWrtSimulator::Forced;
using Received = tools::OpenWrtSimulator::Received;

namespace {

// Gives the JSON-RPC id the client sent with a request, or 0 when the id is not an integer, so the
// id tests can compare each request with its position.
std::int64_t idOf(const Received& request) {
    return request.body["id"]->asInt().value_or(0);
}

// A ubus call carries params as [session, object, method, args], so params ["…", "session",
// "login", {…}] gives "session.login".
std::string methodOf(const Received& request) {
    const JSONValue* params = request.body["params"];
    const auto* list = params ? params->asArray() : nullptr;
    // Requests with fewer than three params, such as a list with an empty array, fall back to the
    // plain top-level method text.
    if (list == nullptr || list->size() < 3) {
        return textOf(request.body["method"]);
    }
    return (*list)[1].asString().value_or("") + "." + (*list)[2].asString().value_or("");
}

} // namespace

using OpenWrtUbus = OpenWrtFixture;

// The reachability probe gets a forced 500 HTML page and reports false, yet the login and
// savedNetworks requests that follow carry ids 2, 3 and on, so the failed request still used id 1.
TEST_F(OpenWrtUbus, IdsGrowByOneAlsoAfterAFailedRequest) {
    auto& openwrt = start();
    int answered = 0;
    router->force([&](const Received&) -> std::optional<Forced> {
        // Only the first request is forced; returning nullopt from the hook lets the simulator
        // answer as usual.
        if (answered++ == 0) {
            return Forced{500, "<html>busy</html>", "text/html"};
        }
        return std::nullopt;
    });
    EXPECT_FALSE(openwrt.isReachable(2));
    openwrt.login();
    openwrt.savedNetworks();

    auto received = router->received();
    ASSERT_GE(received.size(), 3u);
    // Request i must carry id i + 1: received[0] has 1, received[1] has 2, and so on.
    for (std::size_t i = 0; i < received.size(); ++i) {
        EXPECT_EQ(idOf(received[i]), static_cast<std::int64_t>(i + 1));
    }
    // received[0] is the probe, so the login is the second request.
    EXPECT_EQ(methodOf(received[1]), "session.login");
}

// With luciOnly the simulator answers only on the LuCI path. The client's first request goes to
// /ubus with id 1, and the repeat on the LuCI path continues with id 2 rather than reusing 1.
TEST_F(OpenWrtUbus, SwitchesToTheLuCIGatewayOnceAndStaysThere) {
    auto options = this->options();
    options.luciOnly = true;
    auto& openwrt = start(options);
    EXPECT_EQ(openwrt.path(), "/ubus");

    openwrt.login();
    openwrt.savedNetworks();
    openwrt.repeaterStatus();

    auto received = router->received();
    ASSERT_GE(received.size(), 4u);
    EXPECT_EQ(received[0].path, "/ubus");
    EXPECT_EQ(idOf(received[0]), 1);
    EXPECT_EQ(received[1].path, "/cgi-bin/luci/admin/ubus");
    EXPECT_EQ(idOf(received[1]), 2);
    // Every request after the first stays on the LuCI path, so the switch is made once and then
    // kept by the client.
    for (std::size_t i = 1; i < received.size(); ++i) {
        EXPECT_EQ(received[i].path, "/cgi-bin/luci/admin/ubus") << i;
    }
    EXPECT_EQ(openwrt.path(), "/cgi-bin/luci/admin/ubus");
}

// Every request gets a 404, so the client tries /ubus and then the LuCI path once each. With that
// it has two requests in total, and then it throws badResponse carrying the status text.
TEST_F(OpenWrtUbus, SecondNotFoundIsNotRetried) {
    auto& openwrt = start();
    router->force([](const Received&) {
        return std::optional<Forced>(Forced{404, "", "text/html"});
    });
    auto error = errorOf([&] { openwrt.login(); });
    EXPECT_EQ(error.kind(), CarrowenError::Kind::badResponse);
    EXPECT_EQ(error.text(), "HTTP 404");
    EXPECT_EQ(router->received().size(), 2u);
}

// reply splits a ubus result into a status code and data. A number or numeric string in the first
// slot gives the code, and the second slot gives the data; later slots are ignored. A non-array,
// an empty array or a non-numeric first slot gives code -1, and a missing second slot gives null
// data. ["busy", {}] shows that the data is still taken when the code is -1.
TEST(OpenWrtReply, ShapesOfAResult) {
    struct Case {
        const char* result;
        std::int64_t code;
        const char* data;
    };
    const Case cases[] = {
        {R"([0, {"a": 1}])", 0, R"({"a":1})"},
        {R"([0])", 0, "null"},
        {R"([6])", 6, "null"},
        {R"(["4", {"x": true}, 9])", 4, R"({"x":true})"},
        {R"({"a": 1})", -1, "null"},
        {R"([])", -1, "null"},
        {R"(["busy", {}])", -1, "{}"},
        {"null", -1, "null"},
    };
    for (const auto& c : cases) {
        auto reply = OpenWrtClient::reply(JSONValue::parse(c.result));
        EXPECT_EQ(reply.code, c.code) << c.result;
        EXPECT_EQ(reply.data.serialized(), c.data) << c.result;
    }
}

// The login answer carries "error": null beside a valid result, and this must count as success
// rather than as a fault.
TEST_F(OpenWrtUbus, ErrorNullWithAResultIsASuccess) {
    auto& openwrt = start();
    router->force([](const Received& request) -> std::optional<Forced> {
        if (methodOf(request) != "session.login") {
            return std::nullopt;
        }
        return Forced{200,
                      R"({"jsonrpc":"2.0","id":1,"error":null,)"
                      R"("result":[0,{"ubus_rpc_session":"feedfacefeedfacefeedfacefeedface"}]})"};
    });
    EXPECT_NO_THROW(openwrt.login());
}

// The 200 x's push the page past 120 characters, so the check proves the error text is the body
// cut to its first 120 characters.
TEST_F(OpenWrtUbus, HTMLPageWithStatus200IsABadResponse) {
    auto& openwrt = start();
    std::string page = "<!DOCTYPE html><html><head><title>LuCI - Lua Configuration Interface"
                       "</title></head><body>" +
                       std::string(200, 'x') + "</body></html>";
    router->force([&](const Received&) {
        return std::optional<Forced>(Forced{200, page, "text/html"});
    });
    auto error = errorOf([&] { openwrt.login(); });
    EXPECT_EQ(error.kind(), CarrowenError::Kind::badResponse);
    EXPECT_EQ(error.text(), page.substr(0, 120));
}

TEST_F(OpenWrtUbus, LoginFailures) {
    struct Case {
        const char* name;
        // The std::nullopt case leaves the simulator's own login answer in place, which with the
        // wrong password is status 6.
        std::optional<std::string> answer; // nothing: the simulator's own
        std::string password;
        CarrowenError expected;
    };
    const Case cases[] = {
        {"wrong password", std::nullopt, "guess", CarrowenError::wrongRouterPassword()},
        {"empty token", R"({"jsonrpc":"2.0","id":1,"result":[0,{"ubus_rpc_session":""}]})",
         adminPassword, CarrowenError::wrongRouterPassword()},
        {"status 6", R"({"jsonrpc":"2.0","id":1,"result":[6]})", adminPassword,
         CarrowenError::wrongRouterPassword()},
        {"other fault", R"({"jsonrpc":"2.0","id":1,"error":{"code":-32601}})", adminPassword,
         CarrowenError::rpc(-32601, "login ubus")},
    };
    start();
    for (const auto& c : cases) {
        // c is captured by reference, and the hook is replaced on each pass before that case's
        // client is built.
        router->force([&](const Received&) -> std::optional<Forced> {
            if (!c.answer) {
                return std::nullopt;
            }
            return Forced{200, *c.answer};
        });
        // Each case builds its own client with the case's password; the fixture's client from
        // start is not used here.
        auto openwrt = makeClient(c.password);
        EXPECT_EQ(errorOf([&] { openwrt->login(); }), c.expected) << c.name;
    }
}

// After the sessions expire, the first uci.get is refused. The client then signs in once more and
// repeats the uci.get, so the calls are login, uci.get, login, uci.get.
TEST_F(OpenWrtUbus, ExpiredTokenSignsInAgainOnce) {
    auto& openwrt = start();
    openwrt.login();
    router->expireSessions();
    EXPECT_NO_THROW(openwrt.savedNetworks());

    auto names = calls();
    EXPECT_EQ(std::count(names.begin(), names.end(), "session.login"), 2);
    EXPECT_EQ(names[1], "uci.get");
    EXPECT_EQ(names[2], "session.login");
    EXPECT_EQ(names[3], "uci.get");
}

// Every call except the login is refused with -32002. The exact call list shows that only one new
// login and one retry happen before the error is raised.
TEST_F(OpenWrtUbus, DeniedAgainAfterTheNewLoginGivesTheAccessDeniedText) {
    auto& openwrt = start();
    router->force([](const Received& request) -> std::optional<Forced> {
        if (methodOf(request) == "session.login") {
            return std::nullopt;
        }
        return Forced{
            200, R"({"jsonrpc":"2.0","id":0,"error":{"code":-32002,"message":"Access denied"}})"};
    });
    auto error = errorOf([&] { openwrt.savedNetworks(); });
    EXPECT_EQ(error, CarrowenError::rpc(-32002, "accesso negato a uci: serve l'utente root"));
    auto names = calls();
    EXPECT_EQ(names,
              (std::vector<std::string>{"session.login", "uci.get", "session.login", "uci.get"}));
}

// The same code -32000 reads as a missing LuCI only on the luci-rpc object; other objects or codes
// get the generic ubus text. The text follows the language set for each case.
TEST_F(OpenWrtUbus, FaultsAreNamedByObjectAndLanguage) {
    struct Case {
        int code;
        const char* object;
        AppLanguage language;
        const char* message;
    };
    const Case cases[] = {
        {-32000, "luci-rpc", AppLanguage::english,
         "LuCI is missing on the router (object luci-rpc)"},
        {-32000, "luci-rpc", AppLanguage::italian, "manca LuCI sul router (oggetto luci-rpc)"},
        {-32000, "uci", AppLanguage::english, "ubus error on uci"},
        {-32601, "uci", AppLanguage::italian, "errore ubus su uci"},
        {-32603, "luci-rpc", AppLanguage::english, "ubus error on luci-rpc"},
    };
    start();
    for (const auto& c : cases) {
        AppLanguages::setCurrent(c.language);
        router->force([&](const Received& request) -> std::optional<Forced> {
            // rfind with position 0 is a starts-with test, so only calls on the case's object get
            // the forced error; the others reach the simulator.
            if (methodOf(request).rfind(std::string(c.object) + ".", 0) != 0) {
                return std::nullopt;
            }
            return Forced{200, R"({"jsonrpc":"2.0","id":0,"error":{"code":)" +
                                   std::to_string(c.code) + "}}"};
        });
        // The status falls back to the wireless devices: no runtime file was written yet.
        auto error = errorOf([&] { client->repeaterStatus(); });
        EXPECT_EQ(error, CarrowenError::rpc(c.code, c.message)) << c.object << " " << c.code;
    }
    // The message given to rpc must also appear inside errorDescription, checked here in English.
    AppLanguages::setCurrent(AppLanguage::english);
    auto error = CarrowenError::rpc(-32000, "LuCI is missing on the router (object luci-rpc)");
    EXPECT_NE(error.errorDescription().find("LuCI is missing on the router (object luci-rpc)"),
              std::string::npos);
}

// Any JSON-RPC answer, even a refusal, proves the gateway. A non-JSON 502 or a stopped router does
// not, and after the stop a login throws routerUnreachable naming the host.
TEST_F(OpenWrtUbus, ReachabilityNeverFails) {
    auto& openwrt = start();
    EXPECT_TRUE(openwrt.isReachable(2));

    router->force([](const Received&) {
        return std::optional<Forced>(
            Forced{200, R"({"jsonrpc":"2.0","id":1,"error":{"code":-32002}})"});
    });
    EXPECT_TRUE(openwrt.isReachable(2)) << "a JSON-RPC refusal still proves the gateway";

    router->force([](const Received&) {
        return std::optional<Forced>(Forced{502, "bad gateway", "text/plain"});
    });
    EXPECT_FALSE(openwrt.isReachable(2));

    router->stop();
    EXPECT_FALSE(openwrt.isReachable(2));
    auto error = errorOf([&] { openwrt.login(); });
    EXPECT_EQ(error, CarrowenError::routerUnreachable("127.0.0.1"));
}

TEST(OpenWrtClientSetup, AddressAndDisplayHost) {
    auto transport = std::make_shared<CurlTransport>();
    OpenWrtClient empty("", "root", "", transport, nullptr);
    EXPECT_EQ(empty.base().absoluteString(), "http://192.168.1.1/");
    EXPECT_EQ(empty.displayHost(), "192.168.1.1");
    OpenWrtClient typed(" https://router.lan:8443/cgi-bin/luci?x=1 ", "root", "", transport,
                        nullptr);
    EXPECT_EQ(typed.base().absoluteString(), "https://router.lan:8443/");
    EXPECT_EQ(typed.displayHost(), "router.lan");
    EXPECT_EQ(typed.handoffTimeout(), 150);
    EXPECT_TRUE(typed.supportsMACClone());
    EXPECT_TRUE(typed.managesSavedNetworks());
    EXPECT_FALSE(typed.restartsToApply());
    EXPECT_FALSE(typed.vpnStatus().has_value());
}
