/*
 * Checks the random draw of rack slots and the conversion of a slot to a table position. Draws are
 * repeated over many seeds to separate what is fixed from what varies, and the geometry is checked
 * on three slots with easy numbers.
 */
#include "game/match/rack.h"

#include <gtest/gtest.h>

#include <set>

namespace game {
namespace {

bool same(RackSlot a, int row, int place) {
    return a.row == row && a.place == place;
}

TEST(RackTest, FourBallsAlwaysTakeTheSameSlotsAndTheRestVary) {
    std::set<std::pair<int, int>> seenForBall2;
    for (std::uint32_t seed = 1; seed <= 200; ++seed) {
        std::mt19937 rng(seed);
        auto slots = Rack::draw(rng);
        // The index is the ball number minus one, so these four are balls 1, 8, 9 and 15.
        EXPECT_TRUE(same(slots[0], 4, 0)) << seed;
        EXPECT_TRUE(same(slots[7], 2, 1)) << seed;
        EXPECT_TRUE(same(slots[8], 4, 3)) << seed;
        EXPECT_TRUE(same(slots[14], 4, 4)) << seed;
        std::set<std::pair<int, int>> all;
        for (const auto& s : slots) all.insert({s.row, s.place});
        // Fifteen distinct pairs mean that no two balls share a slot.
        EXPECT_EQ(all.size(), 15u) << seed;
        // Balls 10-14 take what is left, (4,2) among it: never a slot that balls 2-7 can take last.
        for (int n = 2; n <= 7; ++n) EXPECT_FALSE(same(slots[n - 1], 4, 2)) << seed << " ball " << n;
        seenForBall2.insert({slots[1].row, slots[1].place});
    }
    EXPECT_GT(seenForBall2.size(), 5u);
}

TEST(RackTest, SameSeedSameRack) {
    std::mt19937 a(42), b(42);
    auto x = Rack::draw(a), y = Rack::draw(b);
    for (int i = 0; i < 15; ++i) EXPECT_TRUE(same(x[i], y[i].row, y[i].place));
}

TEST(RackTest, RowsAreNinetenthsOfADiameterApartAndCentred) {
    engine::Vec3 apex{2.0f, 0.5f, -0.24f};
    const float R = 0.5f, s = 0.4f;  // ball radius 0.2
    engine::Vec3 p00 = Rack::position(apex, R, s, s, {0, 0});
    engine::Vec3 p40 = Rack::position(apex, R, s, s, {4, 0});
    engine::Vec3 p44 = Rack::position(apex, R, s, s, {4, 4});
    EXPECT_FLOAT_EQ(p00.x, 2.0f);
    // The radius is 0.5 * 0.4 = 0.2, the diameter 0.4 and the row step 0.9 * 0.4 = 0.36, so row 4
    // lies at 2 + 1.44 = 3.44.
    EXPECT_FLOAT_EQ(p40.x, 2.0f + 4 * 0.36f);
    EXPECT_FLOAT_EQ((p40.y + p44.y) / 2, 0.5f);
    // Place 0 has the larger y. The ends of row 4 are 1.6 apart around 0.5, at 1.3 and -0.3.
    EXPECT_FLOAT_EQ(p40.y - p44.y, 4 * 0.4f);
    EXPECT_FLOAT_EQ(p44.z, -0.24f);
}

}  // namespace
}  // namespace game
