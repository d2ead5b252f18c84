// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "app/assembly/Application.h"
#include "core/settings/FilePreferences.h"
#include "core/settings/MemorySecretStore.h"
#include "tests/support/CommandRun.h"
#include "tests/support/FakeWiFiPlatform.h"
#include "tests/support/TemporaryDirectory.h"
#include "tools/glinet/GLiNetSimulator.h"

#include <memory>
#include <string>
#include <vector>

namespace carrowen::testing {

// The world of the router commands in tests: a simulated GL.iNet router on 127.0.0.1, a
// laptop whose Wi-Fi is scripted, settings in a file of a temporary directory and secrets
// in memory. Every command run builds its model afresh from them, as separate runs of the
// program would, so what one run stores the next one reads.
class RouterWorld {
public:
    static constexpr const char* adminPassword = "Tr4vel-router!";

    RouterWorld();
    ~RouterWorld();

    // Runs `carrowen` over this world (over `setup.pieces` when given); `input` is standard
    // input.
    CommandRun run(const std::vector<std::string>& arguments, std::string input = {},
                   CommandSetup setup = {});
    // Adds the simulated router (named "Beryl") with the right password; fails the test
    // when that does not succeed.
    void addRouter();

    Application::Pieces pieces() const;

    TemporaryDirectory directory;
    std::shared_ptr<FakeWiFiPlatform> platform = std::make_shared<FakeWiFiPlatform>();
    std::shared_ptr<MemorySecretStore> secrets = std::make_shared<MemorySecretStore>();
    tools::GLiNetSimulator router{adminPassword};
};

} // namespace carrowen::testing
