// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "core/credentials/MACAddress.h"

#include <gtest/gtest.h>

using namespace carrowen;

// Runs each row of a table through MACAddress::normalize and compares it with the expected result,
// printing the input on failure. The accepted rows use colons, dots, dashes, spaces or no
// separator at all, even repeated or at the ends, and all come out as uppercase colon-separated
// pairs. Wrong length, a non-hex character, underscores, the all-zero address, empty text and a
// non-ASCII letter give nullopt.
TEST(MACAddress, Normalize) {
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"3c:22:fb:01:ab:9e", "3C:22:FB:01:AB:9E"},
        {"3C22.FB01.AB9E", "3C:22:FB:01:AB:9E"},
        {"3c-22-fb-01-ab-9e", "3C:22:FB:01:AB:9E"},
        {"3C 22 FB 01 AB 9E", "3C:22:FB:01:AB:9E"},
        {"3C22FB01AB9E", "3C:22:FB:01:AB:9E"},
        {"3C:22:FB:01:AB9E", "3C:22:FB:01:AB:9E"},
        {"3C::22:FB:01:AB:9E", "3C:22:FB:01:AB:9E"},
        {" :3C:22:FB:01:AB:9E- ", "3C:22:FB:01:AB:9E"},
        {"3C:22:FB:01:AB:9", std::nullopt},
        {"3C:22:FB:01:AB:9E:0", std::nullopt},
        {"3C:22:FB:01:AB:9G", std::nullopt},
        {"3C_22_FB_01_AB_9E", std::nullopt},
        {"00-00-00-00-00-00", std::nullopt},
        {"FF:FF:FF:FF:FF:FF", "FF:FF:FF:FF:FF:FF"},
        {"", std::nullopt},
        {"3C:22:FB:01:AB:9É", std::nullopt},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(MACAddress::normalize(text), expected) << text;
    }
}
