// The screens around the table for component tests: the match's room (its sends recorded), a session
// manager stand-in that records what the screens ask of it and plays the session's part of the start
// handshake, a fake social network, preferences in a temporary file, and an engine with the table's
// physics and every scene registered. Tests drive the screens through their own operations and the
// fields the session manager writes, never through a scenario.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/physics_runner.h"
#include "engine/core/scene.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/core/game_manager.h"
#include "game/core/number_text.h"
#include "game/match/match_log.h"
#include "game/match/match_room.h"
#include "game/online/match_session.h"
#include "game/scenes/game_scene.h"
#include "game/table/ball_physics.h"
#include "platform/fakes/fake_social_network.h"

namespace game::testing {

struct RecordingLink : MatchRoom::Link {
    std::vector<std::pair<MatchEvent, MatchPayload>> sent;
    float backgroundTimeout = -1.0f;
    bool raiseEvent(std::uint8_t c, const MatchPayload& p) override {
        sent.emplace_back(static_cast<MatchEvent>(c), p);
        return true;
    }
    void sendOutgoingCommands() override {}
    void setBackgroundTimeout(float s) override { backgroundTimeout = s; }
    std::vector<MatchPayload> payloadsOf(MatchEvent code) const {
        std::vector<MatchPayload> out;
        for (const auto& [c, p] : sent)
            if (c == code) out.push_back(p);
        return out;
    }
};

// Records the screens' calls; plays the session manager's start handshake: once this device is ready
// and the opponent's ready event has come (opponentReady), it opens "GameScene".
struct RecordingSession : MatchSession {
    int joins = 0;
    int leaves = 0;
    int roomOwnerCleared = 0;
    std::vector<bool> reports;                 // reportMatchResult: won or not, in order
    int feesPaid = 0;                          // payEntryFee
    std::vector<std::string> shareReferences;  // claimShareReward
    int adRewardClaims = 0;
    bool imReady = false;
    bool opponentReady = false;
    std::size_t players = 1;
    std::vector<std::pair<std::string, std::string>> challenges;
    std::vector<std::string> nicknames;    // changeNickname, in order
    std::function<void()> nicknameStored;  // the last one's continuation, run by the test
    int accountSwitches = 0;

    void changeNickname(const std::string& nickname, std::function<void()> onStored) override {
        nicknames.push_back(nickname);
        nicknameStored = std::move(onStored);
    }
    void switchAccount() override { ++accountSwitches; }
    void JoinRoomAndStartGame() override { ++joins; }
    void reportMatchResult(bool won) override { reports.push_back(won); }
    void payEntryFee() override { ++feesPaid; }
    void claimShareReward(const std::string& reference) override { shareReferences.push_back(reference); }
    void claimAdReward() override { ++adRewardClaims; }
    void updateCoinsTextMenu() override { writeCoins(GameManager::Instance().coinsTextMenu); }
    void updateCoinsTextShop() override { writeCoins(GameManager::Instance().coinsTextShop); }
    void setImReady(bool ready) override {
        imReady = ready;
        startIfBothReady();
    }
    void clearRoomOwner() override { ++roomOwnerCleared; }
    std::size_t playerCount() const override { return players; }
    void leaveRoom() override {
        ++leaves;
        players = 0;
    }
    void challengeFriend(const std::string& friendId, const std::string& message) override {
        challenges.emplace_back(friendId, message);
    }
    void opponentIsReady() {
        opponentReady = true;
        startIfBothReady();
    }

private:
    static void writeCoins(const engine::Ref<engine::GameObject>& o) {
        if (o)
            if (auto* t = o->getComponent<engine::Text>())
                t->text = formatCoins(GameManager::Instance().coinsCount);
    }
    void startIfBothReady() {
        if (!imReady || !opponentReady) return;
        imReady = opponentReady = false;
        engine::Engine::get().scenes().load("GameScene");
    }
};

struct ScreensFixture : ::testing::Test {
    // Declared before the engine, so that they outlive the scenes.
    MatchRoom room;
    MatchLog log;
    RecordingLink link;
    RecordingSession session;
    brimvale::platform::FakeSocialNetwork social;
    std::filesystem::path prefsFile = std::filesystem::temp_directory_path() /
                                      ("brimvale_screens_prefs_" + std::to_string(getpid()) + ".txt");
    std::unique_ptr<engine::Prefs> prefs;
    std::unique_ptr<engine::PhysicsRunner> physics = BallPhysics::makeRunner();
    std::unique_ptr<engine::Engine> engine;

    void SetUp() override {
        GameManager& gm = GameManager::Instance();
        gm.restoreDefaults();
        gm.matchRoom = &room;
        gm.matchLog = &log;
        room.setLink(&link);
        std::filesystem::remove(prefsFile);
        prefs = std::make_unique<engine::Prefs>(prefsFile);
        engine = std::make_unique<engine::Engine>();
        engine->setPhysics(physics.get());
        GameSceneOptions o;
        o.rackSeed = 7;
        registerTableScenes(engine->scenes(), o, ScreenServices{&session, &social, prefs.get()});
    }
    void TearDown() override {
        engine.reset();
        room.setLink(nullptr);
        prefs.reset();
        std::filesystem::remove(prefsFile);
        GameManager::Instance().restoreDefaults();
    }
    void open(const std::string& sceneName) {
        engine->scenes().loadNow(sceneName);
        frames(1);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine->frame(1.0f / 60.0f);
    }
    void seconds(float s) { frames(static_cast<int>(s * 60.0f + 0.5f)); }
    // Runs frames until `done` holds or `limit` seconds have passed; whether it held.
    template <class F>
    bool runUntil(F done, float limit) {
        for (int i = 0; i < static_cast<int>(limit * 60.0f) && !done(); ++i) frames(1);
        return done();
    }
    const std::string& sceneName() const { return engine->scene().name(); }
    // Any object of the scene by name, active or not.
    engine::GameObject* find(const std::string& name) const {
        for (auto* o : engine->scene().objects())
            if (o->name() == name) return o;
        return nullptr;
    }
    template <class T>
    T* component(const std::string& object) const {
        engine::GameObject* o = find(object);
        return o ? o->getComponent<T>() : nullptr;
    }
    // The text of the object or of its first child with one.
    std::string textOf(const std::string& object) const {
        engine::GameObject* o = find(object);
        if (o == nullptr) return "<no " + object + ">";
        if (auto* t = o->getComponent<engine::Text>()) return t->text;
        for (auto* c : o->children())
            if (auto* t = c->getComponent<engine::Text>()) return t->text;
        return "<no text>";
    }
    bool active(const std::string& object) const {
        engine::GameObject* o = find(object);
        return o != nullptr && o->activeInHierarchy();
    }
    void click(const std::string& object) {
        engine::GameObject* o = find(object);
        ASSERT_NE(o, nullptr) << object;
        auto* b = o->getComponent<engine::Button>();
        ASSERT_NE(b, nullptr) << object;
        b->click();
    }
};

}  // namespace game::testing
