// PlacementArea: where the cue ball in hand may be put — behind the head string until the break has
// been judged, anywhere inside the cushions after it, with the corners that lie in a corner pocket's
// mouth cut off. The game's table clamps a dragged cue ball with it; the room service's verifier tests
// the positions a shooter sent. In the table plane, in the float units the table and the wire use.
// Pure functions; any thread.
#pragma once

#include <numbers>

#include "engine/physics/standard_table.h"

namespace brimvale::rules {

struct PlanePoint {
    float x = 0.0f;
    float y = 0.0f;
};

class PlacementArea {
public:
    static constexpr float minX = static_cast<float>(physics::table::kCueMinX);
    static constexpr float maxXBeforeBreak = static_cast<float>(physics::table::kBreakAreaMaxX);
    static constexpr float maxX = static_cast<float>(physics::table::kCueMaxX);
    static constexpr float minY = static_cast<float>(physics::table::kCueMinY);
    static constexpr float maxY = static_cast<float>(physics::table::kCueMaxY);
    // The four corners of the rectangle lie inside the corner pockets: where a corner's distances to its
    // two sides add up to less than this, the cue ball's centre would be within a radius of the pocket's
    // mouth (or past it), so the area is cut off along the mouth there. The mouth runs across the
    // corner, kCornerCut along each cushion nose from the corner of the noses; the area's corner lies a
    // radius inside both noses. A centre at distances a and b from the area's two sides is a radius clear
    // of the mouth when (a + R) + (b + R) >= kCornerCut + R√2.
    static constexpr float cornerCut =
        static_cast<float>(physics::table::kCornerCut + physics::table::kBallRadius * std::numbers::sqrt2 -
                           2.0 * physics::table::kBallRadius);

    // The nearest point of the area of the phase to `p`.
    static PlanePoint clamp(PlanePoint p, bool breakJudged);
    // True when `p` lies in the area of the phase, corner cuts included (within `tolerance`).
    static bool contains(PlanePoint p, bool breakJudged, float tolerance = 1e-4f);
};

}  // namespace brimvale::rules
