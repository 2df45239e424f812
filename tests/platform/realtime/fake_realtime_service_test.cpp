// The fake room service keeps the real service's rules, so the game's tests can rely on them.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/fakes/fake_realtime_service.h"

namespace brimvale::platform {
namespace {

// Logs one short word per callback in the order they arrive, so a test can compare the whole
// sequence with log or ask for one entry with saw. The two player callbacks add the nickname after
// a colon, as in "left:B2". Failure codes, messages and the disconnect cause are dropped, so no
// test here can tell one cause from another.
struct Recorder : RealtimeListener {
    std::vector<std::string> log;
    void onConnectedToMaster() override { log.push_back("connected"); }
    void onJoinedLobby() override { log.push_back("lobby"); }
    void onJoinRandomFailed(std::int32_t, const std::string&) override { log.push_back("randomFailed"); }
    void onCreatedRoom() override { log.push_back("created"); }
    void onJoinedRoom() override { log.push_back("joined"); }
    void onJoinRoomFailed(std::int32_t, const std::string&) override { log.push_back("joinFailed"); }
    void onPlayerEnteredRoom(const Player& p) override { log.push_back("entered:" + p.nickName); }
    void onPlayerLeftRoom(const Player& p) override { log.push_back("left:" + p.nickName); }
    void onLeftRoom() override { log.push_back("roomLeft"); }
    void onCustomAuthenticationFailed(const std::string&) override { log.push_back("authFailed"); }
    void onDisconnected(DisconnectCause) override { log.push_back("disconnected"); }
    bool saw(const std::string& e) const { return std::find(log.begin(), log.end(), e) != log.end(); }
};

class FakeRealtimeTest : public ::testing::Test {
protected:
    struct Peer {
        std::unique_ptr<FakeRealtimeClient> client;
        Recorder recorder;
    };
    // The listener is added before connect, so the log starts with the very first callback. The
    // returned reference stays good when more peers are added, because a growing vector moves the
    // unique_ptrs and not the Peers they own.
    Peer& peer(const std::string& id) {
        auto& p = *peers_.emplace_back(std::make_unique<Peer>());
        p.client = service_.makeClient();
        p.client->addListener(&p.recorder);
        p.client->setPlayerName(id);
        p.client->connect(service_.settingsFor(id));
        frames(2);
        return p;
    }
    // Services the peers in turn, in the order they were created, and repeats that n times.
    // Callbacks come out of these calls, so a test must pump frames after a request before it
    // looks at a log.
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            for (auto& p : peers_) p->client->service();
        }
    }
    // A room for two whose table number and availability are both visible in the lobby, the two
    // properties that the random joins below ask for.
    RoomOptions matchRoom(int table) {
        RoomOptions o;
        o.maxPlayers = 2;
        o.customRoomProperties = {{"tbl", std::int32_t{table}}, {"isAvailable", true}};
        o.customRoomPropertiesForLobby = {"tbl", "isAvailable"};
        return o;
    }
    FakeRealtimeService service_;
    // Declared after service_ and so destroyed before it: the clients go while the service that
    // made them still exists.
    std::vector<std::unique_ptr<Peer>> peers_;
};

TEST_F(FakeRealtimeTest, RandomMatchMeetsOnlyAtTheSameTable) {
    auto& a = peer("A1");
    auto& b = peer("B2");
    auto& c = peer("C3");
    // No room exists yet, so this join has to fail before A1 makes its own room.
    a.client->joinRandomRoom({{"tbl", std::int32_t{1}}, {"isAvailable", true}});
    frames(2);
    ASSERT_TRUE(a.recorder.saw("randomFailed"));
    a.client->createRoom("", matchRoom(1));
    frames(2);
    // Comparing the whole log also fixes the order: "created" comes before "joined", and no
    // "lobby" entry appears.
    EXPECT_EQ(a.recorder.log, (std::vector<std::string>{"connected", "randomFailed", "created", "joined"}));
    // The only room is at table 1, so C3, asking for table 2, fails while B2 gets the free seat.
    c.client->joinRandomRoom({{"tbl", std::int32_t{2}}, {"isAvailable", true}});
    b.client->joinRandomRoom({{"tbl", std::int32_t{1}}, {"isAvailable", true}});
    frames(2);
    EXPECT_TRUE(c.recorder.saw("randomFailed"));
    EXPECT_TRUE(b.recorder.saw("joined"));
    EXPECT_TRUE(a.recorder.saw("entered:B2"));
    EXPECT_EQ(b.client->otherPlayers().at(0).nickName, "A1");
}

TEST_F(FakeRealtimeTest, EventsGoInOrderToTheOthersOnlyAndAreRefusedOutsideARoom) {
    auto& a = peer("A1");
    auto& b = peer("B2");
    // A1 is connected but in no room, and the refusal shows at once in the return value.
    EXPECT_FALSE(a.client->raiseEvent(151, std::int32_t{1}));
    a.client->joinOrCreateRoom("B2A1", RoomOptions{});
    frames(2);
    b.client->joinRoom("B2A1");
    frames(2);
    std::vector<int> got;
    int echoed = 0;
    b.client->addEventHandler(
        [&](std::uint8_t code, const PayloadValue&, std::int32_t) { got.push_back(code); });
    a.client->addEventHandler([&](std::uint8_t, const PayloadValue&, std::int32_t) { ++echoed; });
    // The 5 is repeated and 9 comes after 13, so merging equal events or sorting by code would
    // fail the comparison below.
    for (int code : {0, 5, 5, 6, 13, 9})
        EXPECT_TRUE(a.client->raiseEvent(static_cast<std::uint8_t>(code), std::int32_t{1}));
    a.client->sendOutgoingCommands();
    EXPECT_TRUE(got.empty());  // delivered at the receiver's next frame, not inside the sender's call
    frames(1);
    EXPECT_EQ(got, (std::vector<int>{0, 5, 5, 6, 13, 9}));
    EXPECT_EQ(echoed, 0);
}

TEST_F(FakeRealtimeTest, DroppedConnectionIsSeenAsPlayerLeftAndTheRoomGoesWithItsLastPlayer) {
    auto& a = peer("A1");
    auto& b = peer("B2");
    a.client->joinOrCreateRoom("room", RoomOptions{});
    frames(2);
    b.client->joinRoom("room");
    frames(2);
    // B2 never calls leaveRoom; the service cuts the link, and A1 must still be told that the
    // player left.
    service_.dropConnection(*b.client);
    frames(2);
    EXPECT_TRUE(a.recorder.saw("left:B2"));
    EXPECT_TRUE(b.recorder.saw("disconnected"));
    a.client->leaveRoom();
    frames(2);
    EXPECT_TRUE(a.recorder.saw("roomLeft"));
    EXPECT_EQ(service_.roomCount(), 0u);
}

TEST_F(FakeRealtimeTest, TokenOfAnotherPlayerIsRefused) {
    // Built by hand because peer() would connect with settings that match the player.
    auto& p = *peers_.emplace_back(std::make_unique<Peer>());
    p.client = service_.makeClient();
    p.client->addListener(&p.recorder);
    auto settings = service_.settingsFor("A1");
    // Only the username changes, so it no longer agrees with the rest of the settings made for A1.
    // The log must then hold no "connected" at all.
    settings.authValues.parameters["username"] = "B2";
    p.client->connect(settings);
    frames(2);
    EXPECT_EQ(p.recorder.log, (std::vector<std::string>{"authFailed", "disconnected"}));
}

}  // namespace
}  // namespace brimvale::platform
