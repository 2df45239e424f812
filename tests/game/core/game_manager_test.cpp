/*
 * Checks the shared GameManager: its defaults, and how much each of its resets touches.
 * restoreDefaults brings back the creation state, resetAllData clears the match fields but keeps
 * results, profile and room data, and resetTurnVariables is narrower still. The tests set fields
 * to values the reset would change, call it, and read them back.
 */
#include "game/core/game_manager.h"

#include <gtest/gtest.h>

namespace game {
namespace {

// All tests work on the same instance, so defaults are restored on both sides of each test;
// otherwise values set here would leak into whatever runs next.
class GameManagerTest : public ::testing::Test {
protected:
    void SetUp() override { GameManager::Instance().restoreDefaults(); }
    void TearDown() override { GameManager::Instance().restoreDefaults(); }
};

TEST_F(GameManagerTest, InstanceIsOneObjectWithTheCreationDefaults) {
    GameManager& a = GameManager::Instance();
    GameManager& b = GameManager::Instance();
    EXPECT_EQ(&a, &b);
    EXPECT_FLOAT_EQ(a.playerTime, 60.0f);
    EXPECT_EQ(a.payoutCoins, 15000000);
    EXPECT_EQ(a.offlinePlayerTurn, 1);
    EXPECT_TRUE(a.offlinePlayer1OwnSolid);
    EXPECT_TRUE(a.opponentActive);
    EXPECT_EQ(a.ownedCues, "'0'");
    EXPECT_EQ(a.ownedChats, "");
    EXPECT_FLOAT_EQ(a.linesLength, 5.0f);
    EXPECT_EQ(a.avatarMoveSpeed, 15);
    EXPECT_FALSE(a.offlineMode);
    EXPECT_FALSE(a.roomOwner);
    EXPECT_EQ(a.tableNumber, 0);
    EXPECT_TRUE(a.ballTouchBeforeStrike.empty());
    EXPECT_FALSE(a.cueController);
    EXPECT_FALSE(a.whiteBall);
}

TEST_F(GameManagerTest, ResetAllDataRestoresTheMatchFieldsOnly) {
    GameManager& gm = GameManager::Instance();
    gm.readyToAnimateCoins = gm.opponentDisconnected = gm.offlineMode = gm.stopTimer = true;
    gm.ownSolids = gm.playersHaveTypes = gm.firstBallTouched = gm.wasFault = gm.validPot = true;
    gm.hasCueInHand = gm.ballsStriked = gm.receivedInitPositions = true;
    gm.solidPoted = 7;
    gm.stripedPoted = 3;
    gm.validPotsCount = 9;
    gm.ballTouchedBand = 4;
    gm.messageTime = 12.5f;
    // This field and opponentActive default to true, so they are set to false here to make their
    // reset visible.
    gm.offlinePlayer1OwnSolid = false;
    gm.opponentActive = false;
    gm.offlinePlayerTurn = 2;
    gm.faultMessage = "You poted cue ball";
    gm.ballTouchBeforeStrike = {"Ball3", "Ball9"};
    // Fields the reset must leave alone.
    gm.iWon = true;
    // Won and lost are set together only so that each flag is checked.
    gm.iLost = true;
    gm.calledPocket = true;
    gm.noTypesPotedSolid = true;
    gm.coinsCount = 420;
    gm.nameMy = "ana";
    gm.tableNumber = 5;
    // Differs from the default of 15000000, so a reset that restored this field as well would be
    // noticed.
    gm.payoutCoins = 250;
    gm.roomOwner = true;
    gm.calledPocketID = 3;

    gm.resetAllData();

    EXPECT_FALSE(gm.readyToAnimateCoins || gm.opponentDisconnected || gm.offlineMode || gm.stopTimer);
    EXPECT_FALSE(gm.ownSolids || gm.playersHaveTypes || gm.firstBallTouched || gm.wasFault || gm.validPot);
    EXPECT_FALSE(gm.hasCueInHand || gm.ballsStriked || gm.receivedInitPositions);
    // One sum covers four counters: untouched they would give 7 + 3 + 9 + 4 = 23.
    EXPECT_EQ(gm.solidPoted + gm.stripedPoted + gm.validPotsCount + gm.ballTouchedBand, 0);
    EXPECT_FLOAT_EQ(gm.messageTime, 0.0f);
    EXPECT_TRUE(gm.offlinePlayer1OwnSolid);
    EXPECT_TRUE(gm.opponentActive);
    EXPECT_EQ(gm.offlinePlayerTurn, 1);
    EXPECT_EQ(gm.faultMessage, "");
    EXPECT_TRUE(gm.ballTouchBeforeStrike.empty());

    // A won frame stays won until the next table start clears it.
    EXPECT_TRUE(gm.iWon);
    EXPECT_TRUE(gm.iLost);
    EXPECT_TRUE(gm.calledPocket);
    EXPECT_TRUE(gm.noTypesPotedSolid);
    EXPECT_EQ(gm.coinsCount, 420);
    EXPECT_EQ(gm.nameMy, "ana");
    EXPECT_EQ(gm.tableNumber, 5);
    EXPECT_EQ(gm.payoutCoins, 250);
    EXPECT_TRUE(gm.roomOwner);
    EXPECT_EQ(gm.calledPocketID, 3);
}

TEST_F(GameManagerTest, ResetTurnVariablesOnlyRestartsTheClock) {
    GameManager& gm = GameManager::Instance();
    gm.stopTimer = true;
    // A fault recorded during the turn has to outlast the clock restart, so both its flag and its
    // message are checked afterwards.
    gm.wasFault = true;
    gm.faultMessage = "Invalid Strike";
    gm.resetTurnVariables();
    EXPECT_FALSE(gm.stopTimer);
    EXPECT_TRUE(gm.wasFault);
    EXPECT_EQ(gm.faultMessage, "Invalid Strike");
}

}  // namespace
}  // namespace game
