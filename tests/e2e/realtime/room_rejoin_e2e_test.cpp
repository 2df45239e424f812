// The room service keeps a dropped player's place for its window: the other player is told it is
// away and back, the player that comes back gets what it missed in order and what it raised meanwhile
// reaches the other, and after the window it leaves as any dropped player does.
#include "e2e/realtime/realtime_fixture.h"

namespace brimvale::testing {
namespace {

using platform::RoomOptions;

class RoomRejoinTest : public RealtimeFixture {
protected:
    void SetUp() override {}
    void start(std::chrono::milliseconds window) {
        auto config = defaultRoomConfig();
        config.photonDisconnectTimeout = window;
        startServices(config);
    }
    void pair() {
        a_ = &connectedPlayer("A1");
        b_ = &connectedPlayer("B2");
        RoomOptions two;
        two.maxPlayers = 2;
        ASSERT_TRUE(a_->client->joinOrCreateRoom("pair", two));
        ASSERT_TRUE(pumpUntil([&] { return a_->listener.saw("joined"); }));
        ASSERT_TRUE(b_->client->joinRoom("pair"));
        ASSERT_TRUE(pumpUntil([&] { return a_->listener.saw("entered:B2"); }));
    }
    TestPlayer* a_ = nullptr;
    TestPlayer* b_ = nullptr;
};

TEST_F(RoomRejoinTest, ADroppedPlayerComesBackAndBothSidesGetWhatWasSentMeanwhileInOrder) {
    start(std::chrono::seconds(5));
    pair();
    std::vector<std::int32_t> atA, atB;
    a_->client->addEventHandler([&](std::uint8_t, const protocol::PayloadValue& v, std::int32_t) {
        atA.push_back(std::get<std::int32_t>(v));
    });
    b_->client->addEventHandler([&](std::uint8_t, const protocol::PayloadValue& v, std::int32_t) {
        atB.push_back(std::get<std::int32_t>(v));
    });
    b_->paused = true;
    ASSERT_TRUE(pumpUntil([&] { return a_->listener.saw("away:B2"); }));
    for (std::int32_t i = 0; i < 50; ++i) ASSERT_TRUE(a_->client->raiseEvent(5, i));
    b_->paused = false;
    ASSERT_TRUE(pumpUntil([&] { return b_->listener.saw("reconnecting"); }));
    // Raised while the connection is made again: kept and sent once the place is back.
    for (std::int32_t i = 100; i < 110; ++i) EXPECT_TRUE(b_->client->raiseEvent(6, i));
    ASSERT_TRUE(pumpUntil([&] { return b_->listener.saw("reconnected") && a_->listener.saw("back:B2"); }));
    ASSERT_TRUE(pumpUntil([&] { return atB.size() == 50 && atA.size() == 10; }));
    for (std::int32_t i = 0; i < 50; ++i) EXPECT_EQ(atB[i], i);
    for (std::int32_t i = 0; i < 10; ++i) EXPECT_EQ(atA[i], 100 + i);
    // Same room, same players, nobody left; the match's traffic goes on both ways.
    EXPECT_FALSE(a_->listener.saw("left:B2"));
    EXPECT_FALSE(b_->listener.saw("disconnected"));
    EXPECT_TRUE(b_->client->inRoom());
    EXPECT_EQ(b_->client->roomName(), "pair");
    EXPECT_EQ(b_->client->playerCount(), 2u);
    ASSERT_TRUE(a_->client->raiseEvent(5, std::int32_t{7}));
    ASSERT_TRUE(b_->client->raiseEvent(6, std::int32_t{8}));
    ASSERT_TRUE(pumpUntil([&] { return atB.size() == 51 && atA.size() == 11; }));
    EXPECT_EQ(atB.back(), 7);
    EXPECT_EQ(atA.back(), 8);
}

TEST_F(RoomRejoinTest, APlayerThatDoesNotComeBackLeavesWhenTheWindowEnds) {
    start(std::chrono::milliseconds(800));
    pair();
    b_->paused = true;  // stays silent past the window
    ASSERT_TRUE(pumpUntil([&] { return a_->listener.saw("away:B2"); }));
    const auto away = std::chrono::steady_clock::now();
    EXPECT_FALSE(a_->listener.saw("left:B2"));
    ASSERT_TRUE(pumpUntil([&] { return a_->listener.saw("left:B2"); }));
    EXPECT_GE(std::chrono::steady_clock::now() - away, std::chrono::milliseconds(700));
    EXPECT_EQ(a_->client->playerCount(), 1u);
    // Back too late: the place is gone and the client reports the drop.
    b_->paused = false;
    ASSERT_TRUE(pumpUntil([&] { return b_->listener.saw("disconnected"); }));
    EXPECT_FALSE(b_->client->inRoom());
}

TEST_F(RoomRejoinTest, AKeptPlaceIsNotTakenByAnotherAccountNorByRandomJoins) {
    start(std::chrono::seconds(5));
    pair();
    b_->paused = true;
    ASSERT_TRUE(pumpUntil([&] { return a_->listener.saw("away:B2"); }));
    auto& c = connectedPlayer("C3");
    ASSERT_TRUE(c.client->joinRoom("pair"));
    ASSERT_TRUE(pumpUntil([&] { return c.listener.saw("joinFailed"); }));
    ASSERT_TRUE(c.client->joinRandomRoom({}));
    ASSERT_TRUE(pumpUntil([&] { return c.listener.saw("randomFailed"); }));
    EXPECT_FALSE(a_->listener.saw("entered:C3"));
    b_->paused = false;
    ASSERT_TRUE(pumpUntil([&] { return b_->listener.saw("reconnected"); }));
}

TEST_F(RoomRejoinTest, LeavingOrDisconnectingOnPurposeKeepsNoPlace) {
    start(std::chrono::seconds(5));
    pair();
    b_->client->disconnect();
    ASSERT_TRUE(pumpUntil([&] { return a_->listener.saw("left:B2"); }, std::chrono::seconds(2)));
    EXPECT_FALSE(a_->listener.saw("away:B2"));
}

TEST_F(RoomRejoinTest, APlayerAloneInItsRoomIsNotKeptAndHearsSoAtItsFirstTry) {
    start(std::chrono::seconds(20));
    auto& a = connectedPlayer("A1");
    ASSERT_TRUE(a.client->joinOrCreateRoom("solo", RoomOptions{}));
    ASSERT_TRUE(pumpUntil([&] { return a.listener.saw("joined"); }));
    a.paused = true;
    pumpFor(std::chrono::milliseconds(900));
    a.paused = false;
    // Nobody waited for it: the room is gone, and the drop is reported long before the window ends.
    ASSERT_TRUE(pumpUntil([&] { return a.listener.saw("disconnected"); }, std::chrono::seconds(5)));
    EXPECT_FALSE(a.listener.saw("reconnected"));
    EXPECT_FALSE(a.client->inRoom());
}

}  // namespace
}  // namespace brimvale::testing
