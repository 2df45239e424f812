// The chat service with its real client over loopback: connection, subscription, status numbers,
// friends' status updates and private messages.
#include "e2e/realtime/realtime_fixture.h"

namespace brimvale::testing {
namespace {

// Exercises the chat service with real WebSocket clients and checks what each user's recorder
// heard. online() creates a user, registers its client with the fixture and waits for the
// connection to be settled; after that each wait pumps the clients on the test thread until a
// recorder holds the expected entry. Where nothing is expected to arrive, a test pumps for a fixed
// time instead and then checks the counts.
struct ChatRecorder : platform::ChatListener {
    std::vector<std::string> log;
    std::vector<std::pair<std::string, int>> statuses;
    std::vector<std::array<std::string, 3>> messages;
    void onConnected() override { log.push_back("connected"); }
    void onDisconnected() override { log.push_back("disconnected"); }
    void onSubscribed(const std::vector<std::string>& channels, const std::vector<bool>& results) override {
        log.push_back("subscribed:" + channels.at(0) + (results.at(0) ? ":ok" : ":no"));
    }
    void onStatusUpdate(const std::string& user, std::int32_t status) override {
        statuses.emplace_back(user, status);
    }
    void onPrivateMessage(const std::string& sender, const std::string& message,
                          const std::string& channel) override {
        messages.push_back({sender, message, channel});
    }
    bool saw(const std::string& e) const { return std::find(log.begin(), log.end(), e) != log.end(); }
};

struct ChatUser {
    ChatRecorder recorder;
    // Declared after the recorder, whose address it takes, so the recorder is built first and
    // destroyed last.
    std::unique_ptr<platform::WsChatClient> client = std::make_unique<platform::WsChatClient>(&recorder);
};

class ChatServiceTest : public RealtimeFixture {
protected:
    ChatUser& online(const std::string& id) {
        // Held by pointer, so the references the tests keep stay valid when the vector grows.
        auto& u = *users_.emplace_back(std::make_unique<ChatUser>());
        chatClients_.push_back(u.client.get());
        EXPECT_TRUE(u.client->connect(chatSettingsFor(id)));
        // Either outcome ends the wait, so a refused connection fails at the next line instead of
        // after the full time limit.
        EXPECT_TRUE(pumpUntil([&] { return u.recorder.saw("connected") || u.recorder.saw("disconnected"); }));
        EXPECT_TRUE(u.client->isConnected());
        return u;
    }
    void offline(ChatUser& u) {
        u.client->disconnect();
        // Only the servicing ends: the user stays in users_, so the caller's reference and the
        // recorder remain usable.
        chatClients_.erase(std::remove(chatClients_.begin(), chatClients_.end(), u.client.get()),
                           chatClients_.end());
    }
    void TearDown() override {
        // The raw pointers go before the clients they point to, and the clients before the base
        // class stops the services.
        chatClients_.clear();
        users_.clear();
        RealtimeFixture::TearDown();
    }
    std::vector<std::unique_ptr<ChatUser>> users_;
};

TEST_F(ChatServiceTest, ConnectsSubscribesAndRefusesAnotherPlayersToken) {
    auto& a = online("A1");
    ASSERT_TRUE(a.client->subscribe({"invitationsChannel"}));
    ASSERT_TRUE(pumpUntil([&] { return a.recorder.saw("subscribed:invitationsChannel:ok"); }));

    ChatUser intruder;
    chatClients_.push_back(intruder.client.get());
    auto settings = chatSettingsFor("B2");
    // The token itself is a properly issued one, but for A1, while the user id and username still
    // say B2.
    settings.authValues.parameters["Token"] = tokenFor("A1");
    ASSERT_TRUE(intruder.client->connect(settings));
    ASSERT_TRUE(pumpUntil([&] { return intruder.recorder.saw("disconnected"); }));
    EXPECT_FALSE(intruder.recorder.saw("connected"));
    // The intruder is a local, so its pointer must leave the list here; it has to be the last one
    // added.
    chatClients_.pop_back();
}

TEST_F(ChatServiceTest, StatusUpdatesArriveForExactlyTheAddedFriends) {
    auto& a = online("A1");
    auto& b = online("B2");
    auto& c = online("C3");
    ASSERT_TRUE(b.client->setOnlineStatus(6));
    // Nobody has B as a friend yet, so there is no callback to wait for; the pause lets the 6
    // arrive before A's request.
    pumpFor(std::chrono::milliseconds(50));
    // B is online: its current status arrives at once.
    ASSERT_TRUE(a.client->addFriends({"B2", "D4"}));
    ASSERT_TRUE(pumpUntil([&] { return !a.recorder.statuses.empty(); }));
    EXPECT_EQ(a.recorder.statuses.back(), std::make_pair(std::string("B2"), 6));

    ASSERT_TRUE(b.client->setOnlineStatus(2));
    ASSERT_TRUE(c.client->setOnlineStatus(3));  // not a friend of A: never reported
    ASSERT_TRUE(pumpUntil([&] { return a.recorder.statuses.size() >= 2; }));
    EXPECT_EQ(a.recorder.statuses.back(), std::make_pair(std::string("B2"), 2));

    // D comes online later; B leaves.
    auto& d = online("D4");
    // D4 never set a status, so the 2 is what friends see for a user that has just connected.
    ASSERT_TRUE(pumpUntil([&] { return a.recorder.statuses.size() >= 3; }));
    EXPECT_EQ(a.recorder.statuses.back(), std::make_pair(std::string("D4"), 2));
    offline(b);
    ASSERT_TRUE(pumpUntil([&] { return a.recorder.statuses.size() >= 4; }));
    EXPECT_EQ(a.recorder.statuses.back(), std::make_pair(std::string("B2"), 0));

    // Removed friends are no longer reported.
    ASSERT_TRUE(a.client->removeFriends({"D4"}));
    pumpFor(std::chrono::milliseconds(50));
    ASSERT_TRUE(d.client->setOnlineStatus(4));
    // A missing update cannot be waited for, so this allows time for one and then expects the same
    // four entries: 6, 2, 2 and 0.
    pumpFor(std::chrono::milliseconds(100));
    EXPECT_EQ(a.recorder.statuses.size(), 4u);
    for (const auto& [user, status] : a.recorder.statuses) EXPECT_NE(user, "C3");
}

TEST_F(ChatServiceTest, PrivateMessageReachesTheRecipientAsFromTheSenderWithACopyToTheSender) {
    auto& a = online("A1");
    auto& b = online("B2");
    const std::string invite = "INVITE_SEND;B2A1;Ann;500;2";
    ASSERT_TRUE(a.client->sendPrivateMessage("B2", invite));
    // The delivery and the sender's copy travel on separate connections and may arrive in either
    // order.
    ASSERT_TRUE(pumpUntil([&] { return !b.recorder.messages.empty() && !a.recorder.messages.empty(); }));
    EXPECT_EQ(b.recorder.messages[0][0], "A1");
    EXPECT_EQ(b.recorder.messages[0][1], invite);
    EXPECT_EQ(a.recorder.messages[0][0], "A1");
    EXPECT_EQ(a.recorder.messages[0][1], invite);
    EXPECT_EQ(b.recorder.messages[0][2], a.recorder.messages[0][2]);
}

}  // namespace
}  // namespace brimvale::testing
