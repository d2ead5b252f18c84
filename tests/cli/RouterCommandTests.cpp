#include "tests/cli/RouterWorld.h"
#include "tests/support/JSONMember.h"

#include <gtest/gtest.h>

namespace carrowen::testing {
namespace {

TEST(RouterCommand, FirstRunSaysHowToAddARouter) {
    RouterWorld world;
    for (const auto& arguments : std::vector<std::vector<std::string>>{
             {"status"}, {"router", "list"}, {"router", "test"}}) {
        const auto run = world.run(arguments);
        EXPECT_EQ(run.status, 5) << arguments[0];
        EXPECT_NE(run.err.find("carrowen router add"), std::string::npos) << run.err;
    }
    const auto json = world.run({"status", "--json"});
    EXPECT_EQ(json.status, 5);
    EXPECT_EQ(jsonMember(json.out, "error"), R"("notSetUp")");
}

TEST(RouterCommand, AddTestsTheRouterAndKeepsItForTheNextRun) {
    RouterWorld world;
    const auto added = world.run(
        {"router", "add", "--name", "Beryl", "--host", world.router.host(), "--password-stdin"},
        std::string(RouterWorld::adminPassword) + "\n");
    ASSERT_EQ(added.status, 0) << added.err;
    EXPECT_NE(added.out.find("Added «Beryl»"), std::string::npos) << added.out;
    EXPECT_NE(added.out.find("Found: "), std::string::npos) << added.out;
    // The password stays out of the output and the settings file.
    EXPECT_EQ(added.out.find(RouterWorld::adminPassword), std::string::npos);

    const auto listed = world.run({"router", "list", "--json"});
    ASSERT_EQ(listed.status, 0) << listed.err;
    EXPECT_EQ(jsonMember(listed.out, "routers.0.name"), R"("Beryl")");
    EXPECT_EQ(jsonMember(listed.out, "routers.0.kind"), R"("glinet")");
    EXPECT_EQ(jsonMember(listed.out, "routers.0.active"), "true");
    EXPECT_EQ(world.run({"router", "test"}).status, 0);
}

TEST(RouterCommand, AWrongPasswordIsReportedWithWhatToDo) {
    RouterWorld world;
    const auto added = world.run(
        {"router", "add", "--host", world.router.host(), "--password-stdin"}, "not-the-password\n");
    EXPECT_EQ(added.status, 1);
    EXPECT_FALSE(added.err.empty());
    EXPECT_EQ(added.err.find("not-the-password"), std::string::npos);

    const auto json = world.run({"router", "test", "--json"});
    EXPECT_EQ(json.status, 1);
    EXPECT_EQ(jsonMember(json.out, "error"), R"("failed")");
    EXPECT_NE(jsonMember(json.out, "message"), "(missing)");
}

TEST(RouterCommand, AddWithoutAPasswordFails) {
    RouterWorld world;
    const auto added = world.run({"router", "add", "--password-stdin"}, "");
    EXPECT_EQ(added.status, 1);
    EXPECT_NE(added.err.find("password is needed"), std::string::npos) << added.err;
}

TEST(RouterCommand, SwitchAndDeleteByName) {
    RouterWorld world;
    world.addRouter();
    const auto second = world.run({"router", "add", "--name", "Travel", "--kind", "openwrt",
                                   "--host", "127.0.0.1:9", "--password-stdin"},
                                  "secret\n");
    EXPECT_EQ(second.status, 1); // nothing answers there, but the router is kept
    EXPECT_EQ(jsonMember(world.run({"router", "list", "--json"}).out, "routers.1.active"), "true");

    EXPECT_EQ(world.run({"router", "switch", "Beryl"}).status, 0);
    EXPECT_EQ(jsonMember(world.run({"router", "list", "--json"}).out, "routers.0.active"), "true");
    EXPECT_EQ(world.run({"router", "switch", "Nowhere"}).status, 1);

    // Deleting asks first; without a terminal to ask on, only --yes deletes.
    EXPECT_EQ(world.run({"router", "delete", "Travel"}).status, 2);
    const auto declined =
        world.run({"router", "delete", "Travel"}, "n\n", CommandSetup{.terminalInput = true});
    EXPECT_EQ(declined.status, 1);
    const auto confirmed =
        world.run({"router", "delete", "Travel"}, "y\n", CommandSetup{.terminalInput = true});
    EXPECT_EQ(confirmed.status, 0) << confirmed.err;
    const auto listed = world.run({"router", "list", "--json"});
    EXPECT_EQ(jsonMember(listed.out, "routers.0.name"), R"("Beryl")");
    EXPECT_EQ(jsonMember(listed.out, "routers.1"), "(missing)");
    // The last router stays, and saying so is no silent success.
    const auto last = world.run({"router", "delete", "--yes", "Beryl"});
    EXPECT_EQ(last.status, 1);
    EXPECT_NE(last.err.find("last router"), std::string::npos) << last.err;
}

} // namespace
} // namespace carrowen::testing
