#include "tests/openwrt/OpenWrtFixture.h"

using namespace carrowen;
using namespace carrowen::testing;

namespace {

// Talks to the simulated gateway directly, the way any ubus client would.
class Gateway {
public:
    Gateway(std::shared_ptr<CurlTransport> transport, const std::string& base)
        : transport_(std::move(transport)), url_(*URL::parse(base + "/ubus")) {}

    JSONValue call(const std::string& object, const std::string& method, JSONValue args) {
        JSONValue body = JSONValue::object(
            {{"jsonrpc", "2.0"},
             {"id", ++id_},
             {"method", "call"},
             {"params", JSONValue::array({sid_, object, method, std::move(args)})}});
        return JSONValue::parse(transport_->post(body.serialized(), url_, 5));
    }
    std::int64_t code(const std::string& object, const std::string& method, JSONValue args) {
        JSONValue answer = call(object, method, std::move(args));
        const JSONValue* result = answer["result"];
        return result ? OpenWrtClient::reply(*result).code : -999;
    }
    void login(const std::string& password) {
        JSONValue answer = call("session", "login",
                                JSONValue::object({{"username", "root"}, {"password", password}}));
        sid_ = OpenWrtClient::reply(*answer["result"]).data["ubus_rpc_session"]->asString().value();
    }

private:
    std::shared_ptr<CurlTransport> transport_;
    URL url_;
    std::string sid_ = "00000000000000000000000000000000";
    int id_ = 0;
};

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

    EXPECT_EQ(gateway.code("uci", "confirm", JSONValue::Object{}), 5) << "nothing waits";
    EXPECT_EQ(gateway.code("uci", "set", setProactive("1")), 0);
    EXPECT_EQ(committed(), "") << "pending until applied";

    auto apply = JSONValue::object({{"rollback", true}, {"timeout", 60}});
    EXPECT_EQ(gateway.code("uci", "apply", apply), 0);
    EXPECT_EQ(committed(), "1");
    EXPECT_EQ(gateway.code("uci", "apply", apply), 6) << "the first apply waits";
    EXPECT_EQ(gateway.code("uci", "confirm", JSONValue::Object{}), 0);
    EXPECT_EQ(gateway.code("uci", "confirm", JSONValue::Object{}), 5);

    EXPECT_EQ(gateway.code("uci", "set", setProactive("0")), 0);
    EXPECT_EQ(gateway.code("uci", "apply", apply), 0);
    routerTime = routerTime + 59;
    EXPECT_EQ(committed(), "0");
    routerTime = routerTime + 2;
    EXPECT_EQ(gateway.code("uci", "confirm", JSONValue::Object{}), 5) << "rolled back already";
    EXPECT_EQ(committed(), "1");
    EXPECT_EQ(router->rollbacks(), 1);
}

TEST_F(OpenWrtRouter, SessionsExpireAndOnlyTravelmateSetupRuns) {
    auto options = this->options();
    options.travelmateInterface = "";
    start(options);
    Gateway gateway(transport, router->baseURL());
    gateway.login(adminPassword);

    auto exec = [&](const char* command, JSONValue params) {
        return gateway.code("file", "exec",
                            JSONValue::object({{"command", command}, {"params", params}}));
    };
    EXPECT_EQ(exec("/bin/sh", JSONValue::array({"-c", "reboot"})), 6);
    EXPECT_EQ(exec("/etc/init.d/travelmate", JSONValue::array({"stop"})), 6);
    EXPECT_EQ(gateway.code("file", "read", JSONValue::object({{"path", "/etc/shadow"}})), 6);
    EXPECT_EQ(router->setupRuns(), 0);
    EXPECT_EQ(exec("/etc/init.d/travelmate", JSONValue::array({"setup", "trm_wwan", "wan", "100"})),
              0);
    EXPECT_EQ(router->setupRuns(), 1);
    EXPECT_EQ(text(*section("travelmate", "global"), "trm_iface"), "trm_wwan");

    routerTime = routerTime + 301; // the default session time-out
    JSONValue denied = gateway.call("uci", "get", JSONValue::object({{"config", "travelmate"}}));
    ASSERT_NE(denied["error"], nullptr);
    EXPECT_EQ((*denied["error"])["code"]->asInt(), -32002);
}
