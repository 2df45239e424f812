// What the room and chat fakes offer tests beyond the services' contract: dropping a connection as a
// network loss would, and counts of what they hold.
#include <gtest/gtest.h>

#include "platform/contract/chat_contract.h"
#include "platform/contract/rooms_contract.h"
#include "platform/fakes/fake_chat_service.h"
#include "platform/fakes/fake_realtime_service.h"

namespace brimvale::platform {
namespace {

using testing::ChatRecorder;
using testing::RoomsRecorder;

TEST(FakeRealtimeService, DroppedConnectionEndsTheClientAndIsSeenAsPlayerLeft) {
    FakeRealtimeService service;
    // The recorders are declared before the clients and so destroyed after them, which keeps the
    // listener pointers valid throughout.
    RoomsRecorder ra;
    RoomsRecorder rb;
    auto a = service.makeClient();
    auto b = service.makeClient();
    a->addListener(&ra);
    b->addListener(&rb);
    // Only B needs a name, because the log entry checked later is built from it: "left:B2".
    b->setPlayerName("B2");
    a->connect(service.settingsFor("A1"));
    b->connect(service.settingsFor("B2"));
    auto frames = [&] {
        // A is served before B, so something B causes in the first round can still reach A in the
        // second.
        for (int i = 0; i < 2; ++i) {
            a->service();
            b->service();
        }
    };
    frames();
    a->joinOrCreateRoom("room", RoomOptions{});
    frames();
    b->joinRoom("room");
    frames();
    a->raiseEvent(3, std::int32_t{1});
    frames();
    // One event raised with one other player in the room makes one relay.
    EXPECT_EQ(service.eventsRelayed(), 1u);
    service.dropConnection(*b);
    frames();
    EXPECT_TRUE(ra.saw("left:B2"));
    EXPECT_TRUE(rb.saw("disconnected"));
    EXPECT_FALSE(b->isConnected());
    // A is still inside, so the dropped player does not take the room along; it goes when A leaves
    // below.
    EXPECT_EQ(service.roomCount(), 1u);
    a->leaveRoom();
    frames();
    EXPECT_EQ(service.roomCount(), 0u);
}

TEST(FakeChatService, DroppedConnectionEndsTheClientAndFriendsSeeItOffline) {
    FakeChatService service;
    ChatRecorder ra;
    ChatRecorder rb;
    auto a = service.makeClient(&ra);
    auto b = service.makeClient(&rb);
    a->connect(service.settingsFor("A1"));
    b->connect(service.settingsFor("B2"));
    auto frames = [&] {
        for (int i = 0; i < 2; ++i) {
            a->service();
            b->service();
        }
    };
    frames();
    a->addFriends({"B2"});
    frames();
    // B never calls disconnect() itself, yet its own listener is told and its friend sees status
    // 0.
    service.dropConnection(*b);
    frames();
    EXPECT_TRUE(rb.disconnected);
    // The 2 comes from adding a friend who is online, the 0 from the drop.
    EXPECT_EQ(ra.statuses, (std::vector<std::pair<std::string, int>>{{"B2", 2}, {"B2", 0}}));
}

TEST(FakeRealtimeService, ClientsOutliveTheServiceAndThenCannotConnect) {
    RoomsRecorder r;
    // Declared outside the block so that it survives the service, and after the recorder so that
    // it is destroyed first.
    std::unique_ptr<FakeRealtimeClient> client;
    {
        FakeRealtimeService service;
        client = service.makeClient();
        client->addListener(&r);
        client->connect(service.settingsFor("A1"));
        client->service();
        ASSERT_TRUE(client->isConnectedAndReady());
        client->disconnect();
    }
    // Starting the connection still returns true; the failure arrives as a notification. Default
    // settings do here, as the service that made valid ones is gone.
    EXPECT_TRUE(client->connect(RealtimeSettings{}));
    client->service();
    EXPECT_FALSE(client->isConnected());
    // The first "disconnected" belongs to the disconnect() inside the block, the second to the
    // connection attempt without a service.
    EXPECT_EQ(r.log, (std::vector<std::string>{"connected", "disconnected", "disconnected"}));
}

}  // namespace
}  // namespace brimvale::platform
