// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/drivers/openwrt/OpenWrtClient.h"
#include "core/records/AppLanguage.h"
#include "core/transport/CurlTransport.h"
#include "tests/support/ErrorOf.h"
#include "tests/support/LanguageGuard.h"
#include "tools/openwrt/OpenWrtSimulator.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace carrowen::testing {

// A simulated router on 127.0.0.1 and a client talking to it over HTTP. The client's waits
// are recorded instead of slept, and the router's clock is moved by hand.
class OpenWrtFixture : public ::testing::Test {
protected:
    // The password the simulator is set up with and that start signs the fixture's client in with.
    static constexpr const char* adminPassword = "sim-admin-secret";

    // Tests that never call start leave router null, so there is nothing to stop for them.
    void TearDown() override {
        if (router) {
            router->stop();
        }
    }

    tools::OpenWrtSimulator::Options options() {
        tools::OpenWrtSimulator::Options options;
        options.password = adminPassword;
        // The simulator's clock reads routerTime, so a test moves the router's time just by adding
        // to it.
        options.clock = [this] { return routerTime.load(); };
        return options;
    }

    // Replaces any earlier router and client; the returned reference belongs to the fixture and
    // stays valid until the next start.
    OpenWrtClient& start(tools::OpenWrtSimulator::Options settings) {
        router = std::make_unique<tools::OpenWrtSimulator>(std::move(settings));
        router->start();
        client = makeClient(adminPassword);
        return *client;
    }
    OpenWrtClient& start() { return start(options()); }

    std::unique_ptr<OpenWrtClient> makeClient(const std::string& password) {
        return std::make_unique<OpenWrtClient>(router->baseURL(), "root", password, transport,
                                               [this](double seconds) {
                                                   std::lock_guard lock(sleepMutex);
                                                   sleeps.push_back(seconds);
                                               });
    }

    // The calls the router received as "object.method", without the logins.
    std::vector<std::string> calls() const {
        std::vector<std::string> names;
        for (const auto& request : router->received()) {
            const JSONValue* params = request.body["params"];
            const auto* list = params ? params->asArray() : nullptr;
            // Keeps only requests whose params have four elements, the shape of a ubus call
            // [session, object, method, args]; a list request with an empty array is left out.
            if (list && list->size() == 4) {
                names.push_back((*list)[1].asString().value_or("") + "." +
                                (*list)[2].asString().value_or(""));
            }
        }
        return names;
    }

    // Finds a stored section of config by its ".name"; nullopt when no section has that name.
    std::optional<JSONValue> section(const std::string& config, const std::string& name) {
        for (const auto& section : router->sections(config)) {
            if (section[".name"]->asString() == name) {
                return section;
            }
        }
        return std::nullopt;
    }

    std::shared_ptr<CurlTransport> transport = std::make_shared<CurlTransport>();
    std::unique_ptr<tools::OpenWrtSimulator> router;
    std::unique_ptr<OpenWrtClient> client;
    std::atomic<double> routerTime{1000};
    std::mutex sleepMutex;
    std::vector<double> sleeps;

private:
    // Sets English for each test, so language-dependent texts start out the same in every test.
    LanguageGuard language_{AppLanguage::english};
};

// Gives "" when the key is missing or its value is not a string, so a missing option compares
// equal to an empty one.
inline std::string text(const JSONValue& value, const char* key) {
    const JSONValue* member = value[key];
    return member ? member->asString().value_or("") : "";
}

} // namespace carrowen::testing
