// The room service with its real client over loopback: authentication, lobby, matching, joins,
// events, departures and the background time-out.
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include "e2e/realtime/realtime_fixture.h"
#include "protocol/room_rules.h"

namespace brimvale::testing {
namespace {

using platform::DisconnectCause;
using platform::Properties;
using platform::RoomOptions;
using protocol::PayloadValue;
using protocol::Vector3f;

// Builds the room that the matching tests vary. The lobby list matters as much as the values: a
// random join can compare only properties named there, so a room that sets tbl but does not list
// it is not found by table. randomMatchRoom(1, false) gives a two-seat room for table 1 that
// wanted(1) must not match.
RoomOptions randomMatchRoom(int table, bool available = true) {
    RoomOptions o;
    o.maxPlayers = 2;
    o.customRoomProperties = {{"tbl", std::int32_t{table}}, {"isAvailable", available}};
    o.customRoomPropertiesForLobby = {"tbl", "isAvailable"};
    return o;
}

// The filter for randomMatchRoom: wanted(1) fits randomMatchRoom(1) but neither randomMatchRoom(2)
// nor randomMatchRoom(1, false). Keep the keys and the int32 type the same in both helpers.
Properties wanted(int table) {
    return {{"tbl", std::int32_t{table}}, {"isAvailable", true}};
}

using RoomServiceTest = RealtimeFixture;

TEST_F(RoomServiceTest, ConnectedToMasterThenLobbyJoined) {
    auto& a = connectedPlayer("A1");
    ASSERT_TRUE(a.client->joinLobby());
    ASSERT_TRUE(pumpUntil([&] { return a.listener.saw("lobby"); }));
    // Comparing the whole log checks the order and also that no further callback was reported.
    EXPECT_EQ(a.listener.log, (std::vector<std::string>{"connected", "lobby"}));
    EXPECT_TRUE(a.client->inLobby());
}

TEST_F(RoomServiceTest, RefusesBadAuthenticationWithAReason) {
    // Each case starts from valid settings for A1 and spoils one field, so a refusal can be put
    // down to that field alone.
    const std::vector<std::pair<std::string, std::function<void(platform::RealtimeSettings&)>>> cases = {
        {"tampered token", [](auto& s) { s.authValues.parameters["Token"] += "x"; }},
        {"token of another player", [this](auto& s) { s.authValues.parameters["Token"] = tokenFor("B2"); }},
        {"token of another application",
         [this](auto& s) { s.authValues.parameters["Token"] = tokenFor("A1", "another-app"); }},
        {"expired token",
         [this](auto& s) {
             // The token was issued an hour ago with a life of one second, so it has expired
             // without the test having to wait.
             s.authValues.parameters["Token"] =
                 tokens_->issue("A1", kAppId, std::chrono::seconds(1),
                                std::chrono::system_clock::now() - std::chrono::hours(1));
         }},
        {"other game version", [](auto& s) { s.appVersion = "0.9"; }},
        {"other application id", [](auto& s) { s.appId = "not-our-app"; }},
        {"no token", [](auto& s) { s.authValues.parameters.erase("Token"); }},
    };
    for (const auto& [name, spoil] : cases) {
        SCOPED_TRACE(name);
        auto& p = *players_.emplace_back(std::make_unique<TestPlayer>());
        // The listener is added before connect(), so that no early callback is missed.
        p.client->addListener(&p.listener);
        auto settings = settingsFor("A1");
        spoil(settings);
        // connect() still returns true with bad credentials. The refusal arrives later through the
        // listener, which is why the test pumps until the disconnect.
        ASSERT_TRUE(p.client->connect(settings));
        ASSERT_TRUE(pumpUntil([&] { return p.listener.saw("disconnected"); }));
        EXPECT_FALSE(p.listener.saw("connected"));
        // There is no wait of its own here: the authentication failure must have been reported by
        // the time the disconnect is.
        EXPECT_TRUE(p.listener.saw("authFailed"));
        EXPECT_FALSE(p.listener.authFailure.empty());
        EXPECT_EQ(p.listener.cause, DisconnectCause::CustomAuthenticationFailed);
    }
}

TEST_F(RoomServiceTest, CreateReportsRoomCreatedThenJoinedAndNamesUnnamedRoomsUniquely) {
    auto& a = connectedPlayer("A1");
    auto& b = connectedPlayer("B2");
    // Both rooms are created with an empty name and equal properties, so only the names given by
    // the service can tell them apart.
    ASSERT_TRUE(a.client->createRoom("", randomMatchRoom(1)));
    ASSERT_TRUE(b.client->createRoom("", randomMatchRoom(1)));
    ASSERT_TRUE(pumpUntil([&] { return a.listener.saw("joined") && b.listener.saw("joined"); }));
    EXPECT_EQ(a.listener.log, (std::vector<std::string>{"connected", "created", "joined"}));
    EXPECT_FALSE(a.client->roomName().empty());
    EXPECT_NE(a.client->roomName(), b.client->roomName());
    EXPECT_EQ(a.client->roomMaxPlayers(), 2u);
    EXPECT_TRUE(protocol::bitwiseEqual(a.client->roomProperties().at("tbl"), PayloadValue{std::int32_t{1}}));
}

// The seeker first searches while only unsuitable rooms exist, then again after a suitable one is
// added. The first failure covers all six exclusions at once; the later success shows that the
// filter itself can match.
TEST_F(RoomServiceTest, RandomJoinTakesOnlyVisibleOpenRoomsWithRoomAndEqualLobbyProperties) {
    // One room per way a room can fail to match, and one that matches for table 1.
    struct Made {
        const char* what;
        RoomOptions options;
    };
    std::vector<Made> made;
    made.push_back({"other table", randomMatchRoom(2)});
    made.push_back({"not available", randomMatchRoom(1, false)});
    // This and the following variants start from the room that would match and change one thing,
    // so that each has a single ground for being passed over.
    auto invisible = randomMatchRoom(1);
    invisible.isVisible = false;
    made.push_back({"invisible", invisible});
    auto closed = randomMatchRoom(1);
    closed.isOpen = false;
    made.push_back({"closed", closed});
    auto full = randomMatchRoom(1);
    // With one seat the owner alone fills the room.
    full.maxPlayers = 1;
    made.push_back({"full", full});
    auto hidden = randomMatchRoom(1);
    // The room still has tbl = 1 among its properties, but the lobby is not given it, so the
    // filter has nothing to compare with.
    hidden.customRoomPropertiesForLobby = {"isAvailable"};
    made.push_back({"tbl not lobby-visible", hidden});
    for (std::size_t i = 0; i < made.size(); ++i) {
        // Each room needs its own connected owner, who stays in it: a room goes away with its last
        // player and would then test nothing.
        auto& owner = connectedPlayer("owner" + std::to_string(i));
        ASSERT_TRUE(owner.client->createRoom("", made[i].options));
        ASSERT_TRUE(pumpUntil([&] { return owner.listener.saw("joined"); })) << made[i].what;
    }
    auto& seeker = connectedPlayer("seeker");
    ASSERT_TRUE(seeker.client->joinRandomRoom(wanted(1)));
    // Waiting for either outcome lets a wrong match fail at the expectation below instead of
    // running into the time-out.
    ASSERT_TRUE(
        pumpUntil([&] { return seeker.listener.saw("randomFailed") || seeker.listener.saw("joined"); }));
    EXPECT_TRUE(seeker.listener.saw("randomFailed"));

    auto& match = connectedPlayer("owner-match");
    ASSERT_TRUE(match.client->createRoom("", randomMatchRoom(1)));
    ASSERT_TRUE(pumpUntil([&] { return match.listener.saw("joined"); }));
    // The seeker's log still holds the first "randomFailed", so this second search can wait only
    // for "joined".
    ASSERT_TRUE(seeker.client->joinRandomRoom(wanted(1)));
    ASSERT_TRUE(pumpUntil([&] { return seeker.listener.saw("joined"); }));
    EXPECT_EQ(seeker.client->roomName(), match.client->roomName());
    // The owner hears of the newcomer on its own connection, possibly after the seeker's "joined",
    // so its player list is read only after this event.
    ASSERT_TRUE(pumpUntil([&] { return match.listener.saw("entered:seeker"); }));
    ASSERT_EQ(match.client->otherPlayers().size(), 1u);
    EXPECT_EQ(match.client->otherPlayers()[0].nickName, "seeker");
    EXPECT_EQ(seeker.client->otherPlayers()[0].nickName, "owner-match");
}

TEST_F(RoomServiceTest, RoomMarkedUnavailableStopsMatchingRandomJoins) {
    auto& owner = connectedPlayer("owner");
    ASSERT_TRUE(owner.client->createRoom("", randomMatchRoom(3)));
    ASSERT_TRUE(pumpUntil([&] { return owner.listener.saw("joined"); }));
    ASSERT_TRUE(owner.client->setRoomProperties({{"isAvailable", false}}));
    // The owner reads its own copy of the properties only once the change has been reported back
    // to it.
    ASSERT_TRUE(pumpUntil([&] { return owner.listener.saw("properties"); }));
    EXPECT_TRUE(
        protocol::bitwiseEqual(owner.client->roomProperties().at("isAvailable"), PayloadValue{false}));
    auto& seeker = connectedPlayer("seeker");
    ASSERT_TRUE(seeker.client->joinRandomRoom(wanted(3)));
    ASSERT_TRUE(
        pumpUntil([&] { return seeker.listener.saw("randomFailed") || seeker.listener.saw("joined"); }));
    EXPECT_TRUE(seeker.listener.saw("randomFailed"));
}

TEST_F(RoomServiceTest, JoinByNameAndJoinOrCreate) {
    auto& a = connectedPlayer("A1");
    auto& b = connectedPlayer("B2");
    auto& c = connectedPlayer("C3");
    // Nobody has made this room yet, so joining by name must fail and must not create it. The same
    // call succeeds further down, once B2 has made the room.
    ASSERT_TRUE(a.client->joinRoom("B2A1"));
    ASSERT_TRUE(pumpUntil([&] { return a.listener.saw("joinFailed"); }));

    RoomOptions invitation;
    invitation.maxPlayers = 2;
    invitation.isVisible = false;
    ASSERT_TRUE(b.client->joinOrCreateRoom("B2A1", invitation));
    ASSERT_TRUE(pumpUntil([&] { return b.listener.saw("joined"); }));
    EXPECT_EQ(b.listener.log, (std::vector<std::string>{"connected", "created", "joined"}));

    ASSERT_TRUE(a.client->joinRoom("B2A1"));
    ASSERT_TRUE(pumpUntil([&] { return a.listener.saw("joined") && b.listener.saw("entered:A1"); }));
    // A plain join of an existing room reports "joined" without "created", unlike B2's log above.
    EXPECT_FALSE(a.listener.saw("created"));
    EXPECT_EQ(a.client->roomName(), "B2A1");

    // Invisible to random joins, and full for a third player by name.
    ASSERT_TRUE(c.client->joinRandomRoom({}));
    ASSERT_TRUE(pumpUntil([&] { return c.listener.saw("randomFailed"); }));
    // The room exists and is full, so join-or-create must report a failure and must not fall back
    // to creating a second room under that name.
    ASSERT_TRUE(c.client->joinOrCreateRoom("B2A1", invitation));
    ASSERT_TRUE(pumpUntil([&] { return c.listener.saw("joinFailed"); }));
    EXPECT_FALSE(c.client->inRoom());
}

TEST_F(RoomServiceTest, TenThousandEventsArriveInOrderAtTheOtherPlayerAndNeverAtTheSender) {
    auto& a = connectedPlayer("A1");
    auto& b = connectedPlayer("B2");
    ASSERT_TRUE(a.client->joinOrCreateRoom("duel", RoomOptions{}));
    ASSERT_TRUE(pumpUntil([&] { return a.listener.saw("joined"); }));
    ASSERT_TRUE(b.client->joinRoom("duel"));
    ASSERT_TRUE(pumpUntil([&] { return b.listener.saw("joined") && a.listener.saw("entered:B2"); }));

    std::vector<std::int32_t> received;
    std::int32_t senderSeen = 0;
    int backToSender = 0;
    b.client->addEventHandler([&](std::uint8_t code, const PayloadValue& payload, std::int32_t sender) {
        ASSERT_EQ(code, 5);
        const auto& array = std::get<protocol::VectorArray>(payload);
        ASSERT_EQ(array.size(), 48u);
        // The x of the first vector carries the sequence number. A float holds whole numbers
        // exactly up to 2^24, so values up to 9999 survive the trip unchanged.
        received.push_back(static_cast<std::int32_t>(array[0].x));
        senderSeen = sender;
    });
    a.client->addEventHandler([&](std::uint8_t, const PayloadValue&, std::int32_t) { ++backToSender; });

    constexpr int kEvents = 10000;
    protocol::VectorArray snapshot(48, Vector3f{0.25f, -1.5f, 3.0f});
    for (int i = 0; i < kEvents; ++i) {
        snapshot[0].x = static_cast<float>(i);
        ASSERT_TRUE(a.client->raiseEvent(5, snapshot));
        // Pumps at i = 0, 100, ... 9900, 100 times in all, so that the clients get to work during
        // the burst and not only after it.
        if (i % 100 == 0) pumpOnce();
    }
    ASSERT_TRUE(pumpUntil([&] { return received.size() >= kEvents; }, std::chrono::seconds(60)));
    // The wait above ends at the 10000th event. This extra time gives a duplicate or an echo to
    // the sender the chance to show up before the exact counts are checked.
    pumpFor(std::chrono::milliseconds(50));
    // This must come before the loop, which indexes received up to kEvents - 1.
    ASSERT_EQ(received.size(), static_cast<std::size_t>(kEvents));
    for (int i = 0; i < kEvents; ++i) ASSERT_EQ(received[i], i) << "event " << i << " out of order";
    EXPECT_EQ(senderSeen, a.client->localActorNumber());
    EXPECT_EQ(backToSender, 0);
}

TEST_F(RoomServiceTest, RaiseEventOutsideARoomIsRefused) {
    auto& a = connectedPlayer("A1");
    // The refusal is the return value itself, so nothing needs pumping.
    EXPECT_FALSE(a.client->raiseEvent(151, std::int32_t{1}));
    ASSERT_TRUE(a.client->joinOrCreateRoom("solo", RoomOptions{}));
    ASSERT_TRUE(pumpUntil([&] { return a.listener.saw("joined"); }));
    EXPECT_TRUE(a.client->raiseEvent(151, std::int32_t{1}));
    // The same payload was accepted with code 151 in the same room, so here it is the code that is
    // refused.
    EXPECT_FALSE(a.client->raiseEvent(200, std::int32_t{1}));
}

// Base for the departure tests: two players in one room, one of whom then goes away in different
// ways while the other watches.
class PlayerLeftTest : public RealtimeFixture {
protected:
    // Call this first in each test. Both pointers are set before the first assertion, and a failed
    // assertion here ends pair() but not the test that called it. Waiting until A1 has seen B2
    // enter makes a later "left:B2" a real change.
    void pair() {
        a_ = &connectedPlayer("A1");
        b_ = &connectedPlayer("B2");
        ASSERT_TRUE(a_->client->joinOrCreateRoom("pair", RoomOptions{}));
        ASSERT_TRUE(pumpUntil([&] { return a_->listener.saw("joined"); }));
        ASSERT_TRUE(b_->client->joinRoom("pair"));
        ASSERT_TRUE(pumpUntil([&] { return a_->listener.saw("entered:B2"); }));
    }
    // Not owned: both point to players that connectedPlayer() returned.
    TestPlayer* a_ = nullptr;
    TestPlayer* b_ = nullptr;
};

TEST_F(PlayerLeftTest, OnLeaveTheOtherSeesPlayerLeftAndTheLeaverRoomLeft) {
    pair();
    ASSERT_TRUE(b_->client->leaveRoom());
    ASSERT_TRUE(pumpUntil([&] { return a_->listener.saw("left:B2") && b_->listener.saw("roomLeft"); }));
    // The count includes the local player, so A1 alone gives 1.
    EXPECT_EQ(a_->client->playerCount(), 1u);
    EXPECT_FALSE(b_->client->inRoom());
}

TEST_F(PlayerLeftTest, OnDisconnectTheOtherSeesPlayerLeft) {
    pair();
    b_->client->disconnect();
    ASSERT_TRUE(pumpUntil([&] { return a_->listener.saw("left:B2"); }));
    EXPECT_EQ(b_->listener.cause, DisconnectCause::DisconnectByClientLogic);
}

TEST_F(PlayerLeftTest, WhenHeartbeatsStopTheOtherSeesPlayerLeft) {
    pair();
    b_->paused = true;  // no frames run, so no heartbeats (the background time-out is off)
    const auto start = std::chrono::steady_clock::now();
    ASSERT_TRUE(pumpUntil([&] { return a_->listener.saw("left:B2"); }));
    // The time-out is 500 ms but runs from the last heartbeat, which may have been sent shortly
    // before start; 450 allows for that.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(450));
    // B2 can learn that its connection has ended only once its frames run again.
    b_->paused = false;
    ASSERT_TRUE(pumpUntil([&] { return b_->listener.saw("disconnected"); }));
}

TEST_F(PlayerLeftTest, RoomDisappearsWithItsLastPlayer) {
    pair();
    a_->client->leaveRoom();
    b_->client->leaveRoom();
    // Both must be out before the join below, because one remaining player would keep the room
    // alive.
    ASSERT_TRUE(pumpUntil([&] { return a_->listener.saw("roomLeft") && b_->listener.saw("roomLeft"); }));
    ASSERT_TRUE(a_->client->joinRoom("pair"));
    ASSERT_TRUE(pumpUntil([&] { return a_->listener.saw("joinFailed"); }));
}

TEST_F(PlayerLeftTest, BackgroundTimeOutKeepsAPausedPlayerForThatLongThenDisconnects) {
    pair();
    b_->client->setBackgroundTimeout(1.0f);
    // Two separate steps: this call tells the client that it is in the background, while the flag
    // below stops its frames.
    b_->client->applicationPaused(true);
    b_->paused = true;
    const auto start = std::chrono::steady_clock::now();
    // Past the 500 ms heartbeat time-out the paused player is still in the room.
    pumpFor(std::chrono::milliseconds(700));
    EXPECT_FALSE(a_->listener.saw("left:B2"));
    ASSERT_TRUE(pumpUntil([&] { return a_->listener.saw("left:B2"); }));
    // The time-out was set to 1 s; 950 ms leaves a little slack for timing.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(950));
    b_->paused = false;
    b_->client->applicationPaused(false);
    ASSERT_TRUE(pumpUntil([&] { return b_->listener.saw("disconnected"); }));
    EXPECT_EQ(b_->listener.cause, DisconnectCause::ClientTimeout);
}

TEST_F(PlayerLeftTest, PlayerBackBeforeTheBackgroundTimeOutStaysInTheRoom) {
    pair();
    b_->client->setBackgroundTimeout(2.0f);
    b_->client->applicationPaused(true);
    b_->paused = true;
    // 600 ms is longer than the 500 ms heartbeat time-out but well within the 2 s background
    // time-out.
    pumpFor(std::chrono::milliseconds(600));
    b_->paused = false;
    b_->client->applicationPaused(false);
    // Another stretch longer than the heartbeat time-out: B2 stays only if its heartbeats started
    // again after the return.
    pumpFor(std::chrono::milliseconds(600));
    EXPECT_FALSE(a_->listener.saw("left:B2"));
    EXPECT_TRUE(b_->client->inRoom());
    EXPECT_TRUE(b_->client->raiseEvent(152, std::int32_t{1}));
}

}  // namespace
}  // namespace brimvale::testing
