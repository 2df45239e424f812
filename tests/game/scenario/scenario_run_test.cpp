/*
 * Loads one scenario file, plays it with its log on standard output, and requires the run to
 * succeed.
 */
#include <gtest/gtest.h>

#include <iostream>

#include "game/scenario/scenario_runner.h"

namespace game {
namespace {

TEST(ScenarioRunTest, Smoke) {
    auto s = Scenario::load(BRIMVALE_SOURCE_DIR "/scenarios/break_full_power.toml");
    ASSERT_TRUE(s) << s.error;
    ScenarioRunner r(*s.scenario);
    bool ok = r.run(&std::cout);
    EXPECT_TRUE(ok) << r.error();
}

}  // namespace
}  // namespace game
