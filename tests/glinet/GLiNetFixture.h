// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "core/drivers/glinet/GLiNetClient.h"
#include "core/records/AppLanguage.h"
#include "core/records/CarrowenError.h"
#include "core/transport/CurlTransport.h"
#include "tests/support/ErrorOf.h"
#include "tests/support/LanguageGuard.h"
#include "tools/glinet/GLiNetSimulator.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace carrowen::testing {

// The admin password of the simulated router in these tests.
inline constexpr const char* adminPassword = "Tr4vel-router!";

// One simulated GL.iNet router on 127.0.0.1 and clients that talk to it over libcurl.
class GLiNetFixture : public ::testing::Test {
protected:
    using Router = tools::GLiNetSimulator;

    void SetUp() override { startRouter(Router::Challenge{}); }

    void startRouter(const Router::Challenge& challenge) {
        if (router) {
            router->stop();
        }
        router = std::make_unique<Router>(adminPassword, challenge);
        router->start();
    }

    std::shared_ptr<GLiNetClient> makeClient(const std::string& password = adminPassword) {
        return std::make_shared<GLiNetClient>(router->host(), "root", password,
                                              std::make_shared<CurlTransport>());
    }

    // What the router received, as "method" or "object.method" for calls.
    std::vector<std::string> received() const {
        std::vector<std::string> keys;
        for (const auto& request : router->requests()) {
            keys.push_back(request.method == "call" ? request.call : request.method);
        }
        return keys;
    }

    std::unique_ptr<Router> router;

private:
    LanguageGuard language_{AppLanguage::english};
};

} // namespace carrowen::testing
