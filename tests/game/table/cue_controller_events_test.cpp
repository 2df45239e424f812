// The table's side of the match events: what it sends (offline only the pause events) and what it does
// with what the other device sends, through the room link as the realtime client would deliver them.
#include <gtest/gtest.h>

#include "engine/ui/text.h"
#include "game/core/static_strings.h"
#include "game/match/match_room.h"
#include "game/match/table_fixture.h"
#include "game/table/cue_controller.h"

namespace game {
namespace {

using engine::Vec3;

// Records what the table raises; answers like a room the device is in.
struct RecordingLink : MatchRoom::Link {
    std::vector<std::pair<int, MatchPayload>> sent;
    int flushes = 0;
    bool raiseEvent(std::uint8_t code, const MatchPayload& p) override {
        sent.emplace_back(code, p);
        return true;
    }
    void sendOutgoingCommands() override { ++flushes; }
    void setBackgroundTimeout(float) override {}
    std::vector<int> codes() const {
        std::vector<int> out;
        for (auto& [c, p] : sent) out.push_back(c);
        return out;
    }
    std::size_t count(int code) const {
        std::size_t n = 0;
        for (auto& [c, p] : sent) n += c == code;
        return n;
    }
};

struct EventsTest : testing::TableFixture {
    RecordingLink link;
    void SetUp() override {
        TableFixture::SetUp();
        MatchRoom::setLink(&link);
    }
    void TearDown() override {
        TableFixture::TearDown();
        MatchRoom::setLink(nullptr);
    }
    CueController& cue() { return *component<CueController>("WhiteBall"); }
    std::string bubble() { return component<engine::Text>("BubbleText")->text; }
    // The power control's release: a finger lifted, then the shot requested.
    void strike(int steps) {
        engine->input().queueDown(1, {640, 40});
        frames(1);
        engine->input().queueUp(1, {640, 40});
        frames(1);
        cue().steps = steps;
        cue().shouldShot = true;
        frames(1);
    }
};

TEST_F(EventsTest, OfflineTableSendsOnlyThePauseEventsAndFlushesThem) {
    open(true);
    strike(50);
    seconds(3.0f);
    EXPECT_TRUE(link.sent.empty());
    engine->setApplicationPaused(true);
    frames(1);
    engine->setApplicationPaused(false);
    frames(1);
    EXPECT_EQ(link.codes(), (std::vector<int>{151, 152}));
    EXPECT_EQ(link.flushes, 2);
}

TEST_F(EventsTest, OnlineBreakerSendsTheRackTheShotAndASnapshotEverySixteenSteps) {
    open(false);
    ASSERT_EQ(link.count(198), 1u);
    EXPECT_EQ(std::get<std::vector<Vec3>>(link.sent[0].second).size(), 15u);
    strike(50);
    ASSERT_EQ(link.count(0), 1u);
    for (auto& [c, p] : link.sent) {
        if (c == 0) {
            EXPECT_EQ(std::get<std::vector<Vec3>>(p).size(), 2u);
        }
    }
    const auto before = engine->time().fixedStepCount;
    seconds(2.0f);
    const auto steps = engine->time().fixedStepCount - before;
    EXPECT_NEAR(static_cast<double>(link.count(5)), static_cast<double>(steps) / 16.0, 1.5);
    for (auto& [c, p] : link.sent) {
        if (c == 5) {
            EXPECT_EQ(std::get<std::vector<Vec3>>(p).size(), 48u);
        }
    }
    EXPECT_EQ(link.count(10), 0u);
}

TEST_F(EventsTest, WatcherStartsTheReplayOnTheTwentiethSnapshot) {
    open(false, /*roomOwner=*/false);
    ASSERT_FALSE(cue().isServer);
    MatchRoom::deliver(0, std::vector<Vec3>{{1, 0, 0}, {-3, -0.69f, -0.24f}}, 1);
    std::vector<Vec3> snap(48);
    for (int i = 0; i < 19; ++i) MatchRoom::deliver(5, snap, 1);
    EXPECT_FALSE(cue().startMovement);
    EXPECT_TRUE(GameManager::Instance().stopTimer);
    MatchRoom::deliver(5, snap, 1);
    EXPECT_TRUE(cue().startMovement);
    EXPECT_TRUE(cue().opponentShotStart);
    EXPECT_EQ(cue().counterFixPositionMulti, 20);
    MatchRoom::deliver(6, snap, 1);
    EXPECT_EQ(cue().counterFixPositionMulti, 0);
}

TEST_F(EventsTest, FoulTextGivesTheCueBallInHandWithTheOpponentsName) {
    open(false, false);
    GameManager& gm = GameManager::Instance();
    gm.nameOpponent = "Mira";
    gm.ballsStriked = true;
    seconds(6.5f);
    MatchRoom::deliver(13, std::string(StaticStrings::potedCueBall), 1);
    frames(1);
    EXPECT_TRUE(gm.hasCueInHand);
    EXPECT_EQ(bubble(), "Mira poted cue ball");
    const Vec3 p = find("WhiteBall")->transform().position();
    EXPECT_NEAR(p.y, -0.69f, 1e-4f);
    EXPECT_LE(p.x, 0.0f);
    EXPECT_FALSE(logged("respot").empty());
}

TEST_F(EventsTest, FoulTextWithoutYouIsShownUnchangedAndAfterTheBreakMovesNothing) {
    open(false, false);
    GameManager& gm = GameManager::Instance();
    gm.nameOpponent = "Mira";
    gm.ballsStriked = true;
    seconds(6.5f);
    const Vec3 before = find("WhiteBall")->transform().position();
    MatchRoom::deliver(13, std::string(StaticStrings::faultCueBallDidntStrike), 1);
    frames(1);
    EXPECT_EQ(bubble(), StaticStrings::faultCueBallDidntStrike);
    EXPECT_TRUE(gm.hasCueInHand);
    EXPECT_TRUE(logged("respot").empty());
    EXPECT_EQ(find("WhiteBall")->transform().position().x, before.x);
}

TEST_F(EventsTest, OpponentPauseHaltsTheClockAndShowsTheCountdownUntilResume) {
    open(false);
    seconds(6.5f);
    GameManager& gm = GameManager::Instance();
    MatchRoom::deliver(151, std::int32_t{1}, 1);
    frames(1);
    EXPECT_FALSE(gm.opponentActive);
    EXPECT_TRUE(gm.stopTimer);
    EXPECT_EQ(bubble(), "Waiting for your opponent 45");
    strike(30);
    EXPECT_EQ(link.count(0), 0u) << "no shot while the opponent is away";
    MatchRoom::deliver(152, std::int32_t{1}, 1);
    frames(2);
    EXPECT_TRUE(gm.opponentActive);
    EXPECT_EQ(link.count(0), 1u) << "the shot still requested is played on the next step";
}

TEST_F(EventsTest, APayloadOfTheWrongKindIsDroppedAndTheTableStaysAsItWas) {
    open(false, false);
    const engine::Quat before = find("Cue")->transform().rotation();
    MatchRoom::deliver(7, std::int32_t{5}, 1);
    MatchRoom::deliver(5, std::vector<Vec3>(7), 1);
    EXPECT_EQ(find("Cue")->transform().rotation(), before);
    EXPECT_EQ(cue().counterFixPositionMulti, 0);
    MatchRoom::deliver(18, std::int32_t{1}, 1);
    EXPECT_TRUE(GameManager::Instance().ballsStriked);
}

TEST_F(EventsTest, DestroyedTableNoLongerReceivesEvents) {
    open(false);
    const std::size_t handlers = MatchRoom::handlerCount();
    engine.reset();
    EXPECT_EQ(MatchRoom::handlerCount(), handlers - 1);
}

}  // namespace
}  // namespace game
