#include "tests/cli/RouterWorld.h"
#include "tests/support/JSONMember.h"

#include <gtest/gtest.h>

namespace carrowen::testing {
namespace {

TEST(StatusCommand, ExitStatusTellsHowFarTheConnectionGoes) {
    RouterWorld world;
    world.addRouter();
    world.router.setConnected("Hotel Ponte");
    const auto online = world.run({"status"});
    EXPECT_EQ(online.status, 0) << online.out << online.err;
    EXPECT_NE(online.out.find("Hotel Ponte"), std::string::npos) << online.out;

    const auto json = world.run({"status", "--json"});
    EXPECT_EQ(json.status, 0);
    EXPECT_EQ(jsonMember(json.out, "online"), "true");
    EXPECT_EQ(jsonMember(json.out, "router.state"), R"("status")");
    EXPECT_EQ(jsonMember(json.out, "router.upstream"), R"("Hotel Ponte")");
    EXPECT_EQ(jsonMember(json.out, "network"), "null");

    world.router.stop();
    const auto unreachable = world.run({"status", "--json"});
    EXPECT_EQ(unreachable.status, 4) << unreachable.out;
    EXPECT_EQ(jsonMember(unreachable.out, "router.state"), R"("unreachable")");
}

TEST(StatusCommand, NotOnlineWhileTheRouterIsIdle) {
    RouterWorld world;
    world.addRouter();
    const auto run = world.run({"status"});
    EXPECT_EQ(run.status, 3) << run.out << run.err;
}

} // namespace
} // namespace carrowen::testing
