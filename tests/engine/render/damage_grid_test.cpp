/*
 * Checks how two successive frames are compared to find the pixel rectangles that must be redrawn.
 * A frame is begin() with the size, add() for the items in draw order, each with a rectangle and a
 * signature, and finish(), which returns the regions. The grid remembers the previous frame, so
 * most tests send two frames through one grid and look at the second result. The regions must
 * cover what changed, stay small and not overlap.
 */
#include "engine/render/damage_grid.h"

#include <gtest/gtest.h>

#include <vector>

using namespace engine;

namespace {

// The grid sees no pixels, just the rectangle and sig, so an item that looks different in the same
// place must come with a different sig.
struct Item {
    PixelRect r;
    std::uint64_t sig;
};

// Two frames of 320 x 180 through one grid; the regions the second one asks to draw.
std::vector<PixelRect> secondFrame(const std::vector<Item>& first, const std::vector<Item>& second) {
    DamageGrid grid;
    grid.begin(320, 180);
    for (const Item& i : first) grid.add(i.r, i.sig);
    // The first result is the whole frame and is dropped, but the call is needed: it closes the
    // frame that the second one is compared with.
    grid.finish(false);
    grid.begin(320, 180);
    for (const Item& i : second) grid.add(i.r, i.sig);
    return grid.finish(false);
}

// Goes pixel by pixel because several regions together may cover r though none contains it alone.
// The upper bounds are exclusive, so {40, 40, 60, 60} is 20 x 20 pixels, and an empty r counts as
// covered.
bool covers(const std::vector<PixelRect>& regions, const PixelRect& r) {
    // Every pixel of r lies in some region.
    for (int y = r.y0; y < r.y1; ++y)
        for (int x = r.x0; x < r.x1; ++x) {
            bool in = false;
            for (const PixelRect& g : regions) in = in || (x >= g.x0 && x < g.x1 && y >= g.y0 && y < g.y1);
            if (!in) return false;
        }
    return true;
}

// Overlaps are counted twice, so the sum equals the number of drawn pixels only while the regions
// are disjoint.
long long area(const std::vector<PixelRect>& regions) {
    long long a = 0;
    for (const auto& r : regions) a += r.area();
    return a;
}

const Item kBackground{{0, 0, 320, 180}, 1};

TEST(DamageGrid, FirstFrameAndAResizeAreDrawnWhole) {
    DamageGrid grid;
    grid.begin(320, 180);
    grid.add(kBackground.r, kBackground.sig);
    auto first = grid.finish(false);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0], (PixelRect{0, 0, 320, 180}));
    // The item is the same, but the width drops from 320 to 300, so the old frame can't serve for
    // comparison. The result is cut to the new frame although the item is still 320 wide.
    grid.begin(300, 180);
    grid.add(kBackground.r, kBackground.sig);
    auto resized = grid.finish(false);
    ASSERT_EQ(resized.size(), 1u);
    EXPECT_EQ(resized[0], (PixelRect{0, 0, 300, 180}));
    EXPECT_DOUBLE_EQ(grid.drawnFraction(), 1.0);
    // After forget() a frame of unchanged size counts as a first frame again. The one after it is
    // identical to it, both having no items, so its region comes from the true passed to finish().
    grid.forget();
    grid.begin(300, 180);
    EXPECT_EQ(grid.finish(false).size(), 1u);
    grid.begin(300, 180);
    EXPECT_EQ(grid.finish(true).size(), 1u);
}

TEST(DamageGrid, SameItemsInTheSameOrderDrawNothing) {
    std::vector<Item> items{kBackground, {{40, 40, 60, 60}, 7}, {{200, 10, 300, 30}, 8}};
    EXPECT_TRUE(secondFrame(items, items).empty());
}

