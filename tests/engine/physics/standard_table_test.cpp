// The standard table: breaks never lose or overlap a ball, pockets, the tray, the struck cue ball's
// layer, and the golden determinism of a seeded break.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/physics/shot_simulation.h"
#include "engine/physics/standard_table.h"
// The ranges of brimvale-sim's input: the physics must hold at the largest of them.
#include "../../../apps/brimvale-sim/sim_limits.h"

namespace brimvale::physics {
namespace {

namespace t = table;

std::vector<BallState> rackWithCue(const t::BreakSetup& b) {
    std::vector<BallState> balls;
    for (int i = 0; i < 16; ++i) balls.push_back({i, b.positions[static_cast<std::size_t>(i)], {}, {}});
    return balls;
}

bool potted(const ShotResult& r, int ball) {
    for (const PotRecord& p : r.pots)
        if (p.ball == ball) return true;
    return false;
}

void expectSound(const ShotResult& r, std::uint64_t seed) {
    EXPECT_TRUE(r.rested) << seed;
    for (const FinalBall& b : r.balls) {
        if (potted(r, b.number)) continue;
        EXPECT_TRUE(b.onTable) << "seed " << seed << " ball " << b.number;
        EXPECT_EQ(b.position.z, t::kBallDepth) << seed;
        for (const FinalBall& o : r.balls) {
            if (o.number <= b.number || potted(r, o.number)) continue;
            EXPECT_GE(length(b.position - o.position), 2 * t::kBallRadius - 1e-9)
                << "seed " << seed << " balls " << b.number << " and " << o.number;
        }
    }
}

TEST(StandardTable, FullPowerBreaksNeverLeaveABallOutsideTheCushionsOrInsideAnother) {
    for (std::uint64_t seed = 1; seed <= 150; ++seed) {
        const t::BreakSetup b = t::seededBreak(seed);
        expectSound(simulateShot(rackWithCue(b), {b.impulse, b.impulsePoint}), seed);
    }
}

TEST(StandardTable, NoBallTunnelsAtTwiceTheStrongestShotEvenWithALongStep) {
    for (std::uint64_t seed = 1000; seed < 1040; ++seed) {
        const t::BreakSetup b = t::seededBreak(seed, 2.0 * t::kStrongestImpulse);
        ShotOptions o;
        o.step = seed % 2 == 0 ? t::kFixedStep : 1.0 / 60.0;
        expectSound(simulateShot(rackWithCue(b), {b.impulse, b.impulsePoint}, o), seed);
    }
}

// brimvale-sim accepts ball and shot speeds up to kMaxSpeed and steps up to kMaxStep: a ball at that
// speed crosses the table many times within one step, and a table of such balls meets far more
// cushions and balls in a step than the world's bound on collision work per step.
TEST(StandardTable, NoBallLeavesThroughACushionAtTheLargestSpeedTheSimAccepts) {
    const double steps[] = {t::kFixedStep, 1.0 / 60.0, sim::limits::kMaxStep};
    t::SplitMix64 rng(77);
    for (std::uint64_t shot = 0; shot < 36; ++shot) {
        const t::BreakSetup b = t::seededBreak(2000 + shot);
        std::vector<BallState> balls = rackWithCue(b);
        ShotImpulse cue{{}, balls[0].position};
        if (shot % 2 == 0) {
            // A lone ball struck off centre at the largest speed.
            balls.resize(1);
            cue = shotFromSpeed(balls[0].position, sim::limits::kMaxSpeed, rng.uniform(-180.0, 180.0),
                                rng.uniform(-0.6, 0.6), rng.uniform(-0.6, 0.6));
        } else {
            // The whole rack already moving at the largest speed, every ball its own way.
            for (BallState& s : balls) {
                const double a = rng.uniform(0.0, 2.0 * std::numbers::pi);
                s.velocity = Vec3{std::cos(a), std::sin(a), 0.0} * sim::limits::kMaxSpeed;
            }
        }
        ShotOptions o;
        o.step = steps[(shot / 2) % 3];
        expectSound(simulateShot(balls, cue, o), shot);
    }
}

TEST(StandardTable, GoldenSeededBreakHashAndSleepStep) {
    // Same inputs, same build: bit-identical. One value for debug, release and sanitizer builds (the
    // physics library is compiled without floating-point contraction).
    const t::BreakSetup b = t::seededBreak(1);
    const ShotResult r = simulateShot(rackWithCue(b), {b.impulse, b.impulsePoint});
    EXPECT_EQ(r.stateHash, 0x9e98604da3cdfe8cull);
    EXPECT_EQ(r.steps, 1918u);
    const ShotResult again = simulateShot(rackWithCue(b), {b.impulse, b.impulsePoint});
    EXPECT_EQ(again.stateHash, r.stateHash);
}

TEST(StandardTable, BallEntersTheNumberedPocketWhenItsCentrePassesTheMouth) {
    struct Case {
        Vec3 from;
        Vec3 towards;
        int pocket;
    };
    const double cx = 0.5 * (t::kNoseMinX + t::kNoseMaxX);
    const Case cases[] = {
        {{-4.0, 0.5, 0}, {t::kNoseMinX, t::kNoseMaxY, 0}, 1},
        {{cx, 0.0, 0}, {cx, t::kNoseMaxY, 0}, 2},
        {{4.0, 0.5, 0}, {t::kNoseMaxX, t::kNoseMaxY, 0}, 3},
        {{-4.0, -2.0, 0}, {t::kNoseMinX, t::kNoseMinY, 0}, 4},
        {{cx, -1.0, 0}, {cx, t::kNoseMinY, 0}, 5},
        {{4.0, -2.0, 0}, {t::kNoseMaxX, t::kNoseMinY, 0}, 6},
    };
    for (const Case& c : cases) {
        World w;
        const t::TableColliders table = t::addStandardTable(w);
        const BodyHandle ball = w.addBody(t::ballDesc(c.from.x, c.from.y));
        const Vec3 dir = normalizedOrZero(c.towards - c.from);
        w.applyImpulse(ball, dir * 0.5);
        int entered = 0;
        for (int i = 0; i < 2400 && entered == 0; ++i) {
            w.step(t::kFixedStep);
            for (const TriggerEvent& e : w.triggerEvents()) {
                if (e.kind != TriggerEvent::Kind::Enter) continue;
                entered = static_cast<int>(e.trigger.userValue - t::kPocketUserValueBase);
                const t::Pocket& p = table.pockets[static_cast<std::size_t>(entered - 1)];
                const double past = dot(w.position(ball) - p.mouthCentre, p.inward);
                EXPECT_GE(past, 0.0);
                EXPECT_LT(past, 10.0 * t::kFixedStep + 1e-9);
            }
        }
        EXPECT_EQ(entered, c.pocket);
    }
}

TEST(StandardTable, StruckCueBallOnItsShotLayerPassesObjectBallsButNotCushions) {
    World w;
    t::addStandardTable(w);
    BodyDesc d = t::ballDesc(-2.0, -0.69);
    d.layer = t::kCueShotLayer;
    const BodyHandle cue = w.addBody(d);
    const BodyHandle obj = w.addBody(t::ballDesc(0.0, -0.69));
    w.applyImpulse(cue, {t::kFullPullImpulse, 0, 0});
    bool bounced = false;
    for (int i = 0; i < 240 && !bounced; ++i) {
        w.step(t::kFixedStep);
        bounced = w.velocity(cue).x < 0.0;
    }
    EXPECT_TRUE(bounced);
    EXPECT_FALSE(w.velocity(obj).x != 0.0);
    // The game's own guard: a sphere cast on the ball layer finds the object ball on the way.
    const auto hit =
        w.sphereCast({-2.0, -0.69, t::kBallDepth}, t::kBallRadius, {1, 0, 0}, 5.0, 1u << t::kBallLayer);
    ASSERT_TRUE(hit.has_value());
    EXPECT_NEAR(hit->distance, 2.0 - 2 * t::kBallRadius, 1e-12);
}

TEST(StandardTable, PottedBallsDroppedIntoTheTrayRollAlongItAndQueueUp) {
    World w;
    t::addStandardTable(w);
    std::vector<BodyHandle> balls;
    for (int n = 0; n < 15; ++n) {
        // What the game does with a potted ball: no constraints, out-of-play material, put to sleep,
        // placed at the drop point (which wakes it); the next one 2 s later.
        BodyDesc d = t::ballDesc(0, 0);
        d.constraints = {};
        d.material = t::outOfPlayMaterial();
        d.position = {-20.0 - n, 0, 0};
        const BodyHandle b = w.addBody(d);
        w.sleep(b);
        w.setPosition(b, t::kTrayDropPoint);
        balls.push_back(b);
        for (int i = 0; i < 480; ++i) w.step(t::kFixedStep);
    }
    for (int i = 0; i < 240 * 20 && !w.allAsleep(); ++i) w.step(t::kFixedStep);
    EXPECT_TRUE(w.allAsleep());
    for (std::size_t i = 0; i < balls.size(); ++i) {
        const Vec3 p = w.position(balls[i]);
        EXPECT_NEAR(p.x, t::kTrayDropPoint.x, 0.03) << i;
        // First in lies deepest along the tray, each next one a ball's width behind.
        EXPECT_NEAR(p.y, -3.70 + t::kBallRadius + 2 * t::kBallRadius * static_cast<double>(i), 0.03) << i;
    }
}

TEST(StandardTable, RackSlotsAreApartAndTheBreakSpotsLieOnTheRespotLine) {
    const auto slots = t::rackSlots();
    EXPECT_EQ(slots[0].x, t::kFootSpotX);
    EXPECT_EQ(slots[0].y, t::kRespotY);
    for (std::size_t i = 0; i < slots.size(); ++i)
        for (std::size_t j = i + 1; j < slots.size(); ++j)
            EXPECT_GE(length(slots[i] - slots[j]), 2 * t::kBallRadius - 1e-12);
    EXPECT_LT(2 * t::kBallRadius, 0.38);  // ball in hand keeps centres 0.38 apart
    for (const Vec3& s : slots) EXPECT_TRUE(t::insideCushions(s));
}

}  // namespace
}  // namespace brimvale::physics
