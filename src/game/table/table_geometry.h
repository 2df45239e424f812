// TableGeometry: the table's fixed coordinates (re-spot line, ball-in-hand areas, guide-line depth) and
// the plain geometry of aiming, power, spin and ball in hand that CueController, ShotPowerScript and
// SpinController apply. X runs along the table, Y across it, Z is depth (away from the viewer).
// Pure functions, any thread.
#pragma once

#include <vector>

#include "engine/math/vector.h"
#include "engine/physics/standard_table.h"
#include "rules/placement_area.h"

namespace game {

class TableGeometry {
public:
    // Cue-ball re-spot line and its two starting spots (the standard table's).
    static constexpr float respotY = static_cast<float>(brimvale::physics::table::kRespotY);
    static constexpr float respotZ = static_cast<float>(brimvale::physics::table::kBallDepth);
    static constexpr float centreSpotX = static_cast<float>(brimvale::physics::table::kCentreSpotX);
    static constexpr float breakSpotX = static_cast<float>(brimvale::physics::table::kBreakSpotX);
    static constexpr float respotStep = -0.1f;
    // Closest a placed cue ball may come to another ball's centre, in the table plane.
    static constexpr float minBallDistance = 0.38f;
    // Where the cue ball may be placed: behind the head string until the break is judged (the shared
    // rules' area, which cuts the corners off along the corner pockets' mouths).
    static constexpr float placeMinX = brimvale::rules::PlacementArea::minX;
    static constexpr float placeMaxXBeforeBreak = brimvale::rules::PlacementArea::maxXBeforeBreak;
    static constexpr float placeMaxX = brimvale::rules::PlacementArea::maxX;
    static constexpr float placeMinY = brimvale::rules::PlacementArea::minY;
    static constexpr float placeMaxY = brimvale::rules::PlacementArea::maxY;
    static constexpr float placeCornerCut = brimvale::rules::PlacementArea::cornerCut;
    // Guide lines are drawn in front of the cloth.
    static constexpr float guideDepth = -3.0f;
    static constexpr float spinRadius = 1.65f;
    static constexpr float maxAngularVelocity =
        static_cast<float>(brimvale::physics::table::kMaxAngularVelocity);

    static float planeDistance(engine::Vec3 a, engine::Vec3 b) { return (a - b).xy().length(); }

    // Start at the centre or break spot and step along -X until no ball of `others` lies closer than
    // minBallDistance; every step checks all of them again.
    static engine::Vec3 respotPosition(bool center, const std::vector<engine::Vec3>& others);
    // True when `p` lies closer than minBallDistance to any of `others` in the table plane.
    static bool touchesBall(engine::Vec3 p, const std::vector<engine::Vec3>& others);
    // The finger's point moved to the nearest point of the placement area of the current phase (the
    // corner pockets cut off); depth from `current`.
    static engine::Vec3 clampPlacement(engine::Vec3 finger, engine::Vec3 current, bool breakJudged);
    // True when `p` lies in the placement area of the phase, corner cuts included (within `tolerance`).
    static bool insidePlacementArea(engine::Vec3 p, bool breakJudged, float tolerance = 1e-4f);
    // The edge of that area as a closed polygon in the table plane, counter-clockwise from the bottom
    // left: the rectangle with its corner-pocket corners cut off (two before the break, four after).
    static std::vector<engine::Vec2> placementOutline(bool breakJudged);

    // Degrees between the directions B->A and B->C measured with atan2(dx, dy); in 0..360.
    static float angleBetweenThreePoints(engine::Vec3 a, engine::Vec3 b, engine::Vec3 c);
    // Cue-rotation speed factor for a finger that moved `d` world units since the last step.
    static float rotationFactor(float d);

    struct Lines {
        engine::Vec3 pathEnd;        // struck ball's path, from its centre
        engine::Vec3 deflectionEnd;  // cue ball's path after contact, from the ghost ball
    };
    // The two secondary guide lines: `linePos` the cue ball, `ghost` the ghost-ball centre, `struck` the
    // struck ball, all at guide depth; cueAim the aim stat of the cue.
    static Lines guideLines(engine::Vec3 linePos, engine::Vec3 ghost, engine::Vec3 struck, int cueAim);

    // Shot strength 0..50 from the knob's travel between its rest height and the fully pulled one.
    static int strength(float knobY, float restY, float endY);
    // The impulse of a shot: unit aim direction (Z dropped after normalising) times strength times the
    // cue's power factor.
    static engine::Vec3 shotImpulse(engine::Vec3 aim, int steps, int cuePower);
    // Pulls `p` back onto the circle of spinRadius around `centre` (table plane; depth kept).
    static engine::Vec3 clampToSpinCircle(engine::Vec3 p, engine::Vec3 centre);
    // Impulse-point offset from the spin marker's offset: (0, -dx/20, -dy/20).
    static engine::Vec3 trickShotAdd(engine::Vec3 markerOffset);
};

}  // namespace game
