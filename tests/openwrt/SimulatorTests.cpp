// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/openwrt/OpenWrtFixture.h"

using namespace carrowen;
using namespace carrowen::testing;

namespace {

// Talks to the simulated gateway directly, the way any ubus client would.
class Gateway {
public:
    // Talks straight to the /ubus path of the simulator, without OpenWrtClient, so the tests see
    // the raw answers.
    Gateway(std::shared_ptr<CurlTransport> transport, const std::string& base)
        : transport_(std::move(transport)), url_(*URL::parse(base + "/ubus")) {}

    // Each request takes the next id, starting at 1, and is posted with a timeout of 5.
    JSONValue rpc(const std::string& method, JSONValue params) {
        JSONValue body = JSONValue::object(
            {{"jsonrpc", "2.0"}, {"id", ++id_}, {"method", method}, {"params", std::move(params)}});
        return JSONValue::parse(transport_->post(body.serialized(), url_, 5));
    }
    JSONValue call(const std::string& object, const std::string& method, JSONValue args) {
        return rpc("call", JSONValue::array({sid_, object, method, std::move(args)}));
    }
    // -999 marks an answer with no result, such as a JSON-RPC error, and is kept apart from every
    // ubus status.
    std::int64_t code(const std::string& object, const std::string& method, JSONValue args) {
        JSONValue answer = call(object, method, std::move(args));
        const JSONValue* result = answer["result"];
        return result ? OpenWrtClient::reply(*result).code : -999;
    }
    // The JSON-RPC error code of the answer; 0 when it has none.
    std::int64_t fault(const std::string& object, const std::string& method, JSONValue args) {
        JSONValue answer = call(object, method, std::move(args));
        const JSONValue* error = answer["error"];
        return error ? (*error)["code"]->asInt().value_or(0) : 0;
    }
    // Signs in; the status of the answer (the token is kept when it is 0).
    std::int64_t login(const std::string& password) {
        // The token is reset before signing in, so a failed login does not leave the earlier
        // session in use.
        sid_ = "00000000000000000000000000000000";
        JSONValue answer = call("session", "login",
                                JSONValue::object({{"username", "root"}, {"password", password}}));
        auto reply = OpenWrtClient::reply(*answer["result"]);
        if (reply.code == 0) {
            sid_ = reply.data["ubus_rpc_session"]->asString().value();
        }
        return reply.code;
    }
    const std::string& sid() const { return sid_; }
    void setSid(std::string sid) { sid_ = std::move(sid); }

private:
    std::shared_ptr<CurlTransport> transport_;
    URL url_;
    std::string sid_ = "00000000000000000000000000000000";
    int id_ = 0;
};

// Builds uci arguments that set trm_proactive in the travelmate global section.
JSONValue setProactive(const char* value) {
    return JSONValue::object({{"config", "travelmate"},
                              {"section", "global"},
                              {"values", JSONValue::object({{"trm_proactive", value}})}});
}

} // namespace

using OpenWrtRouter = OpenWrtFixture;

TEST_F(OpenWrtRouter, ChangesWaitForApplyAndRollBackUnlessConfirmed) {
    start();
    Gateway gateway(transport, router->baseURL());
    gateway.login(adminPassword);
    auto committed = [&] { return text(*section("travelmate", "global"), "trm_proactive"); };

    // Status 5 while nothing is waiting to be confirmed.
    EXPECT_EQ(gateway.code("uci", "confirm", JSONValue::Object{}), 5) << "nothing waits";
    EXPECT_EQ(gateway.code("uci", "set", setProactive("1")), 0);
    // A set is only staged, so the stored value is still empty.
    EXPECT_EQ(committed(), "") << "pending until applied";

    auto apply = JSONValue::object({{"rollback", true}, {"timeout", 60}});
    EXPECT_EQ(gateway.code("uci", "apply", apply), 0);
    EXPECT_EQ(committed(), "1");
    EXPECT_EQ(gateway.code("uci", "apply", apply), 6) << "the first apply waits";
    EXPECT_EQ(gateway.code("uci", "confirm", JSONValue::Object{}), 0);
    EXPECT_EQ(gateway.code("uci", "confirm", JSONValue::Object{}), 5);

    EXPECT_EQ(gateway.code("uci", "set", setProactive("0")), 0);
    EXPECT_EQ(gateway.code("uci", "apply", apply), 0);
    // 1000 + 59 = 1059, still inside the 60-second rollback window, so the change stays.
    routerTime = routerTime + 59;
    EXPECT_EQ(committed(), "0");
    // Now 1061, past the window. The router has rolled back to "1", and the confirm finds nothing
    // waiting.
    routerTime = routerTime + 2;
    EXPECT_EQ(gateway.code("uci", "confirm", JSONValue::Object{}), 5) << "rolled back already";
    EXPECT_EQ(committed(), "1");
    EXPECT_EQ(router->rollbacks(), 1);
}