TEST(DamageGrid, ChangedItemsDamageWhereTheyWereAndWhereTheyAre) {
    struct Case {
        const char* what;
        std::vector<Item> before, after;
        std::vector<PixelRect> mustCover;
    };
    const Item ball{{40, 40, 60, 60}, 7};
    const Item moved{{100, 120, 120, 140}, 17};
    const Item label{{200, 10, 300, 30}, 8};
    const Item relabelled{{200, 10, 300, 30}, 9};
    const Item overlapping{{50, 50, 70, 70}, 11};
    // In the reordered case both items keep their rectangle and signature and just swap places.
    // Only the shared square, 50..60 on both axes, has to be redrawn, since elsewhere the order of
    // the two makes no difference.
    const std::vector<Case> cases{
        {"moved", {kBackground, ball, label}, {kBackground, moved, label}, {ball.r, moved.r}},
        {"added", {kBackground, label}, {kBackground, ball, label}, {ball.r}},
        {"removed", {kBackground, ball, label}, {kBackground, label}, {ball.r}},
        {"changed in place", {kBackground, ball, label}, {kBackground, ball, relabelled}, {label.r}},
        {"reordered where they overlap",
         {kBackground, ball, overlapping},
         {kBackground, overlapping, ball},
         {ball.r.intersection(overlapping.r)}},
    };
    for (const Case& c : cases) {
        auto regions = secondFrame(c.before, c.after);
        for (const PixelRect& r : c.mustCover) EXPECT_TRUE(covers(regions, r)) << c.what;
        // The bound is 14400 pixels. The moved ball needs 2 * 400 and the label 100 * 20 = 2000,
        // so regions may be somewhat larger than the change, but redrawing the whole frame fails.
        EXPECT_LT(area(regions), 320 * 180 / 4) << c.what << ": only around the change";
        for (std::size_t i = 0; i < regions.size(); ++i)
            for (std::size_t j = i + 1; j < regions.size(); ++j)
                EXPECT_FALSE(regions[i].intersects(regions[j])) << c.what << ": no pixel is drawn twice";
    }
}

TEST(DamageGrid, ManyScatteredChangesBecomeAFewRegions) {
    std::vector<Item> before{kBackground}, after{kBackground};
    for (int i = 0; i < 40; ++i) {
        // Spreads the items without random numbers: i = 1 gives (37, 53) and i = 9 gives (33,
        // 157). The largest edges after the move are 299 + 17 = 316 and 159 + 15 = 174, so no
        // rectangle leaves the frame.
        int x = (i * 37) % 300, y = (i * 53) % 160;
        // A moved item's signature differs: it covers its place.
        before.push_back({{x, y, x + 12, y + 12}, 1000u + static_cast<unsigned>(i)});
        after.push_back({{x + 5, y + 3, x + 17, y + 15}, 2000u + static_cast<unsigned>(i)});
    }
    auto regions = secondFrame(before, after);
    // Forty old and forty new places are damaged, so the grid has to join them to stay within the
    // limit, without losing a pixel or letting two regions overlap.
    EXPECT_LE(regions.size(), DamageGrid::kMaxRegions);
    // Index 0 is the unchanged background, which need not be covered.
    for (std::size_t i = 1; i < before.size(); ++i) {
        EXPECT_TRUE(covers(regions, before[i].r));
        EXPECT_TRUE(covers(regions, after[i].r));
    }
    for (std::size_t i = 0; i < regions.size(); ++i)
        for (std::size_t j = i + 1; j < regions.size(); ++j) EXPECT_FALSE(regions[i].intersects(regions[j]));
}

TEST(DamageGrid, ItemsOutsideTheFrameAreIgnored) {
    // The second frame has two more items, but neither touches a pixel of the frame, so the
    // difference in item count must not cause damage.
    std::vector<Item> before{kBackground},
        after{kBackground, {{-50, -50, -10, -10}, 5}, {{400, 0, 500, 10}, 6}};
    EXPECT_TRUE(secondFrame(before, after).empty());
}

}  // namespace
