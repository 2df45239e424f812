// FoulTexts: the foul messages of the shot rules. Both devices compare them by value (the receiver of a
// foul text decides from it where the cue ball goes), so they are kept exactly as they are here; the
// game's StaticStrings shows these same texts. Constants only; any thread.
#pragma once

#include <string_view>

namespace brimvale::rules {

struct FoulTexts {
    static constexpr std::string_view faultCueBallDidntStrike = "Cue ball didn't strike another ball";
    static constexpr std::string_view failedToHitStriped = "You failed to hit striped ball";
    static constexpr std::string_view failedToHitSolid = "You failed to hit solid ball";
    static constexpr std::string_view failedToHit8Ball = "You failed to hit 8 ball";
    static constexpr std::string_view potedCueBall = "You poted cue ball";
    static constexpr std::string_view invalidStrike = "Invalid Strike";
    static constexpr std::string_view invalidShotNoBandContact = "No balls hit the ray after first contact";
};

}  // namespace brimvale::rules
