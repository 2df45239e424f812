// Fuzz target: a scenario file (TOML) as the scenario runner, the tests and the benchmarks read it.
// Contract: parsing never throws; a refused file has a message; an accepted one holds only actions whose
// values lie in their documented ranges, with finite numbers everywhere.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>

#include "fuzz_check.h"
#include "game/scenario/scenario.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const game::Scenario::Result result = game::Scenario::parse(text, "fuzz.toml");
    if (!result) {
        FUZZ_CHECK(!result.error.empty(), "refused without a message");
        return 0;
    }
    // The settings below are read only once the refused case has returned, since a refusal need
    // not hold a scenario.
    const game::Scenario& s = *result.scenario;
    FUZZ_CHECK(s.table >= 0 && s.table <= 99, "table out of range");
    FUZZ_CHECK(!s.actions.empty(), "scenario without actions");
    using Kind = game::ScenarioAction::Kind;
    for (const game::ScenarioAction& a : s.actions) {
        // Checked for each action whatever its kind, so a NaN or infinity in a field that the
        // kind's own case below does not test is still caught.
        FUZZ_CHECK(
            std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(a.gap) && std::isfinite(a.seconds),
            "a number that is not finite");
        // Wrapping the name in a string_view compares characters; comparing two C strings with !=
        // would compare their addresses.
        FUZZ_CHECK(std::string_view(game::Scenario::kindName(a.kind)) != "?", "action of no kind");
        switch (a.kind) {
            case Kind::PlaceCueBall:
                // With behindBall at 0 the pocket and gap are not range-checked, and x and y have
                // only the finite check above.
                if (a.behindBall != 0) {
                    FUZZ_CHECK(a.behindBall >= 1 && a.behindBall <= 15, "behind ball out of range");
                    FUZZ_CHECK(a.pocket >= 1 && a.pocket <= 6, "pocket out of range");
                    FUZZ_CHECK(a.gap >= 0.35f && a.gap <= 5.0f, "gap out of range");
                }
                break;
            case Kind::CallPocket:
                FUZZ_CHECK(a.pocket >= 1 && a.pocket <= 6, "pocket out of range");
                break;
            case Kind::Aim:
                // A set angle decides the aim, and ball is then not looked at; without one, ball
                // must name 1 to 15.
                FUZZ_CHECK(a.angle ? std::isfinite(*a.angle) : (a.ball >= 1 && a.ball <= 15), "bad aim");
                break;
            case Kind::Spin:
                // The limit is on the distance from the centre, not on each axis: x = 1.2 and y =
                // 1.2 give about 1.70 and fail, though each is below 1.65. The 1e-5 leaves room
                // for float rounding at the edge.
                FUZZ_CHECK(std::hypot(a.x, a.y) <= 1.65f + 1e-5f, "spin offset too far out");
                break;
            case Kind::Shoot:
                FUZZ_CHECK(a.strength >= 1 && a.strength <= 50, "strength out of range");
                break;
            case Kind::Wait:
            case Kind::WaitRest:
            case Kind::ClockOut:
                FUZZ_CHECK(a.seconds >= 0.0f && a.seconds <= 600.0f, "seconds out of range");
                break;
            default:
                break;
        }
        // Outside the switch, so a screenshot path on an action of any kind is held to the same
        // rules.
        if (!a.screenshot.empty()) {
            const std::filesystem::path shot(a.screenshot);
            // On Windows a path such as "C:shot.png" counts as relative yet names a drive, hence
            // the second test.
            FUZZ_CHECK(shot.is_relative() && !shot.has_root_name(), "screenshot path not relative");
            // Whole path components are compared, so "a..b.png" passes, while "shots/../x.png"
            // fails even though it would stay inside the folder.
            for (const auto& part : shot) FUZZ_CHECK(part != "..", "screenshot path leaves its folder");
        }
    }
    return 0;
}
