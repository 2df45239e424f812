// Dragging the cue ball in hand with a finger, with real physics and touch input: seeded drags towards
// the balls, past the cushions and into the corner and side pockets, with balls laid in the open and
// along the cushions and at the pocket mouths. Every release leaves the cue ball inside the placement
// area of the phase (short of the corner pockets), clear of every ball, in play and at rest. And the
// cue ball in hand after a time-out can be placed and played.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/camera.h"
#include "engine/physics/standard_table.h"
#include "game/table/ball_physics.h"
#include "game/table/played_table_fixture.h"
#include "game/table/table_geometry.h"

namespace game {
namespace {

using engine::Vec3;
using G = TableGeometry;

struct InHandTest : testing::PlayedTableFixture {
    brimvale::physics::table::SplitMix64 rng{2026};

    float uniform(float lo, float hi) { return static_cast<float>(rng.uniform(lo, hi)); }
    engine::Vec2 screenOf(Vec3 w) const { return engine::Camera::main(engine->scene())->worldToScreen(w); }
    engine::GameObject& white() { return cue().gameObject(); }

    // A finger put on the cue ball, moved in three steps to `to` and lifted.
    void drag(Vec3 to) {
        const engine::Vec2 a = screenOf(white().transform().position()), b = screenOf(to);
        engine->input().queueDown(1, a);
        frames(1);
        for (int i = 1; i <= 3; ++i) {
            engine->input().queueMove(1, a + (b - a) * (static_cast<float>(i) / 3.0f));
            frames(1);
        }
        engine->input().queueUp(1, b);
        frames(2);
    }
    // 2,000 drags, 1,000 before and 1,000 after the break, each round of 100 on balls laid by `lay`;
    // after every release the cue ball lies in the area, clear of every ball, in play.
    void checkReleases(void (InHandTest::*lay)(bool));
    // Six object balls laid at random, clear of each other and of the cue ball, and far enough from the
    // cushions that a finger clamped back onto the area's edge cannot reach them; the other balls stay
    // where they lie.
    void layBalls(bool breakJudged) {
        constexpr float margin = 0.55f;
        const float maxX = breakJudged ? G::placeMaxX : G::placeMaxXBeforeBreak;
        std::vector<Vec3> taken{white().transform().position()};
        const auto& balls = GameManager::Instance().balls;
        for (std::size_t i = 1; i <= 6; ++i) {
            Vec3 p;
            for (int tries = 0; tries < 200; ++tries) {
                p = {uniform(G::placeMinX + margin, maxX - margin),
                     uniform(G::placeMinY + margin, G::placeMaxY - margin),
                     static_cast<float>(brimvale::physics::table::kBallDepth)};
                bool clear = true;
                for (const Vec3& t : taken) clear = clear && (p - t).xy().length() >= 0.4f;
                if (clear) break;
            }
            taken.push_back(p);
            BallPhysics::setPosition(*balls[i], p);
            BallPhysics::setVelocity(*balls[i], {});
            BallPhysics::setAngularVelocity(*balls[i], {});
        }
        frames(2);
    }
    // Six object balls laid where a finger clamped back onto the area's edge lands beside them: along
    // the cushions and at the mouths of the corner and side pockets, each a radius short of the mouth
    // or up to 0.2 inside the edge, clear of each other and of the cue ball.
    void layBallsAtEdges(bool breakJudged) {
        const float maxX = breakJudged ? G::placeMaxX : G::placeMaxXBeforeBreak + 0.4f;
        const float midX = 0.5f * (G::placeMinX + G::placeMaxX);
        std::vector<Vec3> taken{white().transform().position()};
        const auto& balls = GameManager::Instance().balls;
        for (std::size_t i = 1; i <= 6; ++i) {
            Vec3 p{0, 0, static_cast<float>(brimvale::physics::table::kBallDepth)};
            for (int tries = 0; tries < 200; ++tries) {
                const float sy = rng.next() % 2 ? 1.0f : -1.0f;
                const float edgeY = sy > 0 ? G::placeMaxY : G::placeMinY;
                switch (rng.next() % 4) {
                    case 0:  // along a long cushion
                        p.x = uniform(G::placeMinX, maxX);
                        p.y = edgeY - sy * uniform(0, 0.2f);
                        break;
                    case 1:  // along a short cushion
                        p.x = breakJudged && rng.next() % 2 ? G::placeMaxX - uniform(0, 0.2f)
                                                            : G::placeMinX + uniform(0, 0.2f);
                        p.y = uniform(G::placeMinY, G::placeMaxY);
                        break;
                    case 2: {  // at a corner pocket's mouth, on the cut or just inside it
                        const bool right = breakJudged && rng.next() % 2;
                        const float sx = right ? -1.0f : 1.0f;
                        const float along = uniform(0, G::placeCornerCut), in = uniform(0, 0.15f);
                        p.x = (right ? G::placeMaxX : G::placeMinX) + sx * (along + in);
                        p.y = edgeY - sy * (G::placeCornerCut - along + in);
                        break;
                    }
                    default:  // at a side pocket's mouth (after the break, where it lies in the area)
                        p.x = breakJudged ? midX + uniform(-0.5f, 0.5f) : uniform(G::placeMinX, maxX);
                        p.y = edgeY - sy * uniform(0, 0.1f);
                        break;
                }
                bool clear = G::insidePlacementArea(p, true);
                for (const Vec3& t : taken) clear = clear && (p - t).xy().length() >= 0.4f;
                if (clear) break;
            }
            taken.push_back(p);
            BallPhysics::setPosition(*balls[i], p);
            BallPhysics::setVelocity(*balls[i], {});
            BallPhysics::setAngularVelocity(*balls[i], {});
        }
        frames(2);
    }
    // A target for the finger: beside a ball, past a cushion, into a pocket, or anywhere on the table.
    Vec3 target(bool breakJudged) {
        const auto balls = objectBallsInPlay();
        const float maxX = breakJudged ? G::placeMaxX : G::placeMaxXBeforeBreak;
        switch (rng.next() % 4) {
            case 0: {
                const Vec3 b = balls[rng.next() % balls.size()]->transform().position();
                return {b.x + uniform(-0.6f, 0.6f), b.y + uniform(-0.6f, 0.6f), b.z};
            }
            case 1:
                return {uniform(G::placeMinX - 0.6f, maxX + 0.6f),
                        rng.next() % 2 ? G::placeMaxY + uniform(0, 0.5f) : G::placeMinY - uniform(0, 0.5f),
                        0};
            case 2: {
                const float sx = rng.next() % 2 ? 1.0f : -1.0f, sy = rng.next() % 2 ? 1.0f : -1.0f;
                const float cx = breakJudged && sx > 0 ? G::placeMaxX : G::placeMinX;
                const float cy = sy > 0 ? G::placeMaxY : G::placeMinY;
                return {cx + sx * uniform(-0.4f, 0.6f), cy + sy * uniform(-0.4f, 0.6f), 0};
            }
            default:
                return {uniform(G::placeMinX - 0.5f, maxX + 0.5f),
                        uniform(G::placeMinY - 0.5f, G::placeMaxY + 0.5f), 0};
        }
    }
};

TEST_F(InHandTest, EveryReleaseIsInsideTheAreaClearOfEveryBallAndNotPotted) {
    checkReleases(&InHandTest::layBalls);
}

// The finger clear of a ball while the point it is clamped back to is not: the cue ball must not be
// put on the ball (the physics would push it out past the cushion nose or into a pocket).
TEST_F(InHandTest, ReleasesBesideBallsAlongTheCushionsAndAtThePocketMouthsStayInTheArea) {
    checkReleases(&InHandTest::layBallsAtEdges);
}

void InHandTest::checkReleases(void (InHandTest::*lay)(bool)) {
    GameManager& gm = GameManager::Instance();
    // The drags take longer than a turn: the clock must not pass the turn meanwhile.
    gm.playerTime = 1e6f;
    open(true);
    ASSERT_TRUE(gm.hasCueInHand);
    int releases = 0;
    for (bool breakJudged : {false, true}) {
        // After the break the whole table is the area; nothing else of the judged break matters here.
        gm.ballsStriked = breakJudged;
        for (int round = 0; round < 10; ++round) {
            (this->*lay)(breakJudged);
            for (int i = 0; i < 100; ++i) {
                const Vec3 to = target(breakJudged);
                drag(to);
                ++releases;
                const Vec3 p = white().transform().position();
                SCOPED_TRACE("release " + std::to_string(releases) + " finger (" + std::to_string(to.x) +
                             ", " + std::to_string(to.y) + ") cue ball (" + std::to_string(p.x) + ", " +
                             std::to_string(p.y) + ")");
                ASSERT_TRUE(white().activeInHierarchy() && white().getComponent<LockZPosition>()->ballActive);
                ASSERT_TRUE(logged("pot").empty());
                ASSERT_EQ(objectBallsInPlay().size(), 15u);
                ASSERT_TRUE(G::insidePlacementArea(p, breakJudged));
                for (auto* b : objectBallsInPlay())
                    ASSERT_GE((b->transform().position() - p).xy().length(), G::minBallDistance - 1e-4f)
                        << b->tag();
                if (i % 10 == 0) {
                    // Nothing pushes it: it lies where it was let go.
                    frames(10);
                    ASSERT_LT((white().transform().position() - p).xy().length(), 1e-4f);
                }
            }
        }
    }
    EXPECT_EQ(releases, 2000);
    EXPECT_EQ(logged("cue_ball").size(), 2000u);
}

// A cue ball in hand where it came to rest may lie where it could not be put: in a corner pocket's jaws
// (short of the mouth, past the area's cut) or nearer than minBallDistance to a ball. Taken up and let
// go without a move, it goes to a point inside the area and clear of every ball.
TEST_F(InHandTest, ACueBallLetGoUnmovedWhereItMayNotLieIsPutInsideTheArea) {
    GameManager& gm = GameManager::Instance();
    gm.playerTime = 1e6f;
    open(true);
    gm.ballsStriked = true;
    const float z = static_cast<float>(brimvale::physics::table::kBallDepth);
    struct Case {
        const char* name;
        Vec3 cue, ball;
    };
    for (const Case& c :
         {Case{"in the jaws of pocket 4", {G::placeMinX + 0.17f, G::placeMinY + 0.17f, z}, {0, 0, z}},
          Case{"beside a ball", {-1.0f, 0.5f, z}, {-1.0f, 0.85f, z}}}) {
        SCOPED_TRACE(c.name);
        auto& ball = *GameManager::Instance().balls[1];
        BallPhysics::setPosition(ball, c.ball);
        BallPhysics::setPosition(white(), c.cue);
        for (auto* b : {&ball, &white()}) {
            BallPhysics::setVelocity(*b, {});
            BallPhysics::setAngularVelocity(*b, {});
        }
        frames(2);
        ASSERT_FALSE(G::insidePlacementArea(white().transform().position(), true) &&
                     (white().transform().position() - c.ball).xy().length() >= G::minBallDistance);
        const engine::Vec2 at = screenOf(white().transform().position());
        engine->input().queueDown(1, at);
        frames(1);
        engine->input().queueUp(1, at);
        frames(2);
        const Vec3 p = white().transform().position();
        EXPECT_TRUE(G::insidePlacementArea(p, true));
        for (auto* b : objectBallsInPlay())
            EXPECT_GE((b->transform().position() - p).xy().length(), G::minBallDistance) << b->tag();
        EXPECT_TRUE(logged("pot").empty());
    }
}

// Player 1 lets the clock run out: player 2 gets the cue ball in hand with its marker shown, drags it
// and plays a shot with the power control, as after any other foul.
TEST_F(InHandTest, AfterAnOfflineTimeOutTheNextPlayerSeesTheMarkerPlacesTheCueBallAndShoots) {
    GameManager& gm = GameManager::Instance();
    open(true);
    seconds(60.5f);
    ASSERT_EQ(logged("clock timeout"), std::vector<std::string>{"clock timeout player=1"});
    ASSERT_EQ(gm.offlinePlayerTurn, 2);
    ASSERT_TRUE(gm.hasCueInHand);
    seconds(1.0f);
    ASSERT_TRUE(cue().ballHand->activeInHierarchy());
    const Vec3 hand = cue().ballHand->transform().position(), ball = white().transform().position();
    EXPECT_LT((hand - ball).xy().length(), 1e-4f);

    drag({-4.2f, 0.4f, 0});
    ASSERT_EQ(logged("cue_ball").size(), 1u);
    EXPECT_LT((white().transform().position() - Vec3{-4.2f, 0.4f, 0}).xy().length(), 0.01f);
    // The power control pulled down by a finger and let go.
    engine::GameObject* knob = find("ShotPowerInd");
    engine::GameObject* end = find("PosEnd");
    ASSERT_TRUE(knob && end);
    const Vec3 rest = knob->transform().position();
    const engine::Vec2 a = screenOf(rest), b = screenOf(rest + (end->transform().position() - rest) * 0.3f);
    engine->input().queueDown(2, a);
    frames(1);
    for (int i = 1; i <= 4; ++i) {
        engine->input().queueMove(2, a + (b - a) * (static_cast<float>(i) / 4.0f));
        frames(1);
    }
    engine->input().queueUp(2, b);
    frames(3);
    EXPECT_EQ(logged("shot").size(), 1u);
}

}  // namespace
}  // namespace game
