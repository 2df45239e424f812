// The room service's contract, run against every RoomsHarness: players connect with their tokens,
// rooms are created, matched and joined by their rules, events reach the other players in order and
// never the sender, and a player who goes is seen to leave. Test thread only.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/contract/service_harness.h"

namespace brimvale::testing {

// Notifications in the order they arrived, as short texts.
struct RoomsRecorder : platform::RealtimeListener {
    std::vector<std::string> log;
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
    void onCustomAuthenticationFailed(const std::string&) override { log.push_back("authFailed"); }
    void onDisconnected(platform::DisconnectCause) override { log.push_back("disconnected"); }
    bool saw(const std::string& e) const { return std::find(log.begin(), log.end(), e) != log.end(); }
};

class RoomsContract : public ::testing::TestWithParam<RoomsTarget> {
protected:
    struct Peer {
        std::unique_ptr<platform::RealtimeClient> client;
        RoomsRecorder recorder;
    };

    void SetUp() override { harness_ = GetParam().make(); }
    void TearDown() override {
        peers_.clear();
        harness_.reset();
    }

    // A player connected to the service, named `name` as the game names its players.
    Peer& peer(const std::string& name);
    // A player whose connection was started with `settings`; it may be refused.
    Peer& connecting(const std::string& name, const platform::RealtimeSettings& settings);
    void frame();
    bool until(const std::function<bool()>& done) {
        return harness_->pumpUntil([this] { frame(); }, done);
    }
    // Goes away without leaving, as a closed app or a lost network does.
    void vanish(Peer& p) { p.client.reset(); }
    // Room options of the game's match rooms at `table`.
    static platform::RoomOptions matchRoom(std::int32_t table);

    std::unique_ptr<RoomsHarness> harness_;
    std::vector<std::unique_ptr<Peer>> peers_;
};

}  // namespace brimvale::testing
