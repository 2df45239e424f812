/*
 * Replays shots as ordered lists of events and checks how they are judged. Each event goes to one
 * of the ShotRules record functions, which note it in the shared GameManager; judge then turns
 * those notes into a ShotJudgement and leaves the turn flag, message and tallies in the manager.
 * The tests look at both places. Since the manager keeps its state from one shot to the next, it
 * has to be reset between shots that should not affect each other.
 */
#include "game/table/shot_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/core/game_manager.h"
#include "game/core/static_strings.h"

namespace game {
namespace {

using Result = ShotJudgement::Result;
using Respot = ShotJudgement::Respot;

// The state of the frame before the shot.
struct Table {
    // False makes the next shot count as the break, which is judged by its own cushion rule.
    bool broken = true;  // ballsStriked
    bool groups = false;
    bool ownSolids = true;
    // Balls of each group already down before the shot. Seven means the group is cleared and the
    // 8-ball becomes the target.
    int solidPoted = 0;
    int stripedPoted = 0;
    // Limits the pocket call to the 8-ball, while callAll applies it to the shooter's other balls
    // as well.
    bool callBlack = false;
    bool callAll = false;
    // Matched against the digit in the pocket's name: 4 stands for "Pot4".
    int calledPocket = 0;
};

// What happened while the balls rolled, in order.
struct Event {
    // The cue ball's pot is a kind of its own because it is recorded through a separate function
    // that takes neither a ball nor a pocket.
    enum Kind { Contact, Cushion, Pot, CuePot } kind;
    int ball = 0;        // Contact, Cushion (0 = the cue ball), Pot
    std::string pocket;  // Pot
};

Event contact(int n) {
    return {Event::Contact, n, {}};
}
Event cushion(int n) {
    return {Event::Cushion, n, {}};
}
// The default pocket is for shots without a call, where it makes no difference which pocket takes
// the ball.
Event pot(int n, std::string pocket = "Pot1") {
    return {Event::Pot, n, std::move(pocket)};
}
Event cuePot() {
    return {Event::CuePot, 0, {}};
}

class ShotRulesTest : public ::testing::Test {
protected:
    GameManager& gm = GameManager::Instance();
    // Also called by hand inside tests that play more than one shot, because the framework runs it
    // only once per test.
    void SetUp() override { gm.restoreDefaults(); }
    // The manager is shared by the whole process, so the defaults are restored for whichever test
    // runs next.
    void TearDown() override { gm.restoreDefaults(); }

