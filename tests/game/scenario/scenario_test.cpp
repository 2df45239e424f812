/*
 * Feeds TOML text straight to Scenario::parse and checks both of its outcomes. A good text gives a
 * scenario whose actions keep the order they were written in; a bad one gives an error that says
 * what is wrong and where. The result tests true only on success, so each test asserts that before
 * it reads the scenario or the error. The second argument is the name that error messages begin
 * with.
 */
#include "game/scenario/scenario.h"

#include <gtest/gtest.h>

namespace game {
namespace {

using Kind = ScenarioAction::Kind;

TEST(ScenarioTest, ReadsEveryActionInOrder) {
    auto r = Scenario::parse(R"(
name = "demo"
table = 4
offline = true
seed = 77
[[action]]
do = "place_cue_ball"
at = [-3.5, -0.7]
[[action]]
do = "call_pocket"
pocket = 6
[[action]]
do = "aim"
ball = 5
[[action]]
do = "aim"
angle = -12.5
[[action]]
do = "spin"
offset = [0, -0.8]
hold = true
[[action]]
do = "shoot"
strength = 50
[[action]]
do = "wait_rest"
[[action]]
do = "wait"
seconds = 2
screenshot = "shots/after_wait.png"
[[action]]
do = "pause"
[[action]]
do = "resume"
[[action]]
do = "clock_out"
timeout = 90
)",
                             "demo.toml");
    ASSERT_TRUE(r) << r.error;
    const Scenario& s = *r.scenario;
    EXPECT_EQ(s.name, "demo");
    EXPECT_EQ(s.table, 4);
    EXPECT_EQ(s.seed, 77u);
    // The count is asserted, not just expected, because the lines below index up to action 10.
    ASSERT_EQ(s.actions.size(), 11u);
    EXPECT_EQ(s.actions[0].kind, Kind::PlaceCueBall);
    EXPECT_FLOAT_EQ(s.actions[0].x, -3.5f);
    EXPECT_EQ(s.actions[1].pocket, 6);
    EXPECT_EQ(s.actions[2].ball, 5);
    // An aim names either a ball or an angle, and the angle stays empty when a ball is given.
    EXPECT_FALSE(s.actions[2].angle);
    EXPECT_FLOAT_EQ(*s.actions[3].angle, -12.5f);
    EXPECT_FLOAT_EQ(s.actions[4].y, -0.8f);
    EXPECT_TRUE(s.actions[4].hold);
    EXPECT_FALSE(s.actions[0].hold);
    EXPECT_EQ(s.actions[5].strength, 50);
    // One field serves several actions: the limit of wait_rest, 60 when none is written, the
    // length of wait, and the timeout of clock_out.
    EXPECT_FLOAT_EQ(s.actions[6].seconds, 60.0f);
    EXPECT_FLOAT_EQ(s.actions[7].seconds, 2.0f);
    EXPECT_EQ(s.actions[7].screenshot, "shots/after_wait.png");
    EXPECT_EQ(s.actions[6].screenshot, "");
    EXPECT_EQ(s.actions[10].kind, Kind::ClockOut);
    EXPECT_FLOAT_EQ(s.actions[10].seconds, 90.0f);
}

TEST(ScenarioTest, MalformedFilesAreRefusedWithTheReason) {
    // Each row pairs a text with a fragment its error must contain. Limits are tried one step
    // outside, such as 0 and 51 for a strength from 1 to 50. Known keys depend on the action: hold
    // belongs to spin and is unknown to shoot. A screenshot path is judged by where it ends up, so
    // a/../../up.png is refused although it starts inside the folder.
    struct Case {
        const char* text;
        const char* says;
    } cases[] = {
        {"table = 0\n", "no [[action]]"},
        {"[[action]]\ndo = \"jump\"\n", "unknown action 'jump'"},
        {"[[action]]\nstrength = 3\n", "needs 'do'"},
        {"[[action]]\ndo = \"shoot\"\nstrength = 51\n", "from 1 to 50"},
        {"[[action]]\ndo = \"shoot\"\nstrength = 0\n", "from 1 to 50"},
        {"[[action]]\ndo = \"shoot\"\n", "needs 'strength'"},
        {"[[action]]\ndo = \"call_pocket\"\npocket = 7\n", "from 1 to 6"},
        {"[[action]]\ndo = \"aim\"\nball = 16\n", "from 1 to 15"},
        {"[[action]]\ndo = \"aim\"\n", "exactly one of"},
        {"[[action]]\ndo = \"aim\"\nangle = 3\nball = 2\n", "exactly one of"},
        {"[[action]]\ndo = \"spin\"\noffset = [2, 0]\n", "within 1.65"},
        {"[[action]]\ndo = \"place_cue_ball\"\nat = [1]\n", "two numbers"},
        {"[[action]]\ndo = \"place_cue_ball\"\nat = [1, \"a\"]\n", "two numbers"},
        {"[[action]]\ndo = \"wait\"\nseconds = -1\n", "from 0 to 600"},
        {"[[action]]\ndo = \"shoot\"\nstrength = 5\npower = 3\n", "unknown key 'power'"},
        {"tabel = 1\n[[action]]\ndo = \"pause\"\n", "unknown key 'tabel'"},
        {"table = -1\n[[action]]\ndo = \"pause\"\n", "'table'"},
        {"offline = 1\n[[action]]\ndo = \"pause\"\n", "'offline'"},
        {"[[action]\n", "not a valid TOML"},
        {"[[action]]\ndo = \"spin\"\noffset = [0, 0]\nhold = 1\n", "'hold' must be true or false"},
        {"[[action]]\ndo = \"shoot\"\nstrength = 5\nhold = true\n", "unknown key 'hold'"},
        {"[[action]]\ndo = \"pause\"\nscreenshot = 3\n", "'screenshot' must be a file name"},
        {"[[action]]\ndo = \"pause\"\nscreenshot = \"../up.png\"\n", "inside the screenshot folder"},
        {"[[action]]\ndo = \"pause\"\nscreenshot = \"a/../../up.png\"\n", "inside the screenshot folder"},
        {"[[action]]\ndo = \"pause\"\nscreenshot = \"/tmp/abs.png\"\n", "inside the screenshot folder"},
        {"[[action]]\ndo = \"pause\"\nscreenshot = \"shot.bmp\"\n", "relative .png path"},
        {"[[action]]\ndo = \"pause\"\nscreenshot = \"\"\n", "relative .png path"},
        // A float where a whole number belongs, even one beyond the integer range, is refused.
        {"[[action]]\ndo = \"call_pocket\"\npocket = 1.1e301\n", "from 1 to 6"},
        {"[[action]]\ndo = \"shoot\"\nstrength = 5.0\n", "from 1 to 50"},
        {"table = 1e300\n[[action]]\ndo = \"pause\"\n", "'table'"},
        {"seed = -1e300\n[[action]]\ndo = \"pause\"\n", "'seed'"},
        // Numbers are kept as floats: one beyond the float range would turn infinite.
        {"[[action]]\ndo = \"aim\"\nangle = 1e300\n", "'angle' must be a number"},
        {"[[action]]\ndo = \"place_cue_ball\"\nat = [1e39, 0]\n", "two numbers"},
        {"[[action]]\ndo = \"wait\"\nseconds = nan\n", "'seconds' must be a number"},
    };
    for (const auto& c : cases) {
        auto r = Scenario::parse(c.text, "bad.toml");
        ASSERT_FALSE(r) << c.text;
        EXPECT_NE(r.error.find(c.says), std::string::npos) << r.error;
        // Searching backwards from position 0 can match only at the very start, so this checks
        // that the error begins with the file's name.
        EXPECT_EQ(r.error.rfind("bad.toml", 0), 0u) << r.error;
    }
}

TEST(ScenarioTest, ErrorsNameTheLineOfTheAction) {
    auto r = Scenario::parse("[[action]]\ndo = \"pause\"\n\n[[action]]\ndo = \"shoot\"\n", "x.toml");
    ASSERT_FALSE(r);
    EXPECT_NE(r.error.find("x.toml:4: action 2"), std::string::npos) << r.error;
}

}  // namespace
}  // namespace game
