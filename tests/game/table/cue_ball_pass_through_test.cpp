// The struck cue ball passes the object balls until it reaches the ghost-ball point of the ball it was
// aimed at. Seeded soft and medium shots after the break, with real physics: the mode always ends, no
// ball comes to rest inside another, and a shot aimed at a ball either meets that ball first or stops
// short of the ghost point.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/math/quaternion.h"
#include "engine/physics/standard_table.h"
#include "game/table/ball_physics.h"
#include "game/table/played_table_fixture.h"

namespace game {
namespace {

using engine::Vec3;

struct PassThroughTest : testing::PlayedTableFixture {};

TEST_F(PassThroughTest, EveryAimedShotEndsOnTheBallLayerWithNoBallInsideAnother) {
    open(true);
    strike(50);
    ASSERT_TRUE(untilJudged(0));
    brimvale::physics::table::SplitMix64 rng(42);
    const float diameter = 2.0f * static_cast<float>(brimvale::physics::table::kBallRadius);
    int aimedShots = 0;
    for (int shot = 0; shot < 150 && logged("frame").empty(); ++shot) {
        frames(20);
        const auto balls = objectBallsInPlay();
        if (balls.empty()) break;
        // At a ball, a few degrees off its centre (cuts), mostly soft: the cue ball often stops within
        // a ball's width of the ghost point.
        engine::GameObject* target = balls[rng.next() % balls.size()];
        const Vec3 from = cue().transform().position();
        const Vec3 d = target->transform().position() - from;
        const float angle = std::atan2(d.y, d.x) * 57.29578f + static_cast<float>(rng.uniform(-3.0, 3.0));
        cue().cue->transform().setRotation(engine::Quat::angleAxis(angle, {0, 0, 1}));
        frames(3);
        const bool aimed = cue().ballCollideFirst && cue().hitInfo.object != nullptr;
        const std::string aimedTag = aimed ? cue().hitInfo.object->tag() : "";
        const int steps = 1 + static_cast<int>(rng.next() % 8);
        const std::size_t judged = logged("judgement").size();
        const std::size_t contacts = logged("contact").size();
        strike(steps);
        const Vec3 init = cue().initShotPos, ghost = cue().circleShotPos, dir = cue().shotDirection;
        ASSERT_TRUE(untilJudged(judged)) << "shot " << shot;
        if (!logged("frame").empty()) break;
        frames(2);
        SCOPED_TRACE("shot " + std::to_string(shot) + " strength " + std::to_string(steps));

        EXPECT_EQ(cue().gameObject().layer(), brimvale::physics::table::kBallLayer);
        auto all = objectBallsInPlay();
        all.push_back(&cue().gameObject());
        for (std::size_t i = 0; i < all.size(); ++i)
            for (std::size_t j = i + 1; j < all.size(); ++j)
                EXPECT_GE((BallPhysics::position(*all[i]) - BallPhysics::position(*all[j])).xy().length(),
                          diameter - 1e-3f)
                    << all[i]->tag() << " rests inside " << all[j]->tag();

        if (!aimed) continue;
        ++aimedShots;
        const auto c = logged("contact");
        if (c.size() > contacts) {
            EXPECT_EQ("contact ball=" + aimedTag.substr(4), c[contacts]) << "aimed at " << aimedTag;
        } else {
            // No contact: the cue ball went straight and stopped before the ghost point.
            const Vec3 rest = cue().transform().position();
            const Vec3 flat{dir.x, dir.y, 0.0f};
            EXPECT_LE(engine::dot(rest - init, flat.normalized()), (ghost - init).xy().length() + 1e-3f)
                << "passed " << aimedTag << " without touching it";
        }
    }
    EXPECT_GT(aimedShots, 50);
}

}  // namespace
}  // namespace game
