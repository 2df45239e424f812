#include "game/match/poted_balls_gui_controller.h"

#include "game/match/table_fixture.h"

namespace game {
namespace {

using PanelTest = testing::TableFixture;

float xOf(PotedBallsGUIController& p, int index) {
    return p.balls[index]->transform().position().x - p.parent->transform().position().x;
}

TEST_F(PanelTest, BallsPottedBeforeTheGroupsAreLeftOutAndEachGroupPacksToTheMiddle) {
    open(false);
    auto* panel = component<PotedBallsGUIController>("PotedBallsGUI");
    ASSERT_NE(panel, nullptr);
    panel->hidePotedBall(0);  // balls 1 and 2 on the break
    panel->hidePotedBall(1);
    panel->hidePotedBall(7);  // the 8-ball is never recorded
    EXPECT_EQ(panel->removedBallsSolid, (std::vector<int>{0, 1}));
    EXPECT_TRUE(panel->removedBallsStriped.empty());
    panel->showPotedBalls(false);  // this player takes the stripes: they are on the left
    frames(1);
    EXPECT_FALSE(GameManager::Instance().ownSolids);
    // Stripes 15..9 from the middle outwards on the left.
    EXPECT_NEAR(xOf(*panel, 14), -2.3f, 1e-4f);
    EXPECT_NEAR(xOf(*panel, 8), -5.3f, 1e-4f);
    // The five remaining solids on the right, starting two slots in from the outer end.
    EXPECT_NEAR(xOf(*panel, 2), 4.3f, 1e-4f);
    EXPECT_NEAR(xOf(*panel, 6), 2.3f, 1e-4f);
    EXPECT_FALSE(panel->balls[0]->activeSelf());
    EXPECT_FALSE(panel->balls[7]);
}

TEST_F(PanelTest, APotHidesItsPictureAndOnlyTheOuterOnesOfItsGroupCloseTheGap) {
    open(false);
    auto* panel = component<PotedBallsGUIController>("PotedBallsGUI");
    panel->showPotedBalls(true);  // solids on the left: ball 1 outermost at -5.3
    frames(1);
    const float before3 = xOf(*panel, 2), before1 = xOf(*panel, 0), before5 = xOf(*panel, 4);
    const float stripe = xOf(*panel, 10);
    panel->hidePotedBall(3);  // ball 4
    seconds(0.6f);            // its hide animation ends and calls moveOthersAfterPot
    EXPECT_NEAR(xOf(*panel, 2) - before3, 0.5f, 1e-4f);
    EXPECT_NEAR(xOf(*panel, 0) - before1, 0.5f, 1e-4f);
    EXPECT_NEAR(xOf(*panel, 4), before5, 1e-4f) << "inner pictures stay";
    EXPECT_NEAR(xOf(*panel, 10), stripe, 1e-4f) << "the other group stays";
}

}  // namespace
}  // namespace game
