// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/assembly/Application.h"
#include "core/drivers/RouterDrivers.h"
#include "core/drivers/asus/AsusClient.h"
#include "core/drivers/glinet/GLiNetClient.h"
#include "core/drivers/openwrt/OpenWrtClient.h"
#include "core/records/AppLanguage.h"
#include "tools/asus/AsusSimulator.h"
#include "tools/openwrt/OpenWrtSimulator.h"

#include <gtest/gtest.h>

using namespace carrowen;

namespace {

// Only the kind, host, username and password vary between tests. The id "ID" and the label
// "Travel" are fixed, and the password has a default so that tests which never sign in need not
// give one.
RouterSettings router(RouterKind kind, std::string host, std::string username,
                      std::string password = "admin-secret") {
    return RouterSettings::make("ID", "", kind, std::move(host), std::move(username),
                                std::move(password), "Travel", "");
}

} // namespace

TEST(RouterDrivers, EachFamilyGetsItsClientAndFactoryAddress) {
    struct Case {
        RouterKind kind;
        const char* displayHost;
    };
    const Case cases[] = {{RouterKind::glinet, "192.168.8.1"},
                          {RouterKind::openwrt, "192.168.1.1"},
                          {RouterKind::asus, "192.168.50.1"}};
    for (const auto& c : cases) {
        auto client = Application::defaultClient(router(c.kind, "", "root"));
        ASSERT_TRUE(client);
        EXPECT_EQ(client->displayHost(), c.displayHost);
        // Each of the three checks compares "is this concrete type" with "is this kind", so a
        // client of the wrong family fails two of them.
        EXPECT_EQ(dynamic_cast<GLiNetClient*>(client.get()) != nullptr,
                  c.kind == RouterKind::glinet);
        EXPECT_EQ(dynamic_cast<OpenWrtClient*>(client.get()) != nullptr,
                  c.kind == RouterKind::openwrt);
        EXPECT_EQ(dynamic_cast<AsusClient*>(client.get()) != nullptr, c.kind == RouterKind::asus);
    }
    auto asus = Application::defaultClient(router(RouterKind::asus, " 10.0.0.5:8080 ", "admin"));
    EXPECT_EQ(dynamic_cast<AsusClient&>(*asus).base().absoluteString(), "http://10.0.0.5:8080/");
}

TEST(RouterDrivers, GLiNetAlwaysSignsInAsRoot) {
    tools::LoopbackServer server;
    std::vector<std::string> bodies;
    std::mutex mutex;
    // Every POST answers with a JSON-RPC error, so login must throw. The mutex guards bodies
    // because the server runs its handler on its own threads.
    server.http().Post(".*", [&](const httplib::Request& request, httplib::Response& response) {
        std::lock_guard lock(mutex);
        bodies.push_back(request.body);
        response.set_content(R"({"jsonrpc":"2.0","id":1,"error":{"code":-32000}})",
                             "application/json");
    });
    server.start();
    // The settings name "admin", yet the first request must carry "root" as username, and no
    // recorded body may contain "admin" anywhere.
    auto client = Application::defaultClient(router(RouterKind::glinet, server.baseURL(), "admin"));
    EXPECT_THROW(client->login(), CarrowenError);
    server.stop();

    ASSERT_FALSE(bodies.empty());
    JSONValue first = JSONValue::parse(bodies.front());
    const JSONValue* params = first["params"];
    ASSERT_NE(params, nullptr);
    ASSERT_NE((*params)["username"], nullptr);
    EXPECT_EQ((*params)["username"]->asString(), "root");
    for (const auto& body : bodies) {
        EXPECT_EQ(body.find("admin"), std::string::npos) << body;
    }
}

// Five requests are expected in order: the first client signs in (0) and asks for status (1), the
// second signs in (2) and asks (3), then the first asks again (4). The second login carries no
// cookie, the two clients' cookies differ, and request 4 reuses the first client's cookie, so the
// first client signs in only once.
TEST(RouterDrivers, TwoDefaultClientsShareNoSignIn) {
    tools::AsusSimulator::Options options;
    options.username = "boss";
    options.password = "asus-secret";
    tools::AsusSimulator asus(options);
    asus.start();
    auto settings = router(RouterKind::asus, asus.baseURL(), "boss", "asus-secret");
    auto first = Application::defaultClient(settings);
    auto second = Application::defaultClient(settings);
    // This compares the two pointers, so the two calls must hand out distinct objects.
    EXPECT_NE(first, second);
    first->repeaterStatus();
    second->repeaterStatus();
    first->repeaterStatus();
    EXPECT_EQ(asus.logins(), 2) << "each client signs in for itself, once";
    auto received = asus.received();
    ASSERT_EQ(received.size(), 5u);
    EXPECT_EQ(received[2].path, "/login.cgi");
    EXPECT_EQ(received[2].cookie, "") << "the second client got no cookie from the first";
    EXPECT_NE(received[1].cookie, received[3].cookie);
    EXPECT_EQ(received[4].cookie, received[1].cookie);
    asus.stop();

    tools::OpenWrtSimulator::Options openwrtOptions;
    openwrtOptions.username = "operator";
    openwrtOptions.password = "openwrt-secret";
    tools::OpenWrtSimulator openwrt(openwrtOptions);
    openwrt.start();
    auto ubus = router(RouterKind::openwrt, openwrt.baseURL(), "operator", "openwrt-secret");
    // Each temporary client reads saved networks once and signs in once. Counting the bodies that
    // contain "\"login\"" must give 2, so no sign-in is carried from one client to the other.
    Application::defaultClient(ubus)->savedNetworks();
    Application::defaultClient(ubus)->savedNetworks();
    int logins = 0;
    for (const auto& request : openwrt.received()) {
        logins += request.body.serialized().find("\"login\"") != std::string::npos;
    }
    EXPECT_EQ(logins, 2);
    openwrt.stop();
}
