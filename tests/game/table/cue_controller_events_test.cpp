// The table's side of the match events: what it sends (offline only the pause events) and what it does
// with what the other device sends, through the room link as the realtime client would deliver them.
#include <gtest/gtest.h>
#include <spdlog/sinks/ringbuffer_sink.h>

#include <sstream>

#include "engine/log/log.h"
#include "engine/ui/text.h"
#include "game/core/static_strings.h"
#include "game/match/match_room.h"
#include "game/match/table_fixture.h"
#include "game/scenes/menu/shop_builder.h"
#include "game/table/cue_controller.h"

namespace game {
namespace {

using brimvale::protocol::kMatchEvents;
using brimvale::protocol::PayloadKind;
using engine::Vec3;

// Records what the table raises; answers like a room the device is in.
struct RecordingLink : MatchRoom::Link {
    // Kept in the order raised, so a test can check what went out first as well as how often.
    std::vector<std::pair<MatchEvent, MatchPayload>> sent;
    int flushes = 0;
    bool raiseEvent(std::uint8_t code, const MatchPayload& p) override {
        sent.emplace_back(static_cast<MatchEvent>(code), p);
        // Success is reported for each event, so the table carries on as if the room had taken it.
        return true;
    }
    void sendOutgoingCommands() override { ++flushes; }
    void setBackgroundTimeout(float) override {}
    std::vector<MatchEvent> codes() const {
        std::vector<MatchEvent> out;
        for (auto& [c, p] : sent) out.push_back(c);
        return out;
    }
    std::size_t count(MatchEvent code) const {
        std::size_t n = 0;
        // The comparison counts as 1 or 0, so n ends as the number of entries with this code.
        for (auto& [c, p] : sent) n += c == code;
        return n;
    }
};

struct EventsTest : testing::TableFixture {
    RecordingLink link;
    void SetUp() override {
        TableFixture::SetUp();
        // Set before a test calls open, so that what the table sends while it opens, such as the
        // rack, is recorded too.
        room.setLink(&link);
    }
    void TearDown() override {
        TableFixture::TearDown();
        // The room belongs to the base fixture and outlives link, a member of this struct, so the
        // pointer is taken out before link is destroyed. This comes after the base's tear-down,
        // during which the room still has its link.
        room.setLink(nullptr);
    }
    // Looked up afresh at each call because a test may open a second table. The result is
    // dereferenced unchecked, so a table must be open.
    CueController& cue() { return *component<CueController>("WhiteBall"); }
    std::string bubble() { return component<engine::Text>("BubbleText")->text; }
    // The power control's release: a finger lifted, then the shot requested.
    void strike(int steps) {
        engine->input().queueDown(1, {640, 40});
        // A frame runs between the queued touch and its lift, so the table sees them in separate
        // frames.
        frames(1);
        engine->input().queueUp(1, {640, 40});
        frames(1);
        cue().steps = steps;
        // Set after steps and before the frame, so the shot is played with this strength. A table
        // that may not shoot yet leaves the request standing, which the pause test relies on.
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
    EXPECT_EQ(link.codes(), (std::vector<MatchEvent>{MatchEvent::TablePaused, MatchEvent::TableResumed}));
    // One flush for each of the two pause events.
    EXPECT_EQ(link.flushes, 2);
}

TEST_F(EventsTest, OnlineBreakerSendsTheRackTheShotAndASnapshotEverySixteenSteps) {
    open(false);
    ASSERT_EQ(link.count(MatchEvent::RackPositions), 1u);
    // Index 0 also checks the order: the rack has to be the first thing raised, with one vector
    // for each object ball. std::get throws if the payload is of another kind.
    EXPECT_EQ(std::get<std::vector<Vec3>>(link.sent[0].second).size(), 15u);
    strike(50);
    ASSERT_EQ(link.count(MatchEvent::Strike), 1u);
    for (auto& [c, p] : link.sent) {
        if (c == MatchEvent::Strike) {
            EXPECT_EQ(std::get<std::vector<Vec3>>(p).size(), 2u);
        }
    }
    // The steps are counted from after the strike, which has already run frames of its own, so the
    // snapshot rhythm may be out of phase with this count. The tolerance of 1.5 covers that: 160
    // steps would expect 10 snapshots and accept 9 to 11.
    const auto before = engine->time().fixedStepCount;
    seconds(2.0f);
    const auto steps = engine->time().fixedStepCount - before;
    EXPECT_NEAR(static_cast<double>(link.count(MatchEvent::BallStates)), static_cast<double>(steps) / 16.0,
                1.5);
    for (auto& [c, p] : link.sent) {
        if (c == MatchEvent::BallStates) {
            EXPECT_EQ(std::get<std::vector<Vec3>>(p).size(), 48u);
        }
    }
    EXPECT_EQ(link.count(MatchEvent::ReplayAtRest), 0u);
}

// A full pull (50 steps) gives 1.55 with power 0; each power point adds 0.05 at a full pull.
struct StrikePower {
    int power;
    int steps;
    // The expected length of the first vector in the strike's payload.
    float impulse;
};
struct StrikePowerTest : EventsTest, ::testing::WithParamInterface<StrikePower> {};

TEST_P(StrikePowerTest, TheStrikeCarriesTheImpulseOfTheCueInUsesPowerStat) {
    // Written before the table opens, so the stat is in place whenever the table reads it.
    GameManager::Instance().cuePower = GetParam().power;
    open(false);
    strike(GetParam().steps);
    ASSERT_EQ(link.count(MatchEvent::Strike), 1u);
    for (auto& [code, p] : link.sent) {
        if (code == MatchEvent::Strike) {
            EXPECT_NEAR(std::get<std::vector<Vec3>>(p)[0].magnitude(), GetParam().impulse, 1e-4);
        }
    }
}

// The impulse grows in proportion to the steps: 1.80 at 50 steps becomes 1.80 * 20 / 50 = 0.72 at
// 20. By the rule above, 1.80 at a full pull means 5 power points, (1.80 - 1.55) / 0.05. The row
// for card 4 follows that card's power, while the rows for card 9 are fixed numbers and fail if
// its power changes.
INSTANTIATE_TEST_SUITE_P(ShopCues, StrikePowerTest,
                         ::testing::Values(StrikePower{0, 50, 1.55f},
                                           StrikePower{scenes::kCueCards[4].power, 50,
                                                       1.55f + 0.05f * scenes::kCueCards[4].power},
                                           StrikePower{scenes::kCueCards[9].power, 50, 1.80f},
                                           StrikePower{scenes::kCueCards[9].power, 20, 0.72f}));

TEST_F(EventsTest, WatcherStartsTheReplayOnTheTwentiethSnapshot) {
    // Off only while the table opens. The flag is static and outlives the test, so it is set to
    // true again straight afterwards.
    StaticStrings::instantReplay = false;
    open(false, /*roomOwner=*/false);
    StaticStrings::instantReplay = true;
    ASSERT_FALSE(cue().isServer);
    room.deliver(MatchEvent::Strike, std::vector<Vec3>{{1, 0, 0}, {-3, -0.69f, -0.24f}}, 1);
    std::vector<Vec3> snap(48);
    // Nineteen snapshots are only buffered: the clock is already halted but the balls do not move
    // yet. The next one makes twenty and starts the replay.
    for (int i = 0; i < 19; ++i) room.deliver(MatchEvent::BallStates, snap, 1);
    EXPECT_FALSE(cue().startMovement);
    EXPECT_TRUE(GameManager::Instance().stopTimer);
    room.deliver(MatchEvent::BallStates, snap, 1);
    EXPECT_TRUE(cue().startMovement);
    EXPECT_TRUE(cue().opponentShotStart);
    EXPECT_EQ(cue().counterFixPositionMulti, 20);
    // The closing snapshot takes the counter from 20 back to 0.
    room.deliver(MatchEvent::FinalBallStates, snap, 1);
    EXPECT_EQ(cue().counterFixPositionMulti, 0);
}

TEST_F(EventsTest, FoulTextGivesTheCueBallInHandWithTheOpponentsName) {
    open(false, false);
    GameManager& gm = GameManager::Instance();
    gm.nameOpponent = "Mira";
    gm.ballsStriked = true;
    seconds(6.5f);
    room.deliver(MatchEvent::FoulText, std::string(StaticStrings::potedCueBall), 1);
    frames(1);
    EXPECT_TRUE(gm.hasCueInHand);
    // The "You" of the sent text is written from the shooter's side, so the watcher shows the
    // opponent's name in its place.
    EXPECT_EQ(bubble(), "Mira poted cue ball");
    const Vec3 p = find("WhiteBall")->transform().position();
    EXPECT_NEAR(p.y, -0.69f, 1e-4f);
    // Only y is fixed for the respotted ball. Its x may be any value up to 0.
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
    room.deliver(MatchEvent::FoulText, std::string(StaticStrings::faultCueBallDidntStrike), 1);
    frames(1);
    EXPECT_EQ(bubble(), StaticStrings::faultCueBallDidntStrike);
    EXPECT_TRUE(gm.hasCueInHand);
    EXPECT_TRUE(logged("respot").empty());
    // Compared exactly, without a tolerance, since this foul must not move the ball at all.
    EXPECT_EQ(find("WhiteBall")->transform().position().x, before.x);
}

TEST_F(EventsTest, OpponentPauseHaltsTheClockAndShowsTheCountdownUntilResume) {
    open(false);
    seconds(6.5f);
    GameManager& gm = GameManager::Instance();
    room.deliver(MatchEvent::TablePaused, std::int32_t{1}, 1);
    frames(1);
    EXPECT_FALSE(gm.opponentActive);
    EXPECT_TRUE(gm.stopTimer);
    EXPECT_EQ(bubble(), "Waiting for your opponent 45");
    // Refused for now, but shouldShot stays set. The single strike counted after the resume is
    // this one, with no second request made.
    strike(30);
    EXPECT_EQ(link.count(MatchEvent::Strike), 0u) << "no shot while the opponent is away";
    room.deliver(MatchEvent::TableResumed, std::int32_t{1}, 1);
    frames(2);
    EXPECT_TRUE(gm.opponentActive);
    EXPECT_EQ(link.count(MatchEvent::Strike), 1u) << "the shot still requested is played on the next step";
}

TEST_F(EventsTest, APayloadOfTheWrongKindIsDroppedAndTheTableStaysAsItWas) {
    open(false, false);
    const engine::Quat before = find("Cue")->transform().rotation();
    room.deliver(MatchEvent::CueRotation, std::int32_t{5}, 1);
    // The right kind of payload this time, but 7 vectors where a snapshot has 48.
    room.deliver(MatchEvent::BallStates, std::vector<Vec3>(7), 1);
    EXPECT_EQ(find("Cue")->transform().rotation(), before);
    EXPECT_EQ(cue().counterFixPositionMulti, 0);
    // A well-formed event after the two dropped ones still gets through, so a drop does not stop
    // later deliveries.
    room.deliver(MatchEvent::BreakJudged, std::int32_t{1}, 1);
    EXPECT_TRUE(GameManager::Instance().ballsStriked);
}

TEST_F(EventsTest, DestroyedTableNoLongerReceivesEvents) {
    // Taken before the table opens, as the baseline the count must return to once the engine and
    // its scene are gone.
    const std::size_t before = room.handlerCount();
    open(false);
    EXPECT_GT(room.handlerCount(), before);
    engine.reset();
    EXPECT_EQ(room.handlerCount(), before);
    room.deliver(MatchEvent::BreakJudged, std::int32_t{1}, 1);  // nobody left to receive it
    // A living table sets this flag on the same event, as the wrong-kind test above shows, so
    // false means that no handler ran.
    EXPECT_FALSE(GameManager::Instance().ballsStriked);
}

// One payload of every kind; vector arrays at the length of a ball-state snapshot.
std::vector<MatchPayload> onePayloadOfEachKind() {
    // A kind added to MatchPayload needs an entry here, or the wrong-kind test never tries it. The
    // values differ from zero so that a payload taken by mistake is more likely to show in the
    // table's state.
    return {std::monostate{},
            std::int32_t{1},
            true,
            std::string(StaticStrings::potedCueBall),
            Vec3{0.5f, -0.25f, 0.0f},
            engine::Quat::angleAxis(30.0f, {0, 0, 1}),
            std::vector<Vec3>(brimvale::protocol::kBallStatesLength, Vec3{0.1f, 0.2f, 0.0f})};
}

// Everything of the table an event could change, as text: every object's activity, place and rotation
// and text, the balls' motion, the replay buffer, the rule state, what was logged and what was sent.
std::string tableState(const EventsTest& t) {
    // The stream prints six significant digits by default, so a smaller change does not show:
    // 1.2345678 and 1.2345699 both read 1.23457.
    std::ostringstream o;
    auto vec = [&o](Vec3 v) { o << '(' << v.x << ',' << v.y << ',' << v.z << ')'; };
    for (auto* obj : t.engine->scene().objects()) {
        const engine::Quat q = obj->transform().rotation();
        o << obj->name() << ' ' << obj->activeSelf() << ' ';
        vec(obj->transform().position());
        o << ' ' << q.x << ',' << q.y << ',' << q.z << ',' << q.w;
        if (auto* text = obj->getComponent<engine::Text>()) o << " \"" << text->text << '"';
        o << '\n';
    }
    const GameManager& gm = GameManager::Instance();
    for (const auto& b : gm.balls) {
        if (!b) continue;
        vec(BallPhysics::velocity(*b));
        vec(BallPhysics::angularVelocity(*b));
    }
    const CueController& c = *t.component<CueController>("WhiteBall");
    // Only the size of the replay buffer goes in, not its contents. A snapshot that replaced
    // another one would not show here.
    o << "\nreplay " << c.multiplayerDataArray.size() << ' ' << c.counterFixPositionMulti << ' '
      << c.startMovement << c.opponentShotStart << c.canCount << c.ballsInMovement << c.firstShotDone
      << c.isServer << c.opponentResumed << ' ';
    vec(c.multiFirstShotPower);
    vec(c.multiFirstShotDirection);
    o << "\nrules " << gm.stopTimer << gm.opponentActive << gm.ballsStriked << gm.hasCueInHand << gm.iWon
      << gm.iLost << gm.playersHaveTypes << gm.ownSolids << " \"" << gm.faultMessage << '"';
    // Counts are enough here: an event that only logs or sends something still changes the text.
    o << "\nlogged " << t.lines.size() << " sent " << t.link.sent.size();
    return o.str();
}

TEST_F(EventsTest, EveryEventWithAPayloadOfTheWrongKindIsDroppedOnBothRolesAndTheTableStaysAsItWas) {
    for (const bool shooter : {true, false}) {
        SCOPED_TRACE(shooter ? "shooter" : "watcher");
        open(false, /*roomOwner=*/shooter);
        ASSERT_EQ(cue().isServer, shooter);
        // No frame runs between this and the comparisons below, so neither the clock nor the
        // physics can change the text. Any difference comes from the delivery itself.
        const std::string before = tableState(*this);
        for (const auto& e : kMatchEvents)
            for (const MatchPayload& p : onePayloadOfEachKind()) {
                // The one matching kind is skipped, which leaves six of the seven payloads for an
                // event whose kind is in the list.
                if (MatchRoom::kindOf(p) == e.kind) continue;
                room.deliver(e.code, p, 1);
                ASSERT_EQ(tableState(*this), before)
                    << e.name << " with a " << brimvale::protocol::payloadKindName(MatchRoom::kindOf(p));
            }
        // The counter-check: without it the loop would also pass if the table ignored every event
        // or tableState missed what events change.
        room.deliver(MatchEvent::FoulText, std::string(StaticStrings::potedCueBall), 1);
        EXPECT_NE(tableState(*this), before) << "the same event with its own kind changes the table";
        // Destroys this table and its handlers before the next role opens its own, so that only
        // one table listens at a time.
        engine.reset();
    }
}

TEST_F(EventsTest, VectorArraysOfTheWrongLengthAreDroppedAndTheTableStaysAsItWas) {
    struct Case {
        MatchEvent code;
        std::size_t length;
    };
    // The lengths lie just beside the right ones, 48 for snapshots, 15 for the rack and 2 for a
    // strike, along with empty arrays and a double snapshot of 96.
    const Case cases[] = {
        {MatchEvent::BallStates, 0},       {MatchEvent::BallStates, 45},
        {MatchEvent::BallStates, 47},      {MatchEvent::BallStates, 49},
        {MatchEvent::BallStates, 96},      {MatchEvent::FinalBallStates, 0},
        {MatchEvent::FinalBallStates, 47}, {MatchEvent::FinalBallStates, 51},
        {MatchEvent::RackPositions, 14},   {MatchEvent::RackPositions, 16},
        {MatchEvent::Strike, 1},           {MatchEvent::Strike, 3},
    };
    // A buffering watcher, so that a snapshot that fits shows in its buffer.
    StaticStrings::instantReplay = false;
    open(false, /*roomOwner=*/false);
    StaticStrings::instantReplay = true;
    const std::string before = tableState(*this);
    for (const Case& c : cases) {
        room.deliver(c.code, std::vector<Vec3>(c.length, Vec3{1, 1, 0}), 1);
        EXPECT_EQ(tableState(*this), before)
            << brimvale::protocol::matchEventInfo(c.code).name << " with " << c.length << " vectors";
    }
    room.deliver(MatchEvent::BallStates, std::vector<Vec3>(brimvale::protocol::kBallStatesLength), 1);
    // Exactly 1 also shows that none of the wrong lengths above left an entry in the buffer.
    EXPECT_EQ(cue().multiplayerDataArray.size(), 1u) << "a snapshot of the right length is taken";
}

TEST_F(EventsTest, ADroppedEventIsLoggedOnceHoweverManyHandlersListen) {
    open(false, false);
    // With two or more handlers, a message written by each of them would give at least six lines
    // for the three events below instead of three.
    ASSERT_GE(room.handlerCount(), 2u) << "the table and its chat panel both listen";
    auto sink = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(16);
    // The message alone, without time or level, so that the lines can be compared as whole
    // strings.
    sink->set_pattern("%v");
    engine::log().sinks().push_back(sink);
    const auto level = engine::log().level();
    // The logger is shared, so its level is saved and put back. At warn, less severe messages stay
    // out of the sink and cannot upset the count.
    engine::log().set_level(spdlog::level::warn);
    room.deliver(MatchEvent::FoulText, std::int32_t{3}, 1);
    room.deliver(MatchEvent::BallStates, std::vector<Vec3>(7), 1);
    room.deliver(std::uint8_t{77}, std::int32_t{1}, 1);
    engine::log().set_level(level);
    // Removes the last sink, which is the one added above as long as nothing else adds a sink in
    // between.
    engine::log().sinks().pop_back();
    std::vector<std::string> logged;
    // The formatted lines still carry their line ending, which is stripped before the comparison.
    for (std::string l : sink->last_formatted()) {
        while (!l.empty() && (l.back() == '\n' || l.back() == '\r')) l.pop_back();
        logged.push_back(l);
    }
    ASSERT_EQ(logged.size(), 3u);
    EXPECT_EQ(logged[0], "match event 13 dropped: payload int where string belongs");
    EXPECT_EQ(logged[1], "match event 5 dropped: 7 vectors where 48 belong");
    EXPECT_EQ(logged[2], "match event 77 dropped: not a code of the match events");
}

}  // namespace
}  // namespace game
