// Plays every scenario of scenarios/ through the real table and checks that the lines its `expect`
// list names appear in the log, in order. BRIMVALE_SCENARIO_PRINT=1 prints each log.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>

#include "game/scenario/scenario_runner.h"
#include "wiring/game_engine.h"

namespace game {
namespace {

std::vector<std::string> scenarioNames() {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(BRIMVALE_SOURCE_DIR "/scenarios"))
        if (e.path().extension() == ".toml") out.push_back(e.path().stem().string());
    // Directory order is unspecified, so sorting keeps the order of the tests the same on each
    // machine.
    std::sort(out.begin(), out.end());
    return out;
}

class ScenarioFileTest : public ::testing::TestWithParam<std::string> {};

TEST_P(ScenarioFileTest, RunsToItsEndWithTheExpectedLines) {
    auto parsed = Scenario::load(std::string(BRIMVALE_SOURCE_DIR "/scenarios/") + GetParam() + ".toml");
    ASSERT_TRUE(parsed) << parsed.error;
    // With an empty list the loop below would check nothing and the test would pass.
    ASSERT_FALSE(parsed.scenario->expect.empty()) << "a scenario pins something: give it an expect list";
    auto game = brimvale::wiring::GameEngine::headless();
    ScenarioRunner runner(*parsed.scenario);
    const char* print = std::getenv("BRIMVALE_SCENARIO_PRINT");
    // The variable may be unset, so the pointer is tested first; only its first character has to
    // be 1.
    const bool ran = runner.run(game->engine(), game->frames(), std::nullopt,
                                print && *print == '1' ? &std::cout : nullptr);
    std::ostringstream log;
    for (const auto& l : runner.lines()) log << l << '\n';
    ASSERT_TRUE(ran) << runner.error() << "\n" << log.str();
    // The position only moves forward. For lines A, B, C and wanted A, C it matches A at 0, skips
    // B and matches C at 2.
    std::size_t at = 0;
    for (const std::string& want : parsed.scenario->expect) {
        while (at < runner.lines().size() && runner.lines()[at].find(want) == std::string::npos) ++at;
        ASSERT_LT(at, runner.lines().size()) << "missing, in order: " << want << "\n" << log.str();
        // Stepping past the match keeps one line from satisfying two entries.
        ++at;
    }
}

// The file's stem becomes part of the test's name, so GoogleTest requires it to use only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Scenarios, ScenarioFileTest, ::testing::ValuesIn(scenarioNames()),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace game