TEST_F(OpenWrtRouter, SessionsExpireAndOnlyTravelmateSetupRuns) {
    auto options = this->options();
    // With no travelmate interface set, trm_iface is written only by the setup call below.
    options.travelmateInterface = "";
    start(options);
    Gateway gateway(transport, router->baseURL());
    gateway.login(adminPassword);

    auto exec = [&](const char* command, JSONValue params) {
        return gateway.code("file", "exec",
                            JSONValue::object({{"command", command}, {"params", params}}));
    };
    // Any exec other than the travelmate setup, and a read of /etc/shadow, get status 6.
    EXPECT_EQ(exec("/bin/sh", JSONValue::array({"-c", "reboot"})), 6);
    EXPECT_EQ(exec("/etc/init.d/travelmate", JSONValue::array({"stop"})), 6);
    EXPECT_EQ(gateway.code("file", "read", JSONValue::object({{"path", "/etc/shadow"}})), 6);
    EXPECT_EQ(router->setupRuns(), 0);
    EXPECT_EQ(exec("/etc/init.d/travelmate", JSONValue::array({"setup", "trm_wwan", "wan", "100"})),
              0);
    EXPECT_EQ(router->setupRuns(), 1);
    EXPECT_EQ(text(*section("travelmate", "global"), "trm_iface"), "trm_wwan");

    // 301 more puts the session past its time-out, so the next call is refused with -32002 instead
    // of a status.
    routerTime = routerTime + 301; // the default session time-out
    JSONValue denied = gateway.call("uci", "get", JSONValue::object({{"config", "travelmate"}}));
    ASSERT_NE(denied["error"], nullptr);
    EXPECT_EQ((*denied["error"])["code"]->asInt(), -32002);
}

