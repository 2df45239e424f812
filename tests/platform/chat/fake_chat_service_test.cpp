// The fake chat service reports friends' statuses and carries private messages as the service does.
#include <gtest/gtest.h>

#include "platform/fakes/fake_chat_service.h"

namespace brimvale::platform {
namespace {

// Keeps what a client reports in order of arrival. Messages are stored as sender>text, and the
// third argument is ignored.
struct Recorder : ChatListener {
    std::vector<std::pair<std::string, int>> statuses;
    std::vector<std::string> messages;
    bool connected = false;
    void onConnected() override { connected = true; }
    void onStatusUpdate(const std::string& user, std::int32_t status) override {
        statuses.emplace_back(user, status);
    }
    void onPrivateMessage(const std::string& sender, const std::string& message,
                          const std::string&) override {
        messages.push_back(sender + ">" + message);
    }
};

TEST(FakeChatService, FriendsSeeStatusChangesAndOfflineAndMessagesCopyToTheSender) {
    FakeChatService service;
    // Recorders are declared before the clients that hold pointers to them, so they are destroyed
    // after those clients.
    Recorder ra;
    Recorder rb;
    auto a = service.makeClient(&ra);
    auto b = service.makeClient(&rb);
    a->connect(service.settingsFor("A1"));
    b->connect(service.settingsFor("B2"));
    // Client a is serviced before b, so the second round lets a receive what b's turn in the first
    // round produced.
    auto frames = [&] {
        for (int i = 0; i < 2; ++i) {
            a->service();
            b->service();
        }
    };
    frames();
    ASSERT_TRUE(ra.connected && rb.connected);
    a->addFriends({"B2"});
    frames();
    b->setOnlineStatus(1);  // invisible looks offline to friends
    b->setOnlineStatus(2);
    frames();
    a->sendPrivateMessage("B2", "INVITE_REJECT;B2A1;Bob");
    frames();
    b->disconnect();
    frames();
    // Adding B2 reports its current status 2, invisible arrives as 0, then 2 again, then 0 on
    // disconnect. Both changes made between two services are delivered, not merged.
    EXPECT_EQ(ra.statuses,
              (std::vector<std::pair<std::string, int>>{{"B2", 2}, {"B2", 0}, {"B2", 2}, {"B2", 0}}));
    EXPECT_EQ(rb.messages, (std::vector<std::string>{"A1>INVITE_REJECT;B2A1;Bob"}));
    EXPECT_EQ(ra.messages, rb.messages);
    // B2 never added A1, so friendship works one way here.
    EXPECT_TRUE(rb.statuses.empty());
}

}  // namespace
}  // namespace brimvale::platform
