// The end of an online shot: the shooter's balls take on, bit for bit, the float values of the final
// snapshot it sends, and a watcher that replays the shot and applies that snapshot holds the same
// physics state, so both devices begin the next strike from identical bits.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "engine/physics/world.h"
#include "engine/scene_physics/scene_physics.h"
#include "game/core/static_strings.h"
#include "game/match/spawn_balls_script.h"
#include "game/table/lock_z_position.h"
#include "game/table/played_table_fixture.h"

namespace game {
namespace {

namespace phys = brimvale::physics;
using engine::Vec3;

constexpr int kFullPull = 50;  // the power control's longest pull: a break that spreads the rack

struct RecordingLink : MatchRoom::Link {
    std::vector<std::pair<MatchEvent, MatchPayload>> sent;
    bool raiseEvent(std::uint8_t code, const MatchPayload& p) override {
        sent.emplace_back(static_cast<MatchEvent>(code), p);
        return true;
    }
    void sendOutgoingCommands() override {}
    void setBackgroundTimeout(float) override {}
    const std::vector<Vec3>* last(MatchEvent code) const {
        for (auto it = sent.rbegin(); it != sent.rend(); ++it)
            if (it->first == code) return &std::get<std::vector<Vec3>>(it->second);
        return nullptr;
    }
};

// A ball's state in the physics world itself, in doubles: what the next strike starts from.
struct BodyState {
    phys::Vec3 position;
    phys::Vec3 velocity;
    phys::Vec3 angularVelocity;
};

bool sameBits(double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}
bool sameBits(const phys::Vec3& a, const phys::Vec3& b) {
    return sameBits(a.x, b.x) && sameBits(a.y, b.y) && sameBits(a.z, b.z);
}
phys::Vec3 widened(Vec3 v) {
    return {v.x, v.y, v.z};
}

struct FinalSnapshotTest : testing::PlayedTableFixture {
    RecordingLink link;
    void SetUp() override {
        PlayedTableFixture::SetUp();
        room.setLink(&link);
    }
    void TearDown() override {
        PlayedTableFixture::TearDown();
        room.setLink(nullptr);
    }

    std::optional<BodyState> bodyState(const engine::GameObject& ball) {
        phys::World& world = engine::ScenePhysics::current()->world(engine->scene());
        for (const phys::ColliderRef& c : world.overlapSphere(widened(BallPhysics::position(ball)), 1e-3,
                                                              0xFFFFFFFFu, phys::QueryTriggers::Ignore))
            if (c.kind == phys::ColliderRef::Kind::Body)
                return BodyState{world.position(c.body), world.velocity(c.body),
                                 world.angularVelocity(c.body)};
        return std::nullopt;
    }
    // Balls still in play, by rack index.
    std::vector<std::size_t> ballsInPlay() const {
        std::vector<std::size_t> out;
        const auto& balls = GameManager::Instance().balls;
        for (std::size_t i = 0; i < balls.size(); ++i) {
            auto* lock = balls[i] ? balls[i]->getComponent<LockZPosition>() : nullptr;
            if (lock && lock->ballActive) out.push_back(i);
        }
        return out;
    }
    // The online breaker's shot, played until its final snapshot is sent (the watcher's report of rest
    // delivered once the balls stopped). Returns the physics state of every ball in play just before.
    std::vector<std::optional<BodyState>> breakUntilFinalSnapshot() {
        open(false);
        EXPECT_TRUE(cue().isServer);
        strike(kFullPull);
        auto* spawn = component<SpawnBallsScript>("SpawnBalls");
        for (int i = 0; i < 60 * 60 && spawn->anyBallMoving(); ++i) frames(1);
        EXPECT_FALSE(spawn->anyBallMoving());
        std::vector<std::optional<BodyState>> before;
        for (const auto& b : GameManager::Instance().balls)
            before.push_back(b ? bodyState(*b) : std::nullopt);
        room.deliver(MatchEvent::ReplayAtRest, std::monostate{}, 1);
        for (int i = 0; i < 120 && link.last(MatchEvent::FinalBallStates) == nullptr; ++i) frames(1);
        return before;
    }
};

TEST_F(FinalSnapshotTest, ShooterTakesOnTheFloatValuesOfItsFinalSnapshotBitForBit) {
    const auto before = breakUntilFinalSnapshot();
    const std::vector<Vec3>* sent = link.last(MatchEvent::FinalBallStates);
    ASSERT_NE(sent, nullptr);
    const auto& balls = GameManager::Instance().balls;
    ASSERT_EQ(sent->size(), balls.size() * 3);
    int rounded = 0;  // components the rounding changed: the shot left the shooter with doubles
    for (std::size_t i : ballsInPlay()) {
        const auto now = bodyState(*balls[i]);
        ASSERT_TRUE(now && before[i]) << "ball " << i;
        EXPECT_TRUE(sameBits(now->position, widened((*sent)[3 * i]))) << "ball " << i;
        EXPECT_TRUE(sameBits(now->velocity, widened((*sent)[3 * i + 1]))) << "ball " << i;
        EXPECT_TRUE(sameBits(now->angularVelocity, widened((*sent)[3 * i + 2]))) << "ball " << i;
        rounded += !sameBits(before[i]->position, now->position);
    }
    EXPECT_GT(rounded, 0) << "the shot should have left positions that are not floats";
}

TEST_F(FinalSnapshotTest, WatcherThatAppliesTheFinalSnapshotHoldsTheShootersState) {
    breakUntilFinalSnapshot();
    ASSERT_NE(link.last(MatchEvent::FinalBallStates), nullptr);
    const auto& shooterBalls = GameManager::Instance().balls;
    const std::vector<std::size_t> inPlay = ballsInPlay();
    std::vector<std::optional<BodyState>> shooter(shooterBalls.size());
    for (std::size_t i : inPlay) shooter[i] = bodyState(*shooterBalls[i]);
    const std::vector<Vec3> rack = *link.last(MatchEvent::RackPositions);
    const auto shot = link.sent;

    // The other device: a new table placed at the room owner's rack, fed the shot's events in order.
    engine.reset();
    GameManager& gm = GameManager::Instance();
    gm.restoreDefaults();
    gm.matchRoom = &room;
    gm.matchLog = &log;
    gm.initPositions = rack;
    gm.receivedInitPositions = true;
    // The replay of the shooter's snapshots (the instant one is tested on its own).
    StaticStrings::instantReplay = false;
    open(false, /*roomOwner=*/false);
    StaticStrings::instantReplay = true;
    ASSERT_FALSE(cue().isServer);
    for (const auto& [code, payload] : shot)
        if (code == MatchEvent::Strike || code == MatchEvent::BallStates ||
            code == MatchEvent::FinalBallStates)
            room.deliver(code, payload, 1);
    ASSERT_TRUE(cue().startMovement);
    for (int i = 0; i < 60 * 120 && cue().startMovement; ++i) frames(1);
    ASSERT_FALSE(cue().startMovement) << "the replay should have taken every snapshot";

    const auto& watcherBalls = GameManager::Instance().balls;
    for (std::size_t i : inPlay) {
        const auto w = bodyState(*watcherBalls[i]);
        ASSERT_TRUE(w && shooter[i]) << "ball " << i;
        EXPECT_TRUE(sameBits(w->position, shooter[i]->position)) << "ball " << i;
        EXPECT_TRUE(sameBits(w->velocity, shooter[i]->velocity)) << "ball " << i;
        EXPECT_TRUE(sameBits(w->angularVelocity, shooter[i]->angularVelocity)) << "ball " << i;
    }
}

}  // namespace
}  // namespace game