    // Writes the table's eight values into the manager, feeds it the events in order and returns
    // the judgement. It does not reset anything else: fault flag, message and win flags from an
    // earlier call remain, so a second shot in the same test needs SetUp first. The shooter
    // argument reaches only the object-ball pots.
    ShotJudgement play(const Table& t, const std::vector<Event>& events, bool shooter = true) {
        gm.ballsStriked = t.broken;
        gm.playersHaveTypes = t.groups;
        gm.ownSolids = t.ownSolids;
        gm.solidPoted = t.solidPoted;
        gm.stripedPoted = t.stripedPoted;
        gm.callPocketBlack = t.callBlack;
        gm.callPocketAll = t.callAll;
        gm.calledPocketID = t.calledPocket;
        for (const auto& e : events) {
            switch (e.kind) {
                case Event::Contact:
                    ShotRules::recordFirstContact(gm, e.ball);
                    break;
                case Event::Cushion:
                    // Cushions are recorded by object tag, so number 0 becomes "WhiteBall" and 12
                    // becomes "Ball12".
                    ShotRules::recordCushion(gm, e.ball == 0 ? "WhiteBall" : "Ball" + std::to_string(e.ball));
                    break;
                case Event::Pot:
                    ShotRules::recordObjectBallPot(gm, e.ball, e.pocket, shooter);
                    break;
                case Event::CuePot:
                    ShotRules::recordCueBallPot(gm);
                    break;
            }
        }
        return ShotRules::judge(gm);
    }
};

const Table kOpen{};
// Values follow the field order of Table: broken, groups set, owns solids, three solids and two
// stripes down. The calling fields keep their defaults, so no pocket has to be called.
const Table kSolids{true, true, true, 3, 2};
const Table kStripes{true, true, false, 3, 2};
// All seven solids are down, so the 8-ball is now the legal first contact and hitting a stripe
// first is a fault.
const Table kSolidsCleared{true, true, true, 7, 2};

TEST_F(ShotRulesTest, OutcomeTable) {
    struct Case {
        const char* name;
        Table table;
        std::vector<Event> events;
        Result result;
        // Compared only when the frame continues; in rows that win or lose the frame this value is
        // not looked at.
        bool turnPasses;
        std::string message;
        Respot respot;
    };
    const std::string none;
    // The order of events within a row matters. In the last row, for example, contact(3) is a
    // legal first hit for solids and pot(11) stands in for the cushion contact, so there is no
    // foul text; but no solid went down, so the turn passes with an empty message.
    std::vector<Case> cases = {
        {"legal 8-ball wins",
         kSolidsCleared,
         {contact(8), pot(8, "Pot3")},
         Result::FrameWon,
         false,
         none,
         Respot::None},
        {"legal 8-ball with the cue ball loses",
         kSolidsCleared,
         {contact(8), pot(8, "Pot3"), cuePot()},
         Result::FrameLost,
         true,
         StaticStrings::potedCueBall,
         Respot::None},
        {"8-ball on an open table loses",
         kOpen,
         {contact(8), pot(8)},
         Result::FrameLost,
         false,
         none,
         Respot::None},
        {"8-ball before the group is cleared loses",
         kSolids,
         {contact(2), cushion(2), pot(8)},
         Result::FrameLost,
         false,
         none,
         Respot::None},
        {"cue ball potted",
         kSolids,
         {contact(3), cushion(3), cuePot()},
         Result::Continue,
         true,
         StaticStrings::potedCueBall,
         Respot::Centre},
        {"stripe first while owning solids",
         kSolids,
         {contact(12), cushion(12)},
         Result::Continue,
         true,
         StaticStrings::failedToHitSolid,
         Respot::None},
        {"8-ball first while owning solids",
         kSolids,
         {contact(8), cushion(8)},
         Result::Continue,
         true,
         StaticStrings::failedToHitSolid,
         Respot::None},
        {"solid first while owning stripes",
         kStripes,
         {contact(5), cushion(5)},
         Result::Continue,
         true,
         StaticStrings::failedToHitStriped,
         Respot::None},
        {"8-ball first while owning stripes",
         kStripes,
         {contact(8), cushion(8)},
         Result::Continue,
         true,
         StaticStrings::failedToHitStriped,
         Respot::None},
        {"own ball first once the group is cleared",
         kSolidsCleared,
         {contact(12), cushion(12)},
         Result::Continue,
         true,
         StaticStrings::failedToHit8Ball,
         Respot::None},
        {"no object ball hit",
         kSolids,
         {cushion(0)},
         Result::Continue,
         true,
         StaticStrings::faultCueBallDidntStrike,
         Respot::None},
        {"no cushion after the first contact",
         kSolids,
         {contact(3)},
         Result::Continue,
         true,
         StaticStrings::invalidShotNoBandContact,
         Respot::None},
        {"a pot counts as the cushion contact",
         kSolids,
         {contact(3), pot(3)},
         Result::Continue,
         false,
         none,
         Respot::None},
        {"clean miss passes without a message",
         kSolids,
         {contact(3), cushion(3)},
         Result::Continue,
         true,
         none,
         Respot::None},
        {"legal pot keeps the turn",
         kSolids,
         {contact(3), cushion(3), pot(3)},
         Result::Continue,
         false,
         none,
         Respot::None},
        {"open table, 8-ball first contact is legal",
         kOpen,
         {contact(8), cushion(8)},
         Result::Continue,
         true,
         none,
         Respot::None},
        {"wrong ball then cue ball: the later text wins",
         kSolids,
         {contact(12), cushion(12), cuePot()},
         Result::Continue,
         true,
         StaticStrings::potedCueBall,
         Respot::Centre},
        {"cue ball then no contact keeps the cue-ball text",
         kSolids,
         {cushion(0), cuePot()},
         Result::Continue,
         true,
         StaticStrings::potedCueBall,
         Respot::Centre},
        {"opponent's ball only potted passes",
         kSolids,
         {contact(3), pot(11)},
         Result::Continue,
         true,
         none,
         Respot::None},
    };
    for (const auto& c : cases) {
        // All rows share one fixture, so without this reset a fault or message from one row would
        // carry over into the next.
        SetUp();
        ShotJudgement j = play(c.table, c.events);
        EXPECT_EQ(j.result, c.result) << c.name;
        if (c.result == Result::Continue) {
            // wasFault means that the turn passes, not only that a foul happened: a clean miss
            // sets it too, with an empty message.
            EXPECT_EQ(gm.wasFault, c.turnPasses) << c.name;
        }
        EXPECT_EQ(gm.faultMessage, c.message) << c.name;
        EXPECT_EQ(j.respot, c.respot) << c.name;
    }
}

// The 8-ball drops legally before the cue ball follows it, so the flags must end up agreeing with
// the lost frame whatever the first pot suggested.
TEST_F(ShotRulesTest, LegalEightBallWithCueBallEndsWithIWonFalse) {
    ShotJudgement j = play(kSolidsCleared, {contact(8), pot(8, "Pot2"), cuePot()});
    EXPECT_EQ(j.result, Result::FrameLost);
    EXPECT_FALSE(gm.iWon);
    EXPECT_TRUE(gm.iLost);
}

TEST_F(ShotRulesTest, CalledEightBallWinsOnlyInTheCalledPocket) {
    Table t = kSolidsCleared;
    t.callBlack = true;
    t.calledPocket = 4;
    EXPECT_EQ(play(t, {contact(8), pot(8, "Pot4")}).result, Result::FrameWon);
    // Clears the win left by the first shot; otherwise the iWon check below could see the old
    // value.
    SetUp();
    EXPECT_EQ(play(t, {contact(8), pot(8, "Pot5")}).result, Result::FrameLost);
    EXPECT_FALSE(gm.iWon);
}

// A ball in the wrong pocket stays down, so the tally still goes from 3 to 4, but it earns no
// further turn. The empty message shows that this is not announced as a foul. The same pot in the
// called pocket 2 keeps the turn and counts as valid.
TEST_F(ShotRulesTest, CallAllTalliesAnOwnBallInAnUncalledPocketAndPassesSilently) {
    Table t = kSolids;
    t.callAll = true;
    t.calledPocket = 2;
    ShotJudgement j = play(t, {contact(3), pot(3, "Pot6")});
    EXPECT_EQ(j.result, Result::Continue);
    EXPECT_TRUE(gm.wasFault);
    EXPECT_EQ(gm.faultMessage, "");
    EXPECT_EQ(gm.solidPoted, 4);
    SetUp();
    play(t, {contact(3), pot(3, "Pot2")});
    EXPECT_FALSE(gm.wasFault);
    EXPECT_EQ(gm.validPotsCount, 1);
}

TEST_F(ShotRulesTest, BreakWithFewerThanFourCushionBallsIsInvalid) {
    Table t = kOpen;
    t.broken = false;
    // Five cushion events but only three balls that count: 1, 2 and 3. The second hit by ball 2
    // adds nothing, and neither does the cue ball, so the break falls one short of four.
    ShotJudgement j = play(t, {contact(1), cushion(1), cushion(2), cushion(2), cushion(3), cushion(0)});
    EXPECT_TRUE(j.invalidBreak);
    EXPECT_TRUE(j.breakJudged);
    EXPECT_EQ(j.respot, Respot::BreakSpot);
    // No value at all, as opposed to false, shows that the group check was not reached.
    EXPECT_FALSE(j.groupCheckFault.has_value());
    EXPECT_TRUE(gm.wasFault);
    EXPECT_EQ(gm.faultMessage, StaticStrings::invalidStrike);
    // Even an invalid break counts as taken, and its list of cushion balls is emptied, so the next
    // shot is not judged as a break again.
    EXPECT_TRUE(gm.ballsStriked);
    EXPECT_TRUE(gm.ballTouchBeforeStrike.empty());
}

TEST_F(ShotRulesTest, InvalidStrikeReplacesAnEarlierText) {
    Table t = kOpen;
    t.broken = false;
    // On a table already broken, these same events end with the potted-cue-ball text, as the
    // outcome table shows. On the break, the invalid-strike text has to win over it.
    play(t, {cushion(0), cuePot()});
    EXPECT_EQ(gm.faultMessage, StaticStrings::invalidStrike);
}

TEST_F(ShotRulesTest, BreakWithFourCushionBallsIsValidWithoutPot) {
    Table t = kOpen;
    t.broken = false;
    // Balls 1, 4, 9 and 15 are exactly the four needed. Nothing is potted, so the turn still
    // passes, but silently.
    ShotJudgement j = play(t, {contact(1), cushion(1), cushion(4), cushion(9), cushion(15)});
    EXPECT_FALSE(j.invalidBreak);
    EXPECT_TRUE(j.breakJudged);
    EXPECT_TRUE(gm.wasFault);
    EXPECT_EQ(gm.faultMessage, "");
}

TEST_F(ShotRulesTest, BreakThatPotsIsValidWithFewCushions) {
    Table t = kOpen;
    t.broken = false;
    // No ball reaches a cushion here; the pot alone makes the break valid. As only a solid went
    // down, it also settles the shooter's group.
    ShotJudgement j = play(t, {contact(1), pot(5)});
    EXPECT_FALSE(j.invalidBreak);
    EXPECT_FALSE(gm.wasFault);
    ASSERT_TRUE(j.shooterGroup.has_value());
    EXPECT_EQ(*j.shooterGroup, BallGroup::Solids);
}

TEST_F(ShotRulesTest, SolidAndStripeOnOpenTableKeepTheTableOpenAndTheTurn) {
    // One ball of each group drops, so neither group can be given to the shooter, yet both are
    // tallied and the turn is kept.
    ShotJudgement j = play(kOpen, {contact(2), pot(2), pot(10)});
    EXPECT_FALSE(gm.wasFault);
    EXPECT_FALSE(j.shooterGroup.has_value());
    EXPECT_EQ(gm.solidPoted, 1);
    EXPECT_EQ(gm.stripedPoted, 1);
}

TEST_F(ShotRulesTest, GroupsAreNotAssignedOnAFoul) {
    ShotJudgement j = play(kOpen, {contact(10), pot(10), cuePot()});
    // A value must be present here: the group check did run, and it is the fault it saw that
    // blocks the assignment of stripes.
    ASSERT_TRUE(j.groupCheckFault.has_value());
    EXPECT_TRUE(*j.groupCheckFault);
    EXPECT_FALSE(j.shooterGroup.has_value());
}

TEST_F(ShotRulesTest, WatcherOnlyTalliesPots) {
    // From 3 and 2 the tallies rise to 4 and 3; the 8-ball belongs to neither group and is left
    // out of both.
    play(kSolids, {contact(3), pot(3), pot(12), pot(8)}, /*shooter=*/false);
    EXPECT_FALSE(gm.validPot);
    EXPECT_EQ(gm.solidPoted, 4);
    EXPECT_EQ(gm.stripedPoted, 3);
    EXPECT_TRUE(gm.iLost);  // every 8-ball pot marks it; the watcher never judges
}

TEST_F(ShotRulesTest, CushionCountsOnlyAfterTheFirstContactAndBreakListIsDistinct) {
    ShotRules::recordCushion(gm, "Ball3");
    ShotRules::recordCushion(gm, "WhiteBall");
    // Both hits came before any object ball was struck, so they must leave the count at zero.
    EXPECT_EQ(gm.ballTouchedBand, 0);
    ShotRules::recordFirstContact(gm, 3);
    ShotRules::recordCushion(gm, "Ball3");
    ShotRules::recordCushion(gm, "WhiteBall");
    // The cue ball counts towards the cushion contacts after the first hit, but it is kept out of
    // the list used for the break.
    EXPECT_EQ(gm.ballTouchedBand, 2);
    EXPECT_EQ(gm.ballTouchBeforeStrike, (std::vector<std::string>{"Ball3"}));
}

TEST_F(ShotRulesTest, OnlyTheFirstContactIsJudged) {
    gm.playersHaveTypes = true;
    gm.ownSolids = true;
    ShotRules::recordFirstContact(gm, 2);
    // Ball 12 would be a fault for solids if it were the first contact. judge is not called, so
    // the flag shows what the recording alone decided.
    ShotRules::recordFirstContact(gm, 12);
    EXPECT_FALSE(gm.wasFault);
}

// Both calls describe the same split, player 2 on solids and player 1 on stripes. ownSolids speaks
// for whoever is at the table and so changes with the turn, whereas offlinePlayer1OwnSolid is tied
// to player 1 and stays false.
TEST_F(ShotRulesTest, OfflineAssignmentFollowsThePlayerAtTheTable) {
    gm.offlinePlayerTurn = 2;
    ShotRules::assignOffline(gm, BallGroup::Solids);
    EXPECT_TRUE(gm.playersHaveTypes);
    EXPECT_TRUE(gm.ownSolids);
    EXPECT_FALSE(gm.offlinePlayer1OwnSolid);
    gm.offlinePlayerTurn = 1;
    ShotRules::assignOffline(gm, BallGroup::Stripes);
    EXPECT_FALSE(gm.ownSolids);
    EXPECT_FALSE(gm.offlinePlayer1OwnSolid);
}

// The tag must start with "Ball" and continue with digits up to its end. "WhiteBall" has the word
// in the wrong place, "Ball" lacks a number and "Ball3x" has something left over, so each yields
// an empty result instead of a number.
TEST_F(ShotRulesTest, BallNumbersParseOnlyFromBallTags) {
    EXPECT_EQ(ShotRules::ballNumber("Ball8"), 8);
    EXPECT_EQ(ShotRules::ballNumber("Ball15"), 15);
    EXPECT_FALSE(ShotRules::ballNumber("WhiteBall"));
    EXPECT_FALSE(ShotRules::ballNumber("Ball"));
    EXPECT_FALSE(ShotRules::ballNumber("Ball3x"));
    EXPECT_FALSE(ShotRules::ballNumber("bumper"));
}

}  // namespace
}  // namespace game