TEST_F(OpenWrtRouter, AnswersAsRpcdAndUhttpdDo) {
    start();
    Gateway gateway(transport, router->baseURL());
    // A wrong password gives status 6 in the result, not a JSON-RPC error.
    EXPECT_EQ(gateway.login("guess"), 6) << "a wrong password is a status, not a JSON-RPC error";
    EXPECT_EQ((*gateway.rpc("list", JSONValue::Array{})["result"]).serialized(), "{}");

    gateway.setSid("ffffffffffffffffffffffffffffffff");
    // The bogus token gives -32000 on an unknown object but -32002 on uci, which shows that the
    // object is checked first.
    EXPECT_EQ(gateway.fault("no.such.object", "x", JSONValue::Object{}), -32000)
        << "the object is looked up before the token";
    EXPECT_EQ(gateway.fault("uci", "get", JSONValue::object({{"config", "wireless"}})), -32002);

    ASSERT_EQ(gateway.login(adminPassword), 0);
    // An unknown method gives status 3 and a missing file gives 4.
    EXPECT_EQ(gateway.code("uci", "frobnicate", JSONValue::Object{}), 3);
    EXPECT_EQ(gateway.code("file", "read", JSONValue::object({{"path", "/tmp/trm_runtime.json"}})),
              4);
    JSONValue exec = gateway.call(
        "file", "exec",
        JSONValue::object({{"command", "/etc/init.d/travelmate"},
                           {"params", JSONValue::array({"setup", "trm_wwan", "wan", "100"})}}));
    EXPECT_EQ(OpenWrtClient::reply(*exec["result"]).data["code"]->asInt(), 0);
    EXPECT_EQ(gateway.code("uci", "apply", JSONValue::object({{"rollback", true}})), 5)
        << "nothing staged";

    // A taken name is merged into, not refused.
    JSONValue added =
        gateway.call("uci", "add",
                     JSONValue::object({{"config", "wireless"},
                                        {"type", "wifi-iface"},
                                        {"name", "default_radio0"},
                                        {"values", JSONValue::object({{"ssid", "Taken"}})}}));
    auto reply = OpenWrtClient::reply(*added["result"]);
    EXPECT_EQ(reply.code, 0);
    EXPECT_EQ(text(reply.data, "section"), "default_radio0");
    // The add is staged, so apply must run before the merged section can be read from the store.
    EXPECT_EQ(gateway.code("uci", "apply", JSONValue::Object{}), 0);
    auto merged = section("wireless", "default_radio0");
    EXPECT_EQ(text(*merged, "ssid"), "Taken");
    EXPECT_EQ(text(*merged, "mode"), "ap") << "the options it had stay";

    // After destroy, the token no longer works, and uci.get is refused with -32002.
    EXPECT_EQ(gateway.code("session", "destroy", JSONValue::Object{}), 0);
    EXPECT_EQ(gateway.fault("uci", "get", JSONValue::object({{"config", "wireless"}})), -32002);
}

// Each session has its own staged changes and pending apply. A login made while an apply waits
// gets that applying session back.
TEST_F(OpenWrtRouter, StagedChangesBelongToTheirSession) {
    start();
    Gateway first(transport, router->baseURL());
    Gateway second(transport, router->baseURL());
    ASSERT_EQ(first.login(adminPassword), 0);
    ASSERT_EQ(second.login(adminPassword), 0);
    auto seen = [](Gateway& gateway) {
        JSONValue answer = gateway.call(
            "uci", "get", JSONValue::object({{"config", "travelmate"}, {"section", "global"}}));
        return text(*OpenWrtClient::reply(*answer["result"]).data["values"], "trm_proactive");
    };

    EXPECT_EQ(first.code("uci", "set", setProactive("1")), 0);
    EXPECT_EQ(seen(first), "1");
    EXPECT_EQ(seen(second), "") << "another session does not see the change";
    auto apply = JSONValue::object({{"rollback", true}, {"timeout", 60}});
    // The second session has nothing staged, so its apply gives status 5.
    EXPECT_EQ(second.code("uci", "apply", apply), 5);
    EXPECT_EQ(first.code("uci", "apply", apply), 0);
    EXPECT_EQ(second.code("uci", "confirm", JSONValue::Object{}), 6)
        << "only the session that applied confirms";

    Gateway third(transport, router->baseURL());
    ASSERT_EQ(third.login(adminPassword), 0);
    EXPECT_EQ(third.sid(), first.sid()) << "a login while an apply waits gets that session";
    EXPECT_EQ(third.code("uci", "confirm", JSONValue::Object{}), 0);
    Gateway fourth(transport, router->baseURL());
    ASSERT_EQ(fourth.login(adminPassword), 0);
    // Once the confirm has gone through, a new login gets a fresh session rather than the first
    // one.
    EXPECT_NE(fourth.sid(), first.sid()) << "nothing waits any more";

    // A session that ends takes its staged changes with it.
    EXPECT_EQ(second.code("uci", "set", setProactive("0")), 0);
    EXPECT_EQ(second.code("session", "destroy", JSONValue::Object{}), 0);
    EXPECT_EQ(router->sections("travelmate", true).size(), 1u);
    EXPECT_EQ(text(router->sections("travelmate", true)[0], "trm_proactive"), "1");
}
