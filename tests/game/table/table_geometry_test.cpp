#include "game/table/table_geometry.h"

#include <gtest/gtest.h>

#include <string>

namespace game {
namespace {

using engine::Vec3;
using G = TableGeometry;

TEST(TableGeometryTest, RespotMovesAlongMinusXUntilClear) {
    EXPECT_FLOAT_EQ(TableGeometry::respotPosition(true, {}).x, 0.0f);
    EXPECT_FLOAT_EQ(TableGeometry::respotPosition(false, {}).x, -2.9f);
    // A ball on the centre spot pushes the cue ball four steps out (0.38 clear); a second one further
    // along, found only after the first forced a move, pushes it again.
    std::vector<Vec3> others = {{-0.75f, -0.69f, -0.24f}, {0.0f, -0.69f, -0.24f}};
    Vec3 p = TableGeometry::respotPosition(true, others);
    EXPECT_NEAR(p.x, -1.2f, 1e-4f);
    EXPECT_FLOAT_EQ(p.y, -0.69f);
    EXPECT_FLOAT_EQ(p.z, -0.24f);
    EXPECT_FALSE(TableGeometry::touchesBall(p, others));
}

TEST(TableGeometryTest, PlacementAreaDependsOnTheBreak) {
    Vec3 cur{-4, 0, -0.24f};
    EXPECT_FLOAT_EQ(TableGeometry::clampPlacement({3, 0, 9}, cur, false).x, -2.735605f);
    EXPECT_FLOAT_EQ(TableGeometry::clampPlacement({3, 0, 9}, cur, true).x, 3.0f);
    EXPECT_FLOAT_EQ(TableGeometry::clampPlacement({9, 0, 9}, cur, true).x, 5.202874f);
    EXPECT_FLOAT_EQ(TableGeometry::clampPlacement({-9, 0, 9}, cur, true).x, -5.165136f);
    Vec3 low = TableGeometry::clampPlacement({-2, -9, 9}, cur, true);
    EXPECT_FLOAT_EQ(low.y, -3.097622f);
    EXPECT_FLOAT_EQ(low.z, -0.24f);
}

TEST(TableGeometryTest, PlacementCornersStopARadiusShortOfTheCornerPocketMouths) {
    const Vec3 cur{-4, 0, -0.24f};
    const float cut = TableGeometry::placeCornerCut;
    // The mouth of pocket 1 is 0.48 along each nose from their corner; the area's corner lies 0.16
    // (a radius) inside both noses, so its centre must keep (0.48 + 0.16 * sqrt 2) - 0.32 from it.
    EXPECT_NEAR(cut, 0.386274f, 1e-5f);
    struct Case {
        Vec3 finger;
        bool breakJudged;
        float x, y;
    };
    const Case cases[] = {
        {{-9, 9, 0}, false, -5.165136f + cut / 2, 1.804678f - cut / 2},   // pocket 1, before the break
        {{-9, -9, 0}, true, -5.165136f + cut / 2, -3.097622f + cut / 2},  // pocket 4
        {{9, 9, 0}, true, 5.202874f - cut / 2, 1.804678f - cut / 2},      // pocket 3
        {{9, -9, 0}, true, 5.202874f - cut / 2, -3.097622f + cut / 2},    // pocket 6
        // Along a nose into the corner: onto the cut, the nearest point of the area.
        {{-5.165136f + 0.1f, 2.5f, 0},
         true,
         -5.165136f + 0.1f + (cut - 0.1f) / 2,
         1.804678f - (cut - 0.1f) / 2},
        // Before the break the head string has no pocket: its corners stay.
        {{-1, 9, 0}, false, -2.735605f, 1.804678f},
    };
    for (const Case& c : cases) {
        const Vec3 p = TableGeometry::clampPlacement(c.finger, cur, c.breakJudged);
        EXPECT_NEAR(p.x, c.x, 1e-5f) << c.finger.x << "," << c.finger.y;
        EXPECT_NEAR(p.y, c.y, 1e-5f) << c.finger.x << "," << c.finger.y;
        EXPECT_TRUE(TableGeometry::insidePlacementArea(p, c.breakJudged));
    }
    EXPECT_FALSE(TableGeometry::insidePlacementArea({-5.165136f, 1.804678f, 0}, true));
    EXPECT_FALSE(TableGeometry::insidePlacementArea({-2.0f, 0.0f, 0}, false));
    EXPECT_TRUE(TableGeometry::insidePlacementArea({-2.0f, 0.0f, 0}, true));
}

// The drawn outline is the area's edge: a point just inside the middle of each side is in the area, a
// point just outside it is not, and the cuts lie where the corner pockets are.
TEST(TableGeometryTest, PlacementOutlineRunsAlongTheEdgeOfTheArea) {
    for (bool breakJudged : {false, true}) {
        const auto outline = G::placementOutline(breakJudged);
        ASSERT_EQ(outline.size(), breakJudged ? 8u : 6u);
        for (std::size_t i = 0; i < outline.size(); ++i) {
            const engine::Vec2 a = outline[i], b = outline[(i + 1) % outline.size()];
            const engine::Vec2 mid = (a + b) * 0.5f, d = b - a;
            // Counter-clockwise: the outward normal is the side's direction turned clockwise.
            const engine::Vec2 out = engine::Vec2{d.y, -d.x} * (0.01f / d.length());
            SCOPED_TRACE("side " + std::to_string(i) + (breakJudged ? " after" : " before") + " the break");
            EXPECT_TRUE(G::insidePlacementArea({a.x, a.y, 0}, breakJudged));
            EXPECT_TRUE(G::insidePlacementArea({mid.x - out.x, mid.y - out.y, 0}, breakJudged));
            EXPECT_FALSE(G::insidePlacementArea({mid.x + out.x, mid.y + out.y, 0}, breakJudged));
        }
        // Each cut runs across a corner pocket: its ends lie on the two sides of that corner.
        EXPECT_FLOAT_EQ(outline[0].x, G::placeMinX);
        EXPECT_FLOAT_EQ(outline[1].y, G::placeMinY);
        EXPECT_NEAR(outline[1].x - outline[0].x, G::placeCornerCut, 1e-5f);
    }
}

TEST(TableGeometryTest, SecondaryLinesAreThreeContactDistancesPlusAQuarterPerAimPoint) {
    Vec3 cue{-4, 0, -3}, ghost{0, 0, -3}, struck{0.4f, 0, -3};
    auto l0 = TableGeometry::guideLines(cue, ghost, struck, 0);
    EXPECT_NEAR(l0.pathEnd.x, 0.4f + 1.2f, 1e-5f);
    auto l4 = TableGeometry::guideLines(cue, ghost, struck, 4);
    EXPECT_NEAR(l4.pathEnd.x, 0.4f + 1.6f, 1e-5f);
    // A cut to the left: the deflection goes forward and to the side, never back at the shooter.
    Vec3 cut{0.3f, 0.26f, -3};
    auto l = TableGeometry::guideLines(cue, ghost, cut, 0);
    EXPECT_NEAR(std::hypot(l.deflectionEnd.x, l.deflectionEnd.y), 3 * std::hypot(0.3f, 0.26f), 1e-4f);
    EXPECT_GT(l.deflectionEnd.x, 0.0f);
    EXPECT_LT(l.deflectionEnd.y, 0.0f);
}

TEST(TableGeometryTest, AngleBetweenThreePointsUsesXFirstAtan2) {
    EXPECT_NEAR(TableGeometry::angleBetweenThreePoints({0, -1, 0}, {0, 0, 0}, {1, 0, 0}), 90.0f, 1e-4f);
    EXPECT_NEAR(TableGeometry::angleBetweenThreePoints({0, -1, 0}, {0, 0, 0}, {0, 1, 0}), 180.0f, 1e-4f);
}

TEST(TableGeometryTest, RotationFactorStaysBetweenItsBounds) {
    EXPECT_FLOAT_EQ(TableGeometry::rotationFactor(0.0f), 0.075f);
    EXPECT_FLOAT_EQ(TableGeometry::rotationFactor(0.2f), 3.0f);
    EXPECT_FLOAT_EQ(TableGeometry::rotationFactor(100.0f), 6.0f);
}

TEST(TableGeometryTest, StrengthAndImpulse) {
    EXPECT_EQ(TableGeometry::strength(2.0f, 2.0f, -1.0f), 0);
    EXPECT_EQ(TableGeometry::strength(-1.0f, 2.0f, -1.0f), 50);
    EXPECT_EQ(TableGeometry::strength(0.5f, 2.0f, -1.0f), 25);
    Vec3 full = TableGeometry::shotImpulse({3, 0, 0}, 50, 0);
    EXPECT_NEAR(full.x, 1.55f, 1e-5f);
    EXPECT_NEAR(TableGeometry::shotImpulse({1, 0, 0}, 50, 1).x, 1.60f, 1e-5f);
    // The depth part is dropped after normalising, not before.
    Vec3 tilted = TableGeometry::shotImpulse({1, 0, 1}, 10, 0);
    EXPECT_NEAR(tilted.x, 0.7071068f * 0.31f, 1e-5f);
    EXPECT_FLOAT_EQ(tilted.z, 0.0f);
}

TEST(TableGeometryTest, SpinMarkerStaysOnTheRimAndMapsToTheImpulsePoint) {
    Vec3 c{10, 5, -1};
    Vec3 p = TableGeometry::clampToSpinCircle({13, 9, -1}, c);
    EXPECT_NEAR(std::hypot(p.x - 10, p.y - 5), 1.65f, 1e-5f);
    EXPECT_FLOAT_EQ(TableGeometry::clampToSpinCircle({11, 5, -1}, c).x, 11.0f);
    Vec3 t = TableGeometry::trickShotAdd({0.4f, -0.8f, 0});
    EXPECT_FLOAT_EQ(t.x, 0.0f);
    EXPECT_FLOAT_EQ(t.y, -0.02f);
    EXPECT_FLOAT_EQ(t.z, 0.04f);
}

}  // namespace
}  // namespace game
