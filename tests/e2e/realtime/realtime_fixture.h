// Starts the room and chat services in-process on ephemeral loopback ports, with two pool threads,
// and gives the tests real WebSocket clients that the test thread polls like the frame loop does.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/ws_chat_client.h"
#include "platform/net/ws_realtime_client.h"
#include "server/chat/chat_service.h"
#include "server/realtime/room_service.h"
#include "server/tokens/realtime_token.h"
#include "server/ws/token_verifier.h"

namespace brimvale::testing {

// Runs both services on one io_context with two pool threads, while the clients do their work on
// the test thread whenever pumpOnce services them. startServices must come first: the settings
// functions read the ports the services listen on and sign tokens with the object it creates.
// connectedPlayer adds room players to players_, derived fixtures add chat clients to
// chatClients_, and pumpUntil services both while it waits for a condition. TearDown ends the
// clients, then the services, then the threads.
inline constexpr const char* kAppId = "5b1d3a4e-0000-4000-8000-00000000a001";
// Named by chat clients when they connect; their tokens are still issued for kAppId.
inline constexpr const char* kChatAppId = "5b1d3a4e-0000-4000-8000-00000000c001";

// Records notifications in the order they arrive, as short texts.
struct RecordingListener : platform::RealtimeListener {
    std::vector<std::string> log;
    platform::DisconnectCause cause = platform::DisconnectCause::None;
    std::string authFailure;
    void onConnectedToMaster() override { log.push_back("connected"); }
    void onJoinedLobby() override { log.push_back("lobby"); }
    void onJoinRandomFailed(std::int32_t, const std::string&) override { log.push_back("randomFailed"); }
    void onCreatedRoom() override { log.push_back("created"); }
    void onCreateRoomFailed(std::int32_t, const std::string&) override { log.push_back("createFailed"); }
    void onJoinedRoom() override { log.push_back("joined"); }
    void onJoinRoomFailed(std::int32_t, const std::string&) override { log.push_back("joinFailed"); }
    void onPlayerEnteredRoom(const platform::Player& p) override { log.push_back("entered:" + p.nickName); }
    void onPlayerLeftRoom(const platform::Player& p) override { log.push_back("left:" + p.nickName); }
    void onRoomPropertiesUpdate(const platform::Properties&) override { log.push_back("properties"); }
    void onLeftRoom() override { log.push_back("roomLeft"); }
    void onCustomAuthenticationFailed(const std::string& reason) override {
        authFailure = reason;
        log.push_back("authFailed");
    }
    void onDisconnected(platform::DisconnectCause c) override {
        cause = c;
        log.push_back("disconnected");
    }
    void onReconnecting() override { log.push_back("reconnecting"); }
    void onReconnected() override { log.push_back("reconnected"); }
    void onPlayerAway(const platform::Player& p) override { log.push_back("away:" + p.nickName); }
    void onPlayerBack(const platform::Player& p) override { log.push_back("back:" + p.nickName); }
    // Looks through the whole log, so an entry from an earlier step also satisfies a later wait:
    // "joined" stays true after the player has left.
    bool saw(const std::string& entry) const { return std::find(log.begin(), log.end(), entry) != log.end(); }
};

struct TestPlayer {
    std::string id;
    std::unique_ptr<platform::WsRealtimeClient> client = std::make_unique<platform::WsRealtimeClient>();
    RecordingListener listener;
    bool paused = false;  // a paused app's frame loop does not run: its client is not serviced
    TestPlayer() = default;
    // The client is given the listener's address, so the object must not move; deleting the copy
    // also removes the implicit move.
    TestPlayer(const TestPlayer&) = delete;
};

class RealtimeFixture : public ::testing::Test {
protected:
    static server::RoomServiceConfig defaultRoomConfig() {
        server::RoomServiceConfig config;
        config.appId = kAppId;
        config.gameVersion = "1.0";
        // Ten times the 50 ms heartbeat of the test clients, so a serviced client stays connected,
        // while a paused one is dropped after about half a second.
        config.limits.heartbeatTimeout = std::chrono::milliseconds(500);
        // High enough that bursts are not held back, such as the 50 events a rejoin test raises in
        // one loop.
        config.limits.ratePerSecond = 100000;
        config.limits.rateBurst = 100000;
        config.limits.maxQueuedFrames = 100000;
        // A dropped player leaves at once, unless a test keeps its place (room_rejoin_e2e_test.cpp).
        config.photonDisconnectTimeout = std::chrono::milliseconds(0);
        return config;
    }

