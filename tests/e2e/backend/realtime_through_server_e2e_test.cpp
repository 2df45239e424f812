// The whole loop through the real brimvale-server binary: log in on the backend, take a realtime token,
// and reach the room and chat services on the same port with it.
#include <gtest/gtest.h>

#include "e2e/backend/backend_fixture.h"
#include "platform/net/ws_chat_client.h"
#include "platform/net/ws_realtime_client.h"

namespace brimvale::testing {
namespace {

// The application ids brimvale-server serves when nothing is configured (the game's own config names them).
constexpr const char* kDefaultRealtimeAppId = "5d0c8e7a-3f41-4b6e-9a2d-7c18e0b4f953";
constexpr const char* kDefaultChatAppId = "a94e21c6-0b7d-4f38-8e55-12d6c3f7b08e";

// One listener serves both clients. Its flags only go from false to true, so the polling loop can
// test them in any order.
struct Notes : platform::RealtimeListener, platform::ChatListener {
    bool lobby = false;
    bool authFailed = false;
    bool chatConnected = false;
    void onJoinedLobby() override { lobby = true; }
    void onCustomAuthenticationFailed(const std::string&) override { authFailed = true; }
    // A refusal counts whether it comes through the callback above or as the disconnect cause; a
    // later disconnect for another cause does not clear it.
    void onDisconnected(platform::DisconnectCause cause) override {
        authFailed = authFailed || cause == platform::DisconnectCause::CustomAuthenticationFailed;
    }
    void onConnected() override { chatConnected = true; }
};

TEST_P(BackendTest, BackendTokenOpensTheRoomAndChatServicesOnTheSamePort) {
    auto [playerId, ticket] = guest();
    auto token = client().call("GetRealtimeToken", {{"applicationId", kDefaultRealtimeAppId}}, ticket);
    // Stop here on a refusal, because the next line indexes into the body and needs its data
    // object.
    ASSERT_EQ(token.status, 200u) << token.body;
    std::string realtimeToken = token.json()["data"]["token"];

    // Declared before the clients that are given its address, so it is destroyed after them.
    Notes notes;
    platform::WsRealtimeClient rooms;
    rooms.addListener(&notes);
    platform::RealtimeSettings settings;
    settings.port = port();
    settings.appId = kDefaultRealtimeAppId;
    settings.authValues.userId = playerId;
    settings.authValues.addAuthParameter("username", playerId);
    settings.authValues.addAuthParameter("Token", realtimeToken);
    rooms.setPlayerName(playerId);
    ASSERT_TRUE(rooms.connect(settings));

    platform::WsChatClient chat(&notes);
    platform::ChatSettings chatSettings;
    chatSettings.port = port();
    chatSettings.appId = kDefaultChatAppId;
    chatSettings.authValues.userId = playerId;
    chatSettings.authValues.addAuthParameter("username", playerId);
    // Chat presents the same token under its own application id, although the token was requested
    // for the realtime one.
    chatSettings.authValues.addAuthParameter("Token", realtimeToken);
    ASSERT_TRUE(chat.connect(chatSettings));

    // A token issued to someone else's name, or for another app, is refused.
    Notes forgedNotes;
    platform::WsRealtimeClient forged;
    forged.addListener(&forgedNotes);
    platform::RealtimeSettings forgedSettings = settings;
    // The copied settings still carry the valid token; clearing them leaves the altered one as the
    // only Token sent.
    forgedSettings.authValues = {};
    forgedSettings.authValues.userId = playerId;
    forgedSettings.authValues.addAuthParameter("username", playerId);
    // One extra character is the only difference from the good login, so a refusal here points at
    // the token.
    forgedSettings.authValues.addAuthParameter("Token", realtimeToken + "x");
    ASSERT_TRUE(forged.connect(forgedSettings));

    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Ends early once all three outcomes are in; on a timeout the checks below show which one is
    // missing.
    while (std::chrono::steady_clock::now() < end &&
           !(notes.lobby && notes.chatConnected && forgedNotes.authFailed)) {
        // Joining has to wait for a ready connection, and is asked for again on each pass until
        // the callback sets lobby.
        if (rooms.isConnectedAndReady() && !notes.lobby) rooms.joinLobby();
        rooms.service();
        forged.service();
        chat.service();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_TRUE(rooms.isConnectedAndReady());
    EXPECT_TRUE(notes.lobby);
    EXPECT_TRUE(notes.chatConnected);
    EXPECT_TRUE(forgedNotes.authFailed);
    EXPECT_FALSE(forged.isConnectedAndReady());
    rooms.disconnect();
    chat.disconnect();
}

}  // namespace
}  // namespace brimvale::testing
