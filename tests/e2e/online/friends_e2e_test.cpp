// A headless game against a real brimvale-server with its chat connection, and another player on a raw
// chat client: the game goes online for those who watch it, and an invitation text reaches its dialog
// only when it is exactly a challenge from a friend; every other text changes nothing.
#include <gtest/gtest.h>

#include "e2e/backend/server_process.h"
#include "e2e/online/headless_session.h"
#include "game/menu/photon_chat_listener.h"
#include "game/online/invitation_message.h"

namespace brimvale::testing {
namespace {

namespace fs = std::filesystem;

struct RawPlayer : platform::ChatListener {
    std::string id;
    platform::WsChatClient client{this};
    bool connected = false;
    std::vector<std::pair<std::string, int>> statuses;
    void onConnected() override { connected = true; }
    void onStatusUpdate(const std::string& user, std::int32_t status) override {
        statuses.emplace_back(user, status);
    }
};

class FriendsE2e : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = freshTempDir("brimvale-friends-e2e-");
        if (!server_.start(root_ / "data", {{"BRIMVALE_LIMITS_LOGINS_PER_MINUTE_PER_ADDRESS", "100000"}}))
            GTEST_SKIP() << "brimvale-server did not start";
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    // Logs `raw` in as a guest and connects its chat client with the backend's token.
    void logIn(RawPlayer& raw, const std::string& customId) {
        HttpClient http(server_.port());
        auto login = http.call("LoginWithCustomID", {{"customId", customId}, {"createAccount", true}});
        ASSERT_EQ(login.status, 200u) << login.body;
        raw.id = login.json()["data"]["playerId"];
        ticket_ = login.json()["data"]["sessionTicket"];
        ASSERT_EQ(http.call("UpdateUserData", {{"data", {{"PlayerName", "Rex"}}}}, ticket_).status, 200u);
        auto token = http.call("GetRealtimeToken", {{"applicationId", kRealtimeAppId}}, ticket_);
        ASSERT_EQ(token.status, 200u) << token.body;
        platform::ChatSettings s;
        s.port = server_.port();
        s.appId = kChatAppId;
        s.authValues.userId = raw.id;
        s.authValues.addAuthParameter("username", raw.id);
        s.authValues.addAuthParameter("Token", token.json()["data"]["token"].get<std::string>());
        ASSERT_TRUE(raw.client.connect(s));
    }

    fs::path root_;
    ServerProcess server_;
    std::string ticket_;
};

TEST_F(FriendsE2e, OnlyAnExactChallengeFromAFriendReachesTheDialog) {
    HeadlessSession game(server_.port(), root_ / "game");
    fs::create_directories(root_ / "game");
    game.boot();
    game.clickGuest();
    ASSERT_TRUE(game.runUntil([&] { return game.inScene("Menu"); }));
    game::GameManager& gm = game::GameManager::Instance();
    ASSERT_TRUE(game.runUntil([&] { return gm.chatClient && gm.chatClient->isConnected(); }));
    const std::string me = game.session().PlayFabId;

    RawPlayer rex;
    logIn(rex, "rex-raw");
    ASSERT_TRUE(game.runUntil([&] {
        rex.client.service();
        return rex.connected;
    }));
    // The game is online for those who watch it.
    rex.client.addFriends({me});
    ASSERT_TRUE(game.runUntil([&] {
        rex.client.service();
        return !rex.statuses.empty();
    }));
    EXPECT_EQ(rex.statuses.back(), std::make_pair(me, 2));

    auto dialogShown = [&] { return gm.invitationDialog->findChild("Panel")->activeSelf(); };
    auto send = [&](const std::string& text) {
        rex.client.sendPrivateMessage(me, text);
        game.runUntil(
            [&] {
                rex.client.service();
                return false;
            },
            0.5);
    };
    const std::string room = game::invitationRoom(me, rex.id);
    const int fee = gm.payoutCoins, table = gm.tableNumber;
    for (const std::string& text :
         {"INVITE_SEND;" + room + ";Rex;250;2",  // well formed, but Rex is not a friend yet
          "INVITE_SEND;" + room + ";Rex;250", "INVITE_SEND;" + room + ";Rex;250;2;x", "INVITE_SEND;" + room,
          "INVITE_SEND;" + room + ";Rex;-250;2", std::string("INVITE_SEND;;;;"), "INVITE_START " + room,
          "INVITE_ACCEPT;" + game::invitationRoom(rex.id, me) + ";Rex", "INVITE_STOP;" + room + "x;Rex"}) {
        SCOPED_TRACE(text);
        send(text);
        EXPECT_FALSE(dialogShown());
        EXPECT_EQ(gm.payoutCoins, fee);
        EXPECT_EQ(gm.tableNumber, table);
    }

    // Once Rex is a friend, the same challenge is shown with its table and fee.
    bool added = false;
    game.session().addFriend(rex.id, [&](bool ok) { added = ok; });
    ASSERT_TRUE(game.runUntil([&] { return added; }));
    send("INVITE_SEND;" + room + ";Rex;250;2");
    ASSERT_TRUE(game.runUntil([&] {
        rex.client.service();
        return dialogShown();
    }));
    EXPECT_EQ(gm.payoutCoins, 250);
    EXPECT_EQ(gm.tableNumber, 2);
}

}  // namespace
}  // namespace brimvale::testing
