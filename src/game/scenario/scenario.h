// Scenario: a scripted match on the table — which table, offline or not, the rack seed, and the
// actions a player performs in order. Read from a TOML file (format in docs/scenarios.md) by the
// scenario runner, the tests and the benchmarks. Parsing never throws; a malformed file gives a message
// naming the file, the action and what is wrong.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

struct ScenarioAction {
    enum class Kind {
        PlaceCueBall,  // drag the cue ball in hand to (x, y)
        CallPocket,    // tap the button of pocket 1-6
        Aim,           // turn the cue to `angle` degrees, or at object ball `ball`
        Spin,          // drag the spin marker to offset (x, y) from the centre of the enlarged ball
        Shoot,         // pull the power control to `strength` (1-50) and release
        WaitRest,      // wait until every ball on the table rests and the next turn has started
        Wait,          // wait `seconds` of game time
        Pause,         // the app goes to the background
        Resume,        // the app comes back
        ClockOut,      // leave the table alone until the running turn clock expires
    };
    Kind kind = Kind::Wait;
    int line = 0;    // where it stands in the file, for messages
    float x = 0.0f;  // PlaceCueBall, Spin
    float y = 0.0f;
    // PlaceCueBall behind object ball `behindBall` on the line from pocket `pocket` through it, `gap`
    // from its centre (when behindBall is set; the point is then found at run time).
    int behindBall = 0;
    float gap = 1.0f;
    int pocket = 0;              // CallPocket; PlaceCueBall with behindBall
    std::optional<float> angle;  // Aim
    int ball = 0;                // Aim at a ball (when angle is empty)
    int strength = 0;            // Shoot
    float seconds = 0.0f;        // Wait; WaitRest and ClockOut: the longest wait before the run is failed
    // PlaceCueBall, Spin: stop short of the last step (the finger stays on the cue ball; the selector
    // stays open); the next action, or the end of the scenario, finishes it first.
    bool hold = false;
    // Any action: a PNG of the window after its last frame, relative to the screenshot folder
    // (empty: none). Headless runs skip it.
    std::string screenshot;
};

struct Scenario {
    std::string name;
    int table = 0;
    bool offline = true;
    std::uint32_t seed = 1;
    std::vector<ScenarioAction> actions;
    // Lines the scenario's test expects in the log, in this order (each a part of one line).
    std::vector<std::string> expect;

    struct Result;
    static Result parse(std::string_view text, const std::string& source);
    static Result load(const std::filesystem::path& path);
    static const char* kindName(ScenarioAction::Kind kind);
};

struct Scenario::Result {
    std::optional<Scenario> scenario;
    std::string error;
    explicit operator bool() const { return scenario.has_value(); }
};

}  // namespace game
