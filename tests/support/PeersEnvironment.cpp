// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/support/HostPeers.h"

#include <gtest/gtest.h>

namespace {

// Every test of this program runs against the same peers, started before the first.
class PeersEnvironment : public ::testing::Environment {
public:
    void SetUp() override { carrowen::testing::HostPeers::get().start(); }
    void TearDown() override { carrowen::testing::HostPeers::get().stop(); }
};

[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new PeersEnvironment);

} // namespace
