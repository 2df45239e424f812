// One online match's road through the screens, headless: menu, table button, matching screen, the
// table, the decided frame, the winner screen and the rematch, then the menu again.
#include "game/match/winner_controller_script.h"
#include "game/match/you_win_message_change_sprite.h"
#include "game/online/control_avatars.h"
#include "game/scenes/screens_fixture.h"

namespace game {
namespace {

struct ScreenFlowTest : testing::ScreensFixture {};

TEST_F(ScreenFlowTest, MenuToTableToWinnerScreenToRematchAndBackToTheMenu) {
    GameManager& gm = GameManager::Instance();
    gm.coinsCount = 5000;
    gm.nameMy = "Ada";
    gm.roomOwner = true;
    open("Menu");
    click("PlayOnline");
    click("TableButton3");
    ASSERT_EQ(session.joins, 1);
    frames(2);

    gm.nameOpponent = "Bob";
    session.players = 2;
    gm.controlAvatars->foundPlayer = true;
    session.opponentIsReady();
    ASSERT_TRUE(runUntil([&] { return sceneName() == "GameScene"; }, 30.0f));
    EXPECT_EQ(gm.tableNumber, 3);
    EXPECT_EQ(gm.payoutCoins, 500);
    frames(2);

    // The frame is decided for this player; the end-of-frame message leaves the table.
    gm.iWon = true;
    component<YouWinMessageChangeSprite>("YouWonMessage")->loadWinnerScene();
    frames(1);
    ASSERT_EQ(sceneName(), "WinnerScene");
    frames(1);
    EXPECT_EQ(session.reports, (std::vector<bool>{true}));

    click("RematchButton");
    room.deliver(MatchEvent::RematchRequest, std::int32_t{1}, 2);
    frames(1);
    ASSERT_EQ(sceneName(), "GameScene");

    component<YouWinMessageChangeSprite>("YouWonMessage")->loadWinnerScene();
    frames(1);
    ASSERT_EQ(sceneName(), "WinnerScene");
    click("MenuButton");
    frames(1);
    EXPECT_EQ(sceneName(), "Menu");
    EXPECT_EQ(session.leaves, 1);
}

}  // namespace
}  // namespace game