    // Taken by value because the token check is filled in here; one set by the caller is replaced.
    void startServices(server::RoomServiceConfig roomConfig = defaultRoomConfig()) {
        // Shared by both services' verifiers and tokenFor, so the tokens the tests issue are
        // signed with the secret the services check.
        tokens_ = std::make_shared<server::RealtimeToken>("test signing secret of at least thirty-two bytes");
        roomConfig.verifyToken = server::verifierFor(tokens_);
        rooms_ = std::make_unique<server::RoomService>(ioc_, roomConfig);
        std::string error;
        // Port 0 lets the system pick a free one, so test runs side by side do not collide; port()
        // tells which it was.
        const auto loopback = boost::asio::ip::tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), 0);
        // A failed ASSERT returns from this function only, before any thread starts; TearDown
        // therefore checks which services exist.
        ASSERT_TRUE(rooms_->listen(loopback, &error)) << error;
        server::ChatServiceConfig chatConfig;
        chatConfig.appId = kChatAppId;
        chatConfig.tokenAppId = kAppId;
        chatConfig.limits = roomConfig.limits;
        chatConfig.verifyToken = server::verifierFor(tokens_);
        chat_ = std::make_unique<server::ChatService>(ioc_, chatConfig);
        ASSERT_TRUE(chat_->listen(loopback, &error)) << error;
        // Started last, so the setup above runs without concurrent handlers. work_ keeps run()
        // from returning while there is nothing to do.
        for (int i = 0; i < 2; ++i) threads_.emplace_back([this] { ioc_.run(); });
    }

    // A fixture that needs another room configuration overrides this with an empty body and calls
    // startServices itself, as RoomRejoinTest does.
    void SetUp() override { startServices(); }

    void TearDown() override {
        players_.clear();
        if (rooms_) rooms_->stop();
        if (chat_) chat_->stop();
        // Without this run() would not return and the joins below would hang. The services are
        // destroyed only after the joins, when no pool thread can still be in one of their
        // handlers.
        work_.reset();
        for (auto& t : threads_) t.join();
        rooms_.reset();
        chat_.reset();
    }

    std::string tokenFor(const std::string& playerId, const std::string& appId = kAppId) {
        return tokens_->issue(playerId, appId, std::chrono::minutes(10));
    }

    platform::RealtimeSettings settingsFor(const std::string& playerId) {
        platform::RealtimeSettings s;
        s.port = rooms_->port();
        s.appId = kAppId;
        s.appVersion = "1.0";
        s.authValues.userId = playerId;
        s.authValues.addAuthParameter("username", playerId);
        s.authValues.addAuthParameter("Token", tokenFor(playerId));
        s.heartbeatInterval = std::chrono::milliseconds(50);
        return s;
    }

    platform::ChatSettings chatSettingsFor(const std::string& playerId) {
        platform::ChatSettings s;
        s.port = chat_->port();
        s.appId = kChatAppId;
        s.authValues.userId = playerId;
        s.authValues.addAuthParameter("username", playerId);
        s.authValues.addAuthParameter("Token", tokenFor(playerId));
        s.heartbeatInterval = std::chrono::milliseconds(50);
        return s;
    }

    // A player connected to the master server, named after its id as the game does.
    TestPlayer& connectedPlayer(const std::string& id) {
        // Held by pointer, so the returned reference and the registered listener address survive
        // growth of the vector.
        auto& p = *players_.emplace_back(std::make_unique<TestPlayer>());
        p.id = id;
        p.client->addListener(&p.listener);
        p.client->setPlayerName(id);
        // EXPECT rather than ASSERT, since ASSERT can be used only in functions that return void.
        EXPECT_TRUE(p.client->connect(settingsFor(id)));
        EXPECT_TRUE(pumpUntil([&] { return p.listener.saw("connected") || p.listener.saw("disconnected"); }));
        EXPECT_TRUE(p.client->isConnectedAndReady()) << id << ": " << p.listener.authFailure;
        return p;
    }

    // Runs every client's per-frame step until `done` holds or the time is up.
    bool pumpUntil(const std::function<bool()>& done,
                   std::chrono::milliseconds limit = std::chrono::seconds(5)) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            pumpOnce();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // One more look after the time is up; with a limit of zero it is the only one, and no
        // client has been serviced.
        return done();
    }

    void pumpOnce() {
        for (auto& p : players_) {
            if (!p->paused) p->client->service();
        }
        for (auto* c : chatClients_) c->service();
    }

    void pumpFor(std::chrono::milliseconds time) {
        // The condition never holds, so the clients are serviced for the whole time.
        pumpUntil([] { return false; }, time);
    }

    // Declared before the guard and the services, which are built on it, so it is destroyed after
    // them.
    boost::asio::io_context ioc_;
    boost::asio::executor_work_guard<boost::asio::io_context::executor_type> work_ =
        boost::asio::make_work_guard(ioc_);
    // TearDown has to join these: destroying a thread that is still joinable ends the process.
    std::vector<std::thread> threads_;
    std::shared_ptr<server::RealtimeToken> tokens_;
    std::unique_ptr<server::RoomService> rooms_;
    std::unique_ptr<server::ChatService> chat_;
    std::vector<std::unique_ptr<TestPlayer>> players_;
    // Not owned: whoever adds a client removes it before the client is destroyed, or the next pump
    // would use a dangling pointer.
    std::vector<platform::ChatClient*> chatClients_;  // serviced by pumpOnce too
};

}  // namespace brimvale::testing
