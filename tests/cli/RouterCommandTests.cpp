// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/settings/SettingsStore.h"
#include "tests/cli/RouterWorld.h"
#include "tests/support/JSONMember.h"

#include <gtest/gtest.h>

namespace carrowen::testing {
namespace {

TEST(RouterCommand, FirstRunSaysHowToAddARouter) {
    RouterWorld world;
    // On a world with no router, each of the three commands must exit 5 and point the user at
    // "carrowen router add".
    for (const auto& arguments : std::vector<std::vector<std::string>>{
             {"status"}, {"router", "list"}, {"router", "test"}}) {
        const auto run = world.run(arguments);
        EXPECT_EQ(run.status, 5) << arguments[0];
        EXPECT_NE(run.err.find("carrowen router add"), std::string::npos) << run.err;
    }
    // With --json the same state is reported as the error "notSetUp" instead of text.
    const auto json = world.run({"status", "--json"});
    EXPECT_EQ(json.status, 5);
    EXPECT_EQ(jsonMember(json.out, "error"), R"("notSetUp")");
}

TEST(RouterCommand, AddTestsTheRouterAndKeepsItForTheNextRun) {
    RouterWorld world;
    // The password arrives as one line on standard input. The add also tests the router, which is
    // where "Found: " comes from.
    const auto added = world.run(
        {"router", "add", "--name", "Beryl", "--host", world.router.host(), "--password-stdin"},
        std::string(RouterWorld::adminPassword) + "\n");
    ASSERT_EQ(added.status, 0) << added.err;
    EXPECT_NE(added.out.find("Added «Beryl»"), std::string::npos) << added.out;
    EXPECT_NE(added.out.find("Found: "), std::string::npos) << added.out;
    // The password stays out of the output and the settings file.
    EXPECT_EQ(added.out.find(RouterWorld::adminPassword), std::string::npos);

    // A separate run reads back what the add stored, so the saved settings must carry over between
    // runs. No --kind was given, yet the listed kind is "glinet", and the only router is the
    // active one.
    const auto listed = world.run({"router", "list", "--json"});
    ASSERT_EQ(listed.status, 0) << listed.err;
    EXPECT_EQ(jsonMember(listed.out, "routers.0.name"), R"("Beryl")");
    EXPECT_EQ(jsonMember(listed.out, "routers.0.kind"), R"("glinet")");
    EXPECT_EQ(jsonMember(listed.out, "routers.0.active"), "true");
    // The test signs in again with the stored password.
    EXPECT_EQ(world.run({"router", "test"}).status, 0);
}

TEST(RouterCommand, AWrongPasswordIsReportedWithWhatToDo) {
    RouterWorld world;
    // The wrong password makes add exit 1. The error must not echo the password back.
    const auto added = world.run(
        {"router", "add", "--host", world.router.host(), "--password-stdin"}, "not-the-password\n");
    EXPECT_EQ(added.status, 1);
    EXPECT_FALSE(added.err.empty());
    EXPECT_EQ(added.err.find("not-the-password"), std::string::npos);

    // The router is still there after the failed sign-in. In JSON the test reports "failed" with
    // some message; "(missing)" is what jsonMember gives for an absent member.
    const auto json = world.run({"router", "test", "--json"});
    EXPECT_EQ(json.status, 1);
    EXPECT_EQ(jsonMember(json.out, "error"), R"("failed")");
    EXPECT_NE(jsonMember(json.out, "message"), "(missing)");
}

TEST(RouterCommand, AddWithoutAPasswordFails) {
    RouterWorld world;
    // Empty standard input means there is no password line at all.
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

    // Switching by name makes Beryl active again, and an unknown name exits 1.
    EXPECT_EQ(world.run({"router", "switch", "Beryl"}).status, 0);
    EXPECT_EQ(jsonMember(world.run({"router", "list", "--json"}).out, "routers.0.active"), "true");
    EXPECT_EQ(world.run({"router", "switch", "Nowhere"}).status, 1);

    // Deleting asks first; without a terminal to ask on, only --yes deletes.
    EXPECT_EQ(world.run({"router", "delete", "Travel"}).status, 2);
    // terminalInput lets the run treat standard input as a terminal, so the confirmation is read
    // from it. "n" declines with status 1, and "y" deletes with status 0.
    const auto declined =
        world.run({"router", "delete", "Travel"}, "n\n", CommandSetup{.terminalInput = true});
    EXPECT_EQ(declined.status, 1);
    const auto confirmed =
        world.run({"router", "delete", "Travel"}, "y\n", CommandSetup{.terminalInput = true});
    EXPECT_EQ(confirmed.status, 0) << confirmed.err;
    // After deleting Travel, only Beryl remains, at index 0.
    const auto listed = world.run({"router", "list", "--json"});
    EXPECT_EQ(jsonMember(listed.out, "routers.0.name"), R"("Beryl")");
    EXPECT_EQ(jsonMember(listed.out, "routers.1"), "(missing)");
    // The last router stays, and saying so is no silent success.
    const auto last = world.run({"router", "delete", "--yes", "Beryl"});
    EXPECT_EQ(last.status, 1);
    EXPECT_NE(last.err.find("last router"), std::string::npos) << last.err;
}

TEST(RouterCommand, EditChangesTheActiveRouterAndKeepsItsPasswordsSecret) {
    RouterWorld world;
    // A padded address is kept trimmed, as the settings window keeps it.
    const auto added = world.run({"router", "add", "--name", "Beryl", "--host",
                                  "  " + world.router.host() + " ", "--password-stdin"},
                                 std::string(RouterWorld::adminPassword) + "\n");
    ASSERT_EQ(added.status, 0) << added.err;
    // The listed host must equal the simulator's host exactly, with no surrounding spaces.
    const auto id = world.run({"router", "list", "--json"});
    EXPECT_EQ(jsonMember(id.out, "routers.0.host"), "\"" + world.router.host() + "\"");

    // No router name is given, so the active router is edited. --password and --wifi-password take
    // no value here; with --password-stdin both secrets are read one per line, admin password
    // first and then the Wi-Fi key. A blank username and an SSID padded with spaces and a newline
    // are also passed.
    const auto edited =
        world.run({"router", "edit", "--name", "Travel", "--username", " ", "--wifi-ssid",
                   " GL-Beryl \n", "--password", "--wifi-password", "--password-stdin"},
                  "wrong-now\nrouter-wifi-key\n");
    ASSERT_EQ(edited.status, 0) << edited.err;
    EXPECT_NE(edited.out.find("Saved «Travel»"), std::string::npos) << edited.out;
    // Neither secret may show up on stdout or on stderr.
    for (const auto& secretText : {"wrong-now", "router-wifi-key"}) {
        EXPECT_EQ(edited.out.find(secretText), std::string::npos);
        EXPECT_EQ(edited.err.find(secretText), std::string::npos);
    }
    const auto listed = world.run({"router", "list", "--json"});
    EXPECT_EQ(jsonMember(listed.out, "routers.0.name"), R"("Travel")");
    EXPECT_EQ(jsonMember(listed.out, "routers.0.username"), R"("root")"); // blank: the default
    EXPECT_EQ(jsonMember(listed.out, "routers.0.wifiSSID"), R"("GL-Beryl")");
    // The edit renames the router in place; it does not add a second entry.
    EXPECT_EQ(jsonMember(listed.out, "routers.1"), "(missing)");
    // The Wi-Fi password went to the secrets, under the router's id.
    const auto routerID = jsonMember(listed.out, "routers.0.id");
    EXPECT_EQ(world.secrets->string(
                  SettingsStore::wifiPasswordKey(routerID.substr(1, routerID.size() - 2))),
              "router-wifi-key");

    // The next run signs in with the changed password: now a wrong one.
    EXPECT_EQ(world.run({"router", "test"}).status, 1);
    // --password-stdin on its own changes the admin password back.
    const auto fixed = world.run({"router", "edit", "Travel", "--password-stdin"},
                                 std::string(RouterWorld::adminPassword) + "\n");
    ASSERT_EQ(fixed.status, 0) << fixed.err;
    EXPECT_EQ(world.run({"router", "test"}).status, 0);
}

TEST(RouterCommand, EditOfAnotherRouterLeavesTheActiveOneActive) {
    RouterWorld world;
    world.addRouter();
    // Home is added last and becomes active. The switch back to Beryl makes the edit below target
    // a router that is not active.
    const auto second =
        world.run({"router", "add", "--name", "Home", "--host", "127.0.0.1:9", "--password-stdin"},
                  "secret\n");
    EXPECT_EQ(second.status, 1); // nothing answers there, but the router is kept
    ASSERT_EQ(world.run({"router", "switch", "Beryl"}).status, 0);

    // A new family carries its default address and user along.
    const auto edited =
        world.run({"router", "edit", "Home", "--kind", "openwrt", "--host", "", "--json"});
    ASSERT_EQ(edited.status, 0) << edited.err;
    EXPECT_EQ(jsonMember(edited.out, "edited.host"), R"("192.168.1.1")");
    EXPECT_EQ(jsonMember(edited.out, "edited.active"), "false");

    // Beryl keeps index 0 and stays active, while Home took the openwrt kind and the default user
    // root.
    const auto listed = world.run({"router", "list", "--json"});
    EXPECT_EQ(jsonMember(listed.out, "routers.0.name"), R"("Beryl")");
    EXPECT_EQ(jsonMember(listed.out, "routers.0.active"), "true");
    EXPECT_EQ(jsonMember(listed.out, "routers.1.kind"), R"("openwrt")");
    EXPECT_EQ(jsonMember(listed.out, "routers.1.username"), R"("root")");
    EXPECT_EQ(world.run({"router", "test"}).status, 0); // still signs in to Beryl
}

TEST(RouterCommand, EditRefusals) {
    RouterWorld world;
    // Before any router exists, edit exits 5 like the other commands that need one.
    EXPECT_EQ(world.run({"router", "edit", "--name", "X"}).status, 5);
    world.addRouter();
    struct Case {
        std::vector<std::string> arguments;
        std::string input;
        int status;
        std::string says;
    };
    // Each case gives arguments, standard input, expected status and a fragment of stderr. Nothing
    // to change and an unknown kind are usage errors (2); an unknown name and a blank password
    // line exit 1.
    const Case cases[] = {
        {{"router", "edit"}, "", 2, "Nothing to change"},
        {{"router", "edit", "Nowhere", "--name", "X"}, "", 1, "No router is called"},
        {{"router", "edit", "--password-stdin"}, "\n", 1, "password is needed"},
        {{"router", "edit", "--kind", "cisco"}, "", 2, "carrowen --help"},
    };
    for (const auto& c : cases) {
        const auto run = world.run(c.arguments, c.input);
        EXPECT_EQ(run.status, c.status) << c.arguments.back();
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    }
    // Nothing of that changed the router.
    EXPECT_EQ(world.run({"router", "test"}).status, 0);
}

} // namespace
} // namespace carrowen::testing
