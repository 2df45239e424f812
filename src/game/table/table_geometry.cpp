/*
 * Computes placement, aiming, power and spin values from the points passed in, keeping no state
 * between calls. Placement limits come from the rules layer's PlacementArea, so the outline drawn
 * here and the clamping share one set of bounds. Distances and angles are taken in the X-Y plane,
 * and depth is carried over or set separately.
 */
#include "game/table/table_geometry.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/standard_table.h"

namespace game {

using engine::Vec3;

// The comparison is strict, so a ball at exactly minBallDistance does not count as touching. An
// empty list gives false.
bool TableGeometry::touchesBall(Vec3 p, const std::vector<Vec3>& others) {
    for (const Vec3& o : others)
        if (planeDistance(p, o) < minBallDistance) return true;
    return false;
}

// With one ball exactly on the spot, offsets 0.1, 0.2 and 0.3 are still under 0.38, so the result
// lies 0.4 along -X.
Vec3 TableGeometry::respotPosition(bool center, const std::vector<Vec3>& others) {
    Vec3 p{center ? centreSpotX : breakSpotX, respotY, respotZ};
    // Bounded: the rack cannot fill the whole line, but never loop forever on bad input.
    for (int guard = 0; guard < 1000 && touchesBall(p, others); ++guard) p.x += respotStep;
    return p;
}

Vec3 TableGeometry::clampPlacement(Vec3 finger, Vec3 current, bool breakJudged) {
    const brimvale::rules::PlanePoint p =
        brimvale::rules::PlacementArea::clamp({finger.x, finger.y}, breakJudged);
    return {p.x, p.y, current.z};
}

bool TableGeometry::insidePlacementArea(Vec3 p, bool breakJudged, float tolerance) {
    return brimvale::rules::PlacementArea::contains({p.x, p.y}, breakJudged, tolerance);
}

std::vector<engine::Vec2> TableGeometry::placementOutline(bool breakJudged) {
    const float c = placeCornerCut, minX = placeMinX, minY = placeMinY, maxY = placeMaxY;
    const float maxX = breakJudged ? placeMaxX : placeMaxXBeforeBreak;
    std::vector<engine::Vec2> out{{minX, minY + c}, {minX + c, minY}};
    if (breakJudged) {
        out.insert(out.end(), {{maxX - c, minY}, {maxX, minY + c}, {maxX, maxY - c}, {maxX - c, maxY}});
    } else {
        // The head string: no pocket at these corners.
        out.insert(out.end(), {{maxX, minY}, {maxX, maxY}});
    }
    out.insert(out.end(), {{minX + c, maxY}, {minX, maxY - c}});
    return out;
}

// The difference is not folded to 180: directions of 170 and -170 degrees give 340, not 20.
// guideLines() therefore tests both ends of the range.
float TableGeometry::angleBetweenThreePoints(Vec3 a, Vec3 b, Vec3 c) {
    const float a1 = std::atan2(b.x - a.x, b.y - a.y) * 57.29578f;
    const float a2 = std::atan2(b.x - c.x, b.y - c.y) * 57.29578f;
    return std::fabs(a2 - a1);
}

// Linear between two limits: 0.1 units give 1.5, anything up to 0.005 gives 0.075, and from 0.4 on
// it stays at 6.
float TableGeometry::rotationFactor(float d) {
    return std::min(std::max(300.0f * d, 1.5f) * 0.05f, 6.0f);
}

// Both lines are 3 + cueAim / 4 times the distance from ghost to struck ball. Take the cue ball at
// (0, 0), ghost (4, 0), struck (4.3, -0.3) and cueAim 0: the first perpendicular ends at (3.1,
// -0.9), 45 degrees from the way back to the cue ball, so it is flipped to (4.9, 0.9).
TableGeometry::Lines TableGeometry::guideLines(Vec3 linePos, Vec3 ghost, Vec3 struck, int cueAim) {
    const Vec3 d = struck - ghost;
    const float l = static_cast<float>(cueAim) * 0.25f + 3.0f;
    const Vec3 dl = d * l;
    Lines out;
    out.pathEnd = {struck.x + dl.x, struck.y + dl.y, guideDepth};
    // Rotated by -90 degrees about Z: (x, y) -> (y, -x).
    Vec3 q = ghost + Vec3{dl.y, -dl.x, 0.0f};
    const float a = angleBetweenThreePoints(linePos, ghost, q);
    // The deflection goes to the side that does not turn back towards the shooter.
    if (a < 90.0f || a > 270.0f) q = ghost + Vec3{-dl.y, dl.x, 0.0f};
    out.deflectionEnd = {q.x, q.y, guideDepth};
    return out;
}

// Truncates: with rest 2 and end -1, a knob at 0.5 gives 25 and one at 1.95 gives 0. Travel past
// the end would exceed 50, so the caller clamps the knob first.
int TableGeometry::strength(float knobY, float restY, float endY) {
    if (endY == restY) return 0;
    return static_cast<int>(std::fabs((knobY - restY) / (endY - restY)) * 50.0f);
}

// An aim with a Z part gives a weaker shot, since the remaining vector is shorter than one. For a
// flat aim, 50 steps and cuePower 9 give 50 * 0.04 = 2.
Vec3 TableGeometry::shotImpulse(Vec3 aim, int steps, int cuePower) {
    Vec3 dir = aim.normalized();
    dir.z = 0.0f;
    return dir * static_cast<float>(steps) * ((static_cast<float>(cuePower) + 1.0f) * 0.001f + 0.03f);
}

Vec3 TableGeometry::clampToSpinCircle(Vec3 p, Vec3 centre) {
    const engine::Vec2 d = (p - centre).xy();
    const float len = d.length();
    // Also covers a point on the centre itself, where the division below would be by zero.
    if (len <= spinRadius) return p;
    const engine::Vec2 r = d * (spinRadius / len);
    return {centre.x + r.x, centre.y + r.y, p.z};
}

Vec3 TableGeometry::trickShotAdd(Vec3 markerOffset) {
    return {0.0f, -markerOffset.x / 20.0f, -markerOffset.y / 20.0f};
}

}  // namespace game
