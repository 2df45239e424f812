/*
 * Drives one or two chat clients through a harness and compares what their recorders collected
 * with exact expected lists. A test gets its clients from peer(), which waits for the connection,
 * or from connecting(), which only starts it. Waiting is done by until(), whose frames call
 * service() on the clients in the order they were made, so requests and answers can move. Tests
 * wait for a number of entries first and compare contents afterwards, so a slow answer is not
 * mistaken for a wrong one.
 */
#include "platform/contract/chat_contract.h"

namespace brimvale::testing {

namespace plat = brimvale::platform;
using Statuses = std::vector<std::pair<std::string, int>>;

ChatContract::Peer& ChatContract::connecting(const plat::ChatSettings& settings) {
    // Each Peer has its own heap allocation, so this reference and the recorder address given to
    // the client stay valid when peers_ grows.
    auto& p = *peers_.emplace_back(std::make_unique<Peer>());
    p.client = harness_->makeClient(&p.recorder);
    EXPECT_TRUE(p.client->connect(settings));
    return p;
}

ChatContract::Peer& ChatContract::peer(const std::string& name) {
    auto& p = connecting(harness_->settingsFor(name));
    EXPECT_TRUE(until([&] { return p.recorder.connected; })) << name << " did not connect";
    return p;
}

void ChatContract::frame() {
    for (auto& p : peers_) {
        if (p->client) p->client->service();
    }
}

TEST_P(ChatContract, FriendsSeeStatusChangesAndOfflineAndMessagesCopyToTheSender) {
    auto& a = peer("A1");
    auto& b = peer("B2");
    const auto aId = harness_->userId("A1");
    const auto bId = harness_->userId("B2");
    EXPECT_EQ(a.client->userId(), aId);
    a.client->addFriends({bId});
    ASSERT_TRUE(until([&] { return a.recorder.statuses.size() == 1; }))
        << "a friend online is reported at once";
    EXPECT_FALSE(b.client->setOnlineStatus(7)) << "statuses are 0 to 6";
    b.client->setOnlineStatus(1);  // invisible looks offline to friends
    b.client->setOnlineStatus(2);
    // Three entries are the one from addFriends plus one for each accepted status; the refused 7
    // must add none.
    ASSERT_TRUE(until([&] { return a.recorder.statuses.size() == 3; }));
    a.client->sendPrivateMessage(bId, "INVITE_REJECT;B2A1;Bob");
    ASSERT_TRUE(until([&] { return !a.recorder.messages.empty() && !b.recorder.messages.empty(); }));
    b.client->disconnect();
    ASSERT_TRUE(until([&] { return a.recorder.statuses.size() == 4; }));
    EXPECT_TRUE(b.recorder.disconnected);
    // In order: 2 when the friend is added, 0 for the invisible status 1, 2 when visible again, 0
    // after the disconnect.
    EXPECT_EQ(a.recorder.statuses, (Statuses{{bId, 2}, {bId, 0}, {bId, 2}, {bId, 0}}));
    EXPECT_EQ(b.recorder.messages, (std::vector<std::string>{aId + ">INVITE_REJECT;B2A1;Bob"}));
    EXPECT_EQ(a.recorder.messages, b.recorder.messages);
    EXPECT_TRUE(b.recorder.statuses.empty()) << "only the friends a client added are reported to it";
}

TEST_P(ChatContract, RemovedFriendIsNoLongerReported) {
    auto& a = peer("A1");
    auto& b = peer("B2");
    const auto bId = harness_->userId("B2");
    a.client->addFriends({bId});
    ASSERT_TRUE(until([&] { return a.recorder.statuses.size() == 1; }));
    a.client->removeFriends({bId});
    // A round trip after the removal, so that a status change sent after it would have arrived.
    a.client->subscribe({"after-removal"});
    ASSERT_TRUE(until([&] { return !a.recorder.subscribed.empty(); }));
    b.client->setOnlineStatus(3);
    b.client->subscribe({"after-status"});
    ASSERT_TRUE(until([&] { return !b.recorder.subscribed.empty(); }));
    // B's answered subscription shows its status change went through, so this further round trip
    // gives a wrongly sent report time to reach A.
    a.client->subscribe({"later"});
    ASSERT_TRUE(until([&] { return a.recorder.subscribed.size() == 2; }));
    EXPECT_EQ(a.recorder.statuses, (Statuses{{bId, 2}}));
}

TEST_P(ChatContract, SubscriptionIsAnsweredPerChannel) {
    auto& a = peer("A1");
    a.client->subscribe({"lobby", "table-7"});
    ASSERT_TRUE(until([&] { return a.recorder.subscribed.size() == 2; }));
    EXPECT_EQ(a.recorder.subscribed,
              (std::vector<std::pair<std::string, bool>>{{"lobby", true}, {"table-7", true}}));
}

TEST_P(ChatContract, TokenOfAnotherPlayerIsRefused) {
    auto settings = harness_->settingsFor("A1");
    const auto other = harness_->settingsFor("B2");
    // Only the user id and name become B2's; whatever else the settings hold is still A1's.
    // connect() is still expected to return true, as the refusal arrives later as a disconnect.
    settings.authValues.userId = other.authValues.userId;
    settings.authValues.parameters["username"] = other.authValues.parameters.at("username");
    auto& p = connecting(settings);
    ASSERT_TRUE(until([&] { return p.recorder.disconnected; }));
    EXPECT_FALSE(p.recorder.connected);
    EXPECT_FALSE(p.client->isConnected());
}

}  // namespace brimvale::testing
