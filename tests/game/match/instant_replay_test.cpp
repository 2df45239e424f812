// The watcher's view of the opponent's shot. Simulating it from the strike, the watcher's own states
// equal every state the shooter sends, bit for bit; a state that differs is taken (the watcher goes on
// from it) and counted. Either
// way, instant or buffered, the watcher's table ends on the shooter's final snapshot, also when the
// shot was too short to start a buffered replay.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <utility>
#include <vector>

#include "game/core/static_strings.h"
#include "game/match/spawn_balls_script.h"
#include "game/table/played_table_fixture.h"

namespace game {
namespace {

using engine::Vec3;
using Events = std::vector<std::pair<MatchEvent, MatchPayload>>;

struct RecordingLink : MatchRoom::Link {
    Events sent;
    bool raiseEvent(std::uint8_t code, const MatchPayload& p) override {
        sent.emplace_back(static_cast<MatchEvent>(code), p);
        return true;
    }
    void sendOutgoingCommands() override {}
    void setBackgroundTimeout(float) override {}
    std::size_t count(MatchEvent code) const {
        std::size_t n = 0;
        for (const auto& e : sent) n += e.first == code;
        return n;
    }
    const std::vector<Vec3>* last(MatchEvent code) const {
        for (auto it = sent.rbegin(); it != sent.rend(); ++it)
            if (it->first == code) return &std::get<std::vector<Vec3>>(it->second);
        return nullptr;
    }
};

bool sameBits(const std::vector<Vec3>& a, const std::vector<Vec3>& b, const std::vector<bool>& inPlay) {
    return InstantReplay::same(a, b, inPlay);
}

struct InstantReplayTest : testing::PlayedTableFixture {
    RecordingLink link;
    bool savedMode = StaticStrings::instantReplay;
    void SetUp() override {
        PlayedTableFixture::SetUp();
        room.setLink(&link);
    }
    void TearDown() override {
        PlayedTableFixture::TearDown();
        room.setLink(nullptr);
        StaticStrings::instantReplay = savedMode;
    }

    // The room owner's break, played until its final snapshot went out (the watcher's report of rest
    // delivered once its balls stopped). Returns everything it sent.
    Events shootersBreak(int pull) {
        open(false);
        strike(pull);
        auto* spawn = component<SpawnBallsScript>("SpawnBalls");
        for (int i = 0; i < 60 * 60 && spawn->anyBallMoving(); ++i) frames(1);
        room.deliver(MatchEvent::ReplayAtRest, std::monostate{}, 1);
        for (int i = 0; i < 120 && link.last(MatchEvent::FinalBallStates) == nullptr; ++i) frames(1);
        EXPECT_NE(link.last(MatchEvent::FinalBallStates), nullptr);
        return link.sent;
    }

    // The other device's table, at the rack the shooter sent, with the given replay setting.
    void openWatcher(const Events& shot, bool instant) {
        std::vector<Vec3> rack;
        for (const auto& [code, payload] : shot)
            if (code == MatchEvent::RackPositions) rack = std::get<std::vector<Vec3>>(payload);
        engine.reset();
        link.sent.clear();
        GameManager& gm = GameManager::Instance();
        gm.restoreDefaults();
        gm.matchRoom = &room;
        gm.matchLog = &log;
        gm.initPositions = rack;
        gm.receivedInitPositions = true;
        StaticStrings::instantReplay = instant;
        open(false, /*roomOwner=*/false);
        ASSERT_FALSE(cue().isServer);
    }

