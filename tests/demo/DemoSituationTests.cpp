// SPDX-FileCopyrightText: 2026 Quillmere and the Carrowen contributors
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/demo/DemoSituation.h"

#include <gtest/gtest.h>

using namespace carrowen;

namespace {

// One parsed case: the launch arguments and the flags they must produce.
struct SituationCase {
    std::vector<std::string> arguments;
    DemoSituation expected;
};

// Parameterised over the cases listed below, each compared in full.
class DemoSituationTests : public ::testing::TestWithParam<SituationCase> {};

TEST_P(DemoSituationTests, ReadsWholeArgumentsOnly) {
    EXPECT_EQ(DemoSituation::fromArguments(GetParam().arguments), GetParam().expected);
}

// The flags go in aggregate order: scan, login, onRouter, many, fail.
DemoSituation make(bool scan, bool login, bool onRouter, bool many, bool fail) {
    return DemoSituation{scan, login, onRouter, many, fail};
}

// Scan, ScanOnly and Login each also set onRouter. Unknown words such as "demo" and "--json" are
// skipped while the flags beside them still count. Differences in case, a suffix, an extra dash or
// a leading space make an argument unknown.
INSTANTIATE_TEST_SUITE_P(
    Arguments, DemoSituationTests,
    ::testing::Values(
        SituationCase{{}, make(false, false, false, false, false)},
        SituationCase{{"-CarrowenDemoScan"}, make(true, false, true, false, false)},
        SituationCase{{"-CarrowenDemoScanOnly"}, make(true, false, true, false, false)},
        SituationCase{{"-CarrowenDemoLogin"}, make(false, true, true, false, false)},
        SituationCase{{"-CarrowenDemoOnRouter"}, make(false, false, true, false, false)},
        SituationCase{{"-CarrowenDemoMany"}, make(false, false, false, true, false)},
        SituationCase{{"-CarrowenDemoFail"}, make(false, false, false, false, true)},
        SituationCase{{"demo", "-CarrowenDemoMany", "--json", "-CarrowenDemoFail"},
                      make(false, false, false, true, true)},
        // Only exact matches count.
        SituationCase{{"-carrowendemofail", "-CarrowenDemoFail=1", "--CarrowenDemoMany",
                       " -CarrowenDemoScan"},
                      make(false, false, false, false, false)}));

TEST(DemoSituationMerge, OptionsAddToTheLaunchArguments) {
    const DemoSituation launched = DemoSituation::fromArguments({"-CarrowenDemoMany"});
    DemoSituation options;
    options.login = true;
    // Merging adds the options' flags to the launched ones. Setting login also brings in onRouter,
    // while fail stays off because neither side set it.
    const DemoSituation merged = launched.merged(options);
    EXPECT_TRUE(merged.many);
    EXPECT_TRUE(merged.login);
    EXPECT_TRUE(merged.onRouter); // a sign-in from the start means being on the router
    EXPECT_FALSE(merged.fail);
    // isArgument accepts only the exact flag spellings; a differently written name is rejected.
    EXPECT_TRUE(DemoSituation::isArgument("-CarrowenDemoOnRouter"));
    EXPECT_FALSE(DemoSituation::isArgument("--on-router"));
}

} // namespace
