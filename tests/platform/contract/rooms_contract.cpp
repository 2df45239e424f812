/*
 * Plays up to three room clients against one harness and checks both their state and the
 * notifications their recorders logged. Clients come from peer(), which waits until they are
 * ready, or from connecting(), which leaves the outcome open for the refusal test. A request is
 * followed by until(), which runs frames over the clients until the expected notification or state
 * shows up. Log entries stay for the whole test, so waiting for a second notification of the same
 * kind needs a count rather than saw(). Table numbers and room names are made fresh because the
 * service may outlive a single test.
 */
#include "platform/contract/rooms_contract.h"

#include <random>

namespace brimvale::testing {

namespace plat = brimvale::platform;

namespace {

// A table number no other test on the same service plays at, so random joins meet only this test's rooms.
std::int32_t freshTable() {
    // The largest start is 999999 * 100 = 99999900, which fits in 32 bits. A draw of 42 gives
    // 4200, so the calls return 4201, 4202 and so on; starts lie 100 apart, which leaves
    // neighbouring draws room for 99 tables each before they meet.
    static std::int32_t next = static_cast<std::int32_t>(std::random_device{}() % 1000000) * 100;
    return ++next;
}

// Serves both as the properties of a new room and as the filter of a random join, so the two sides
// of a match cannot differ in keys or value types.
plat::Properties atTable(std::int32_t table) {
    return {{"tbl", table}, {"isAvailable", true}};
}

}  // namespace

RoomsContract::Peer& RoomsContract::connecting(const std::string& name,
                                               const plat::RealtimeSettings& settings) {
    auto& p = *peers_.emplace_back(std::make_unique<Peer>());
    p.client = harness_->makeClient();
    // The recorder is added before connect(), so the log also holds the first notifications of the
    // connection.
    p.client->addListener(&p.recorder);
    p.client->setPlayerName(name);
    EXPECT_TRUE(p.client->connect(settings));
    return p;
}

RoomsContract::Peer& RoomsContract::peer(const std::string& name) {
    auto& p = connecting(name, harness_->settingsFor(name));
    // A non-fatal check is used because the fatal ones need a function that returns void; a failed
    // connection is reported here and the test goes on.
    EXPECT_TRUE(until([&] { return p.client->isConnectedAndReady(); })) << name << " did not connect";
    return p;
}

void RoomsContract::frame() {
    for (auto& p : peers_) {
        // vanish() leaves a Peer in the list with a null client, which must be skipped here.
        if (p->client) p->client->service();
    }
}

plat::RoomOptions RoomsContract::matchRoom(std::int32_t table) {
    plat::RoomOptions o;
    o.maxPlayers = 2;
    o.customRoomProperties = atTable(table);
    // Both keys that atTable() filters on are listed for the lobby; a key added to the filter
    // belongs here too.
    o.customRoomPropertiesForLobby = {"tbl", "isAvailable"};
    return o;
}

TEST_P(RoomsContract, RandomMatchMeetsOnlyAtTheSameTable) {
    const auto table = freshTable();
    const auto otherTable = freshTable();
    auto& a = peer("A1");
    auto& b = peer("B2");
    auto& c = peer("C3");
    a.client->joinRandomRoom(atTable(table));
    // No room exists at the fresh table yet, so the first random join has to fail before A creates
    // one.
    ASSERT_TRUE(until([&] { return a.recorder.saw("randomFailed"); }));
    a.client->createRoom("", matchRoom(table));
    ASSERT_TRUE(until([&] { return a.recorder.saw("joined"); }));
    // The whole log is compared, so an extra notification, or "joined" ahead of "created", fails
    // as well.
    EXPECT_EQ(a.recorder.log, (std::vector<std::string>{"connected", "randomFailed", "created", "joined"}));
    // C asks while A's room still has a free seat, so only the different table number can keep it
    // out.
    c.client->joinRandomRoom(atTable(otherTable));
    b.client->joinRandomRoom(atTable(table));
    ASSERT_TRUE(until([&] {
        return c.recorder.saw("randomFailed") && b.recorder.saw("joined") && a.recorder.saw("entered:B2");
    }));
    EXPECT_EQ(b.client->roomName(), a.client->roomName());
    ASSERT_EQ(b.client->otherPlayers().size(), 1u);
    EXPECT_EQ(b.client->otherPlayers().at(0).nickName, "A1");
    EXPECT_EQ(b.client->roomMaxPlayers(), 2u);
}

TEST_P(RoomsContract, EventsGoInOrderToTheOthersOnlyAndAreRefusedOutsideARoom) {
    const auto room = freshName("B2A1-");
    auto& a = peer("A1");
    auto& b = peer("B2");
    EXPECT_FALSE(a.client->raiseEvent(151, std::int32_t{1}));
    a.client->joinOrCreateRoom(room, plat::RoomOptions{});
    ASSERT_TRUE(until([&] { return a.client->inRoom(); }));
    b.client->joinRoom(room);
    // Waiting for both sides matters: A must know of B before it raises events meant for the
    // others.
    ASSERT_TRUE(until([&] { return b.client->inRoom() && a.recorder.saw("entered:B2"); }));
    std::vector<int> got;
    std::vector<std::int32_t> senders;
    int echoed = 0;
    b.client->addEventHandler([&](std::uint8_t code, const plat::PayloadValue&, std::int32_t sender) {
        got.push_back(code);
        senders.push_back(sender);
    });
    a.client->addEventHandler([&](std::uint8_t, const plat::PayloadValue&, std::int32_t) { ++echoed; });
    // Had this event been relayed, 200 would also turn up at the front of `got` and break the
    // comparison below.
    EXPECT_FALSE(a.client->raiseEvent(200, std::int32_t{1})) << "codes above 199 are the service's own";
    // The repeated 5 shows that equal events are not merged, and 9 after 13 shows that they are
    // not sorted.
    const std::vector<int> codes = {0, 5, 5, 6, 13, 9};
    for (int code : codes)
        EXPECT_TRUE(a.client->raiseEvent(static_cast<std::uint8_t>(code), std::int32_t{1}));
    // Pushes A's events out without running B's service(), which is what lets the next check tell
    // sending from delivery.
    a.client->sendOutgoingCommands();
    EXPECT_TRUE(got.empty()) << "delivered at the receiver's frame, never inside the sender's call";
    // With >= a surplus event ends the wait too and is then caught by the exact comparison.
    ASSERT_TRUE(until([&] { return got.size() >= codes.size(); }));
    EXPECT_EQ(got, codes);
    EXPECT_EQ(senders, std::vector<std::int32_t>(codes.size(), a.client->localActorNumber()));
    EXPECT_EQ(echoed, 0) << "never back to the sender";
}

TEST_P(RoomsContract, PlayerWhoGoesIsSeenToLeaveAndTheRoomGoesWithItsLastPlayer) {
    const auto room = freshName("room-");
    auto& a = peer("A1");
    auto& b = peer("B2");
    auto& c = peer("C3");
    a.client->joinOrCreateRoom(room, plat::RoomOptions{});
    ASSERT_TRUE(until([&] { return a.client->inRoom(); }));
    b.client->joinRoom(room);
    ASSERT_TRUE(until([&] { return a.recorder.saw("entered:B2"); }));
    // Destroys only the client; B's recorder stays in peers_, and frame() passes over B from here
    // on.
    vanish(b);
    ASSERT_TRUE(until([&] { return a.recorder.saw("left:B2"); }));
    EXPECT_EQ(a.client->playerCount(), 1u);
    // A is now the only player left, so its leaving empties the room that C then tries to join.
    a.client->leaveRoom();
    ASSERT_TRUE(until([&] { return a.recorder.saw("roomLeft"); }));
    EXPECT_FALSE(a.client->inRoom());
    c.client->joinRoom(room);
    EXPECT_TRUE(until([&] { return c.recorder.saw("joinFailed"); })) << "the room went with its last player";
}

TEST_P(RoomsContract, JoinsTheRoomCannotTakeFailWithTheirOwnNotification) {
    const auto full = freshName("full-");
    auto& a = peer("A1");
    auto& b = peer("B2");
    auto& c = peer("C3");
    plat::RoomOptions two;
    two.maxPlayers = 2;
    a.client->createRoom(full, two);
    ASSERT_TRUE(until([&] { return a.client->inRoom(); }));
    b.client->joinRoom(full);
    ASSERT_TRUE(until([&] { return b.client->inRoom(); }));

    c.client->joinRoom(full);
    ASSERT_TRUE(until([&] { return c.recorder.saw("joinFailed"); })) << "a full room";
    // The same name serves again: C failed to join this room and is still outside, so the create
    // request can only stumble over the name.
    c.client->createRoom(full, two);
    ASSERT_TRUE(until([&] { return c.recorder.saw("createFailed"); })) << "a name that is taken";
    c.client->joinRoom(freshName("nowhere-"));
    ASSERT_TRUE(until([&] {
        // The full room already logged one "joinFailed", so saw() would be true at once; the
        // second entry is the answer to this join.
        return std::count(c.recorder.log.begin(), c.recorder.log.end(), std::string("joinFailed")) == 2;
    })) << "a room that does not exist";
    EXPECT_FALSE(c.client->inRoom());
    EXPECT_EQ(a.client->playerCount(), 2u);
}

TEST_P(RoomsContract, RoomPropertiesReachEveryMemberAndNoneRemovesAKey) {
    const auto table = freshTable();
    auto& a = peer("A1");
    auto& b = peer("B2");
    a.client->createRoom(freshName("props-"), matchRoom(table));
    ASSERT_TRUE(until([&] { return a.client->inRoom(); }));
    b.client->joinRoom(a.client->roomName());
    ASSERT_TRUE(until([&] { return b.client->inRoom(); }));
    // B joined after the creation, so this value came with the room and not through an update.
    EXPECT_EQ(std::get<std::int32_t>(b.client->roomProperties().at("tbl")), table);

    // One call removes a key and adds another. "tbl" is not mentioned and must keep its value, so
    // an update merges into the properties instead of replacing them.
    EXPECT_TRUE(a.client->setRoomProperties({{"isAvailable", std::monostate{}}, {"turn", std::int32_t{2}}}));
    // The player who sets the properties is notified too, not just the other member.
    ASSERT_TRUE(until([&] { return a.recorder.saw("properties") && b.recorder.saw("properties"); }));
    for (auto* p : {&a, &b}) {
        const auto& props = p->client->roomProperties();
        EXPECT_EQ(props.count("isAvailable"), 0u);
        EXPECT_EQ(std::get<std::int32_t>(props.at("turn")), 2);
        EXPECT_EQ(std::get<std::int32_t>(props.at("tbl")), table);
    }
    // The room no longer says it is available, so a random join at its table does not find it.
    auto& c = peer("C3");
    c.client->joinRandomRoom(atTable(table));
    EXPECT_TRUE(until([&] { return c.recorder.saw("randomFailed"); }));
}

TEST_P(RoomsContract, TokenOfAnotherPlayerIsRefused) {
    auto settings = harness_->settingsFor("A1");
    const auto other = harness_->settingsFor("B2");
    settings.authValues.userId = other.authValues.userId;
    settings.authValues.parameters["username"] = other.authValues.parameters.at("username");
    auto& p = connecting("B2", settings);
    ASSERT_TRUE(until([&] { return p.recorder.saw("disconnected"); }));
    // The exact log shows that "connected" never came and that the reason is reported before the
    // disconnect.
    EXPECT_EQ(p.recorder.log, (std::vector<std::string>{"authFailed", "disconnected"}));
    EXPECT_FALSE(p.client->isConnected());
}

}  // namespace brimvale::testing
