// The table on a real room client, against the in-process room service: what the table sends reaches
// the other player only, in order; what the other player sends reaches the table's OnEvent.
#include "game/match/realtime_match_link.h"

#include "game/match/table_fixture.h"
#include "game/table/cue_controller.h"
#include "platform/fakes/fake_realtime_service.h"

namespace game {
namespace {

namespace plat = brimvale::platform;

// Two clients of one fake service meet in the room "B2A1": me carries the table under test, other
// plays the opponent. Events that reach other are turned back with fromWire and kept in otherGot
// with their code, in the order of arrival.
struct RoomTableTest : testing::TableFixture {
    plat::FakeRealtimeService service;
    std::unique_ptr<plat::FakeRealtimeClient> me = service.makeClient();
    std::unique_ptr<plat::FakeRealtimeClient> other = service.makeClient();
    std::vector<std::pair<int, MatchPayload>> otherGot;
    int echoed = 0;

    // Services both clients in turn. SetUp calls it after each request, so that connecting,
    // creating the room and joining it are done before the next step relies on them.
    void pump(int n = 2) {
        for (int i = 0; i < n; ++i) {
            me->service();
            other->service();
        }
    }
    void SetUp() override {
        TableFixture::SetUp();
        me->setPlayerName("A1");
        other->setPlayerName("B2");
        me->connect(service.settingsFor("A1"));
        other->connect(service.settingsFor("B2"));
        pump();
        me->joinOrCreateRoom("B2A1", plat::RoomOptions{});
        pump();
        other->joinRoom("B2A1");
        pump();
        other->addEventHandler(
            [this](std::uint8_t c, const brimvale::protocol::PayloadValue& p, std::int32_t) {
                otherGot.emplace_back(c, RealtimeMatchLink::fromWire(p));
            });
    }
};

TEST_F(RoomTableTest, TheRackGoesToTheOtherPlayerAndItsEventsReachTheTable) {
    ASSERT_TRUE(me->inRoom());
    RealtimeMatchLink link(room, *me);
    me->addEventHandler(
        [this](std::uint8_t, const brimvale::protocol::PayloadValue&, std::int32_t) { ++echoed; });
    open(false);
    // The engine exists only after open(), which has already run two frames without this pump.
    // From here each pass of the pump services both clients, and frames(2) carries the rack
    // across.
    engine->addServicePump([this] { pump(1); });
    frames(2);
    ASSERT_FALSE(otherGot.empty());
    EXPECT_EQ(otherGot[0].first, static_cast<int>(MatchEvent::RackPositions));
    EXPECT_EQ(std::get<std::vector<engine::Vec3>>(otherGot[0].second).size(), 15u);
    // Checked before the opponent raises anything, because this handler on me would count those
    // events too.
    EXPECT_EQ(echoed, 0) << "never back to the sender";

    auto* cue = component<CueController>("WhiteBall");
    const engine::Quat turn = engine::Quat::angleAxis(30.0f, {0, 0, 1});
    cue->isServer = false;  // watching: the other player aims
    other->raiseEvent(static_cast<std::uint8_t>(MatchEvent::CueRotation),
                      brimvale::protocol::Quaternionf{turn.x, turn.y, turn.z, turn.w});
    other->raiseEvent(static_cast<std::uint8_t>(MatchEvent::BreakJudged), std::int32_t{1});
    // Raised events are sent on explicitly here, as no table or link runs on the opponent's side.
    other->sendOutgoingCommands();
    frames(2);
    EXPECT_NEAR(find("Cue")->transform().rotation().zAngleDegrees(), 30.0f, 1e-3f);
    EXPECT_TRUE(GameManager::Instance().ballsStriked);
}

TEST_F(RoomTableTest, AnEventOfTheWrongKindFromTheOtherPlayerLeavesTheTableAsItWas) {
    RealtimeMatchLink link(room, *me);
    open(false, /*roomOwner=*/false);
    engine->addServicePump([this] { pump(1); });
    frames(2);
    // Taken after the opening frames, so that a later difference could only come from the two
    // events below.
    const engine::Quat before = find("Cue")->transform().rotation();
    // A plain 30 where CueRotation carries a quaternion: the cue must not turn, neither to 30
    // degrees nor to a zero rotation.
    other->raiseEvent(static_cast<std::uint8_t>(MatchEvent::CueRotation), std::int32_t{30});
    other->raiseEvent(static_cast<std::uint8_t>(MatchEvent::BallStates),
                      brimvale::protocol::VectorArray(47, brimvale::protocol::Vector3f{1, 1, 0}));
    other->sendOutgoingCommands();
    frames(2);
    EXPECT_EQ(find("Cue")->transform().rotation(), before);
    EXPECT_EQ(component<CueController>("WhiteBall")->counterFixPositionMulti, 0);
}

TEST_F(RoomTableTest, OutsideARoomTheTableStillPlaysAndSendsNothing) {
    me->leaveRoom();
    pump();
    RealtimeMatchLink link(room, *me);
    open(false);
    frames(2);
    EXPECT_TRUE(otherGot.empty());
    // The log shows that the table really started, so the empty list is not just the result of a
    // table that never opened.
    EXPECT_FALSE(logged("table start").empty());
}

}  // namespace
}  // namespace game