    // Delivers the shot's events up to the strike, then one snapshot every 16 physics steps (a frame is
    // 4 steps), as they would arrive with no delay.
    void deliverAsSent(const Events& shot, std::size_t from, std::size_t upTo) {
        std::size_t i = from;
        for (; i < upTo && shot[i].first != MatchEvent::Strike; ++i)
            if (shot[i].first != MatchEvent::RackPositions) room.deliver(shot[i].first, shot[i].second, 1);
        for (; i < upTo; ++i) {
            room.deliver(shot[i].first, shot[i].second, 1);
            if (shot[i].first == MatchEvent::BallStates || shot[i].first == MatchEvent::Strike) frames(4);
        }
    }
    std::size_t indexOf(const Events& shot, MatchEvent code) const {
        for (std::size_t i = 0; i < shot.size(); ++i)
            if (shot[i].first == code) return i;
        return shot.size();
    }
    std::vector<Vec3> table() const { return SpawnBallsScript::snapshotOf(GameManager::Instance().balls); }
    std::vector<bool> inPlay() const { return SpawnBallsScript::inPlayOf(GameManager::Instance().balls); }
};

TEST_F(InstantReplayTest, WatcherSimulatingTheBreakItselfAgreesWithEveryStateTheShooterSent) {
    const Events shot = shootersBreak(50);
    const std::size_t snapshots = link.count(MatchEvent::BallStates);
    ASSERT_GT(snapshots, 20u);
    openWatcher(shot, /*instant=*/true);

    deliverAsSent(shot, 0, indexOf(shot, MatchEvent::FinalBallStates));
    EXPECT_TRUE(cue().instantReplay.running());
    // Its own balls came to rest where the shooter's did, and it said so once.
    for (int i = 0; i < 600 && link.count(MatchEvent::ReplayAtRest) == 0; ++i) frames(1);
    EXPECT_EQ(link.count(MatchEvent::ReplayAtRest), 1u);
    EXPECT_EQ(cue().instantReplay.divergences(), 0);
    EXPECT_TRUE(logged("divergence").empty());
    const auto& last = std::get<std::vector<Vec3>>(shot[indexOf(shot, MatchEvent::FinalBallStates)].second);
    EXPECT_TRUE(sameBits(table(), last, inPlay()));

    room.deliver(MatchEvent::FinalBallStates, last, 1);
    EXPECT_EQ(cue().instantReplay.divergences(), 0);
    EXPECT_FALSE(cue().instantReplay.running());
    EXPECT_TRUE(sameBits(table(), last, std::vector<bool>(16, true)));
}

// A late network hands over the strike and several snapshots in one go, before the watcher's next
// physics step has applied the strike: they still count from the strike.
TEST_F(InstantReplayTest, SnapshotsArrivingWithTheStrikeBeforeItIsAppliedAreComparedAtTheirOwnSteps) {
    const Events shot = shootersBreak(50);
    openWatcher(shot, /*instant=*/true);
    const std::size_t final = indexOf(shot, MatchEvent::FinalBallStates);
    for (std::size_t i = 0; i < final; ++i)
        if (shot[i].first != MatchEvent::RackPositions) room.deliver(shot[i].first, shot[i].second, 1);
    for (int i = 0; i < 600 && link.count(MatchEvent::ReplayAtRest) == 0; ++i) frames(1);
    EXPECT_EQ(link.count(MatchEvent::ReplayAtRest), 1u);
    EXPECT_EQ(cue().instantReplay.divergences(), 0);
    EXPECT_TRUE(logged("divergence").empty()) << logged("divergence").front();
}

// The watcher's cue stick shows the opponent's aim as the mirrored events left it; the replay takes
// the aimed ball from the strike itself, so a stick left pointing elsewhere changes nothing.
TEST_F(InstantReplayTest, TheWatchersOwnCueStickDoesNotSteerItsReplay) {
    const Events shot = shootersBreak(50);
    openWatcher(shot, /*instant=*/true);
    const std::size_t final = indexOf(shot, MatchEvent::FinalBallStates);
    const std::size_t strikeAt = indexOf(shot, MatchEvent::Strike);
    deliverAsSent(shot, 0, strikeAt);
    cue().cue->transform().setRotation(engine::Quat::angleAxis(73.0f, {0, 0, 1}));
    frames(2);
    deliverAsSent(shot, strikeAt, final);
    for (int i = 0; i < 600 && link.count(MatchEvent::ReplayAtRest) == 0; ++i) frames(1);
    EXPECT_EQ(cue().instantReplay.divergences(), 0);
    EXPECT_TRUE(logged("divergence").empty()) << logged("divergence").front();
}

TEST_F(InstantReplayTest, AStateThatDiffersIsTakenCountedAndLoggedAndTheFinalSnapshotDecides) {
    Events shot = shootersBreak(50);
    openWatcher(shot, /*instant=*/true);
    // The third snapshot (48 steps after the strike) has the cue ball a little elsewhere.
    std::size_t third = indexOf(shot, MatchEvent::BallStates) + 2;
    ASSERT_EQ(shot[third].first, MatchEvent::BallStates);
    std::get<std::vector<Vec3>>(shot[third].second)[0].x += 0.01f;

    deliverAsSent(shot, 0, third + 1);
    ASSERT_EQ(cue().instantReplay.divergences(), 1);
    ASSERT_EQ(logged("divergence").size(), 1u);
    EXPECT_EQ(logged("divergence")[0].rfind("divergence step=48 count=1 ball=0 position=", 0), 0u)
        << logged("divergence")[0];

    const std::size_t final = indexOf(shot, MatchEvent::FinalBallStates);
    deliverAsSent(shot, third + 1, final);
    for (int i = 0; i < 600 && link.count(MatchEvent::ReplayAtRest) == 0; ++i) frames(1);
    room.deliver(MatchEvent::FinalBallStates, shot[final].second, 1);
    EXPECT_TRUE(
        sameBits(table(), std::get<std::vector<Vec3>>(shot[final].second), std::vector<bool>(16, true)));
}

TEST_F(InstantReplayTest, TheWatcherNeverReportsRestBeforeItsReplayHasMovedABall) {
    const Events shot = shootersBreak(50);
    for (bool instant : {true, false}) {
        SCOPED_TRACE(instant ? "instant" : "buffered");
        openWatcher(shot, instant);
        // Snapshots arrive, but no strike applied and no snapshot taken has moved a ball yet.
        std::size_t sent = 0;
        for (std::size_t i = 0; i < shot.size() && sent < 5; ++i)
            if (shot[i].first == MatchEvent::BallStates) {
                room.deliver(shot[i].first, shot[i].second, 1);
                ++sent;
            }
        cue().opponentShotStart = true;
        frames(30);
        EXPECT_EQ(link.count(MatchEvent::ReplayAtRest), 0u);
    }
}

// A shot too short for the buffered replay to start (fewer than 20 snapshots): the table still ends on
// the final snapshot once the turn is decided, whichever way it goes.
TEST_F(InstantReplayTest, BufferedWatcherEndsAShortShotOnTheFinalSnapshot) {
    const Events shot = shootersBreak(50);
    const std::size_t final = indexOf(shot, MatchEvent::FinalBallStates);
    const auto& last = std::get<std::vector<Vec3>>(shot[final].second);
    for (MatchEvent decision : {MatchEvent::PassTurn, MatchEvent::ShootAgain}) {
        SCOPED_TRACE(static_cast<int>(decision));
        openWatcher(shot, /*instant=*/false);
        std::size_t sent = 0;
        for (std::size_t i = 0; i < final; ++i) {
            if (shot[i].first == MatchEvent::RackPositions) continue;
            if (shot[i].first == MatchEvent::BallStates && ++sent > 5) continue;
            room.deliver(shot[i].first, shot[i].second, 1);
        }
        EXPECT_FALSE(cue().startMovement);
        room.deliver(MatchEvent::FinalBallStates, last, 1);
        frames(6);
        room.deliver(decision, Vec3{0, 0, 0}, 1);
        EXPECT_TRUE(sameBits(table(), last, std::vector<bool>(16, true)));
        frames(2);
        EXPECT_FALSE(cue().startMovement);
    }
}

}  // namespace
}  // namespace game
