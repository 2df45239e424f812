// A device for the online session's tests: an engine with the start scene and the menu, stored
// preferences in a temporary folder that survives restarts, a credential store, the fake backend and
// the fake realtime service; plus a scripted second device (Peer) that logs in and uses rooms through
// the same fakes. boot() is one run of the game; shutdown() ends it, keeping what a device keeps.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/prefs/prefs.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "game/core/game_manager.h"
#include "game/core/static_strings.h"
#include "game/online/control_avatars.h"
#include "game/online/credential_store.h"
#include "game/online/play_fab_manager.h"
#include "game/scenes/login_splash_scene.h"
#include "platform/fakes/fake_backend.h"
#include "platform/fakes/fake_chat_service.h"
#include "platform/fakes/fake_realtime_service.h"
#include "platform/fakes/fake_social_network.h"

namespace game::testing {

namespace bp = brimvale::platform;

// The fake backend with realtime tokens that the fake realtime service accepts (in the real system
// both services share the signing key).
class BridgedBackend final : public bp::BackendService {
public:
    // Shares the world, so several backends can see the same records, but only refers to the
    // realtime service, which must outlive this object.
    BridgedBackend(std::shared_ptr<bp::FakeBackendWorld> world, bp::FakeRealtimeService& realtime)
        : inner(std::move(world)), realtime_(realtime) {}
    // Does the actual work and holds the login; calls are passed on to it unchanged except for
    // held writes and the realtime token.
    bp::FakeBackend inner;

    void loginWithCustomId(const bp::LoginWithCustomIdRequest& r, bp::OnSuccess<bp::LoginResult> s,
                           bp::OnError e) override {
        inner.loginWithCustomId(r, std::move(s), std::move(e));
    }
    void loginWithEmail(const bp::LoginWithEmailRequest& r, bp::OnSuccess<bp::LoginResult> s,
                        bp::OnError e) override {
        inner.loginWithEmail(r, std::move(s), std::move(e));
    }
    void registerUser(const bp::RegisterUserRequest& r, bp::OnSuccess<bp::LoginResult> s,
                      bp::OnError e) override {
        inner.registerUser(r, std::move(s), std::move(e));
    }
    void loginWithSocialToken(const bp::LoginWithSocialTokenRequest& r, bp::OnSuccess<bp::LoginResult> s,
                              bp::OnError e) override {
        inner.loginWithSocialToken(r, std::move(s), std::move(e));
    }
    void sendRecoveryEmail(const bp::SendRecoveryEmailRequest& r, bp::OnSuccess<bp::EmptyResult> s,
                           bp::OnError e) override {
        inner.sendRecoveryEmail(r, std::move(s), std::move(e));
    }
    void updateDisplayName(const bp::UpdateDisplayNameRequest& r,
                           bp::OnSuccess<bp::UpdateDisplayNameResult> s, bp::OnError e) override {
        inner.updateDisplayName(r, std::move(s), std::move(e));
    }
    void updateUserData(const bp::UpdateUserDataRequest& r, bp::OnSuccess<bp::EmptyResult> s,
                        bp::OnError e) override {
        if (holdWrites) {
            // The request and both callbacks are captured by copy, because the caller's request
            // may be gone by the time the write is sent. Until then neither callback runs.
            held_.push_back([this, r, s, e] { inner.updateUserData(r, s, e); });
            return;
        }
        inner.updateUserData(r, std::move(s), std::move(e));
    }
    // While set, user-data writes wait (as a slow network would hold them) until releaseWrites().
    bool holdWrites = false;
    // Sends the held writes in the order they were made. The flag is cleared first, so a write
    // made meanwhile goes straight to the inner backend and does not grow the list being walked.
    void releaseWrites() {
        holdWrites = false;
        for (auto& send : held_) send();
        held_.clear();
    }
    void getUserData(const bp::GetUserDataRequest& r, bp::OnSuccess<bp::GetUserDataResult> s,
                     bp::OnError e) override {
        inner.getUserData(r, std::move(s), std::move(e));
    }
    void getFriendsList(const bp::GetFriendsListRequest& r, bp::OnSuccess<bp::GetFriendsListResult> s,
                        bp::OnError e) override {
        inner.getFriendsList(r, std::move(s), std::move(e));
    }
    void addFriend(const bp::AddFriendRequest& r, bp::OnSuccess<bp::EmptyResult> s, bp::OnError e) override {
        inner.addFriend(r, std::move(s), std::move(e));
    }
    void removeFriend(const bp::RemoveFriendRequest& r, bp::OnSuccess<bp::EmptyResult> s,
                      bp::OnError e) override {
        inner.removeFriend(r, std::move(s), std::move(e));
    }
    void getRealtimeToken(const bp::GetRealtimeTokenRequest& r, bp::OnSuccess<bp::RealtimeTokenResult> s,
                          bp::OnError e) override {
        inner.getRealtimeToken(
            r,
            [this, s](const bp::RealtimeTokenResult& result) {
                // Only the token is replaced; the other fields keep the inner backend's values. It
                // is issued when the answer arrives, for the player logged in at that moment, and
                // an error passes through untouched.
                bp::RealtimeTokenResult bridged = result;
                bridged.token = realtime_.issueToken(inner.playerId());
                s(bridged);
            },
            std::move(e));
    }
    void getCoins(const bp::GetCoinsRequest& r, bp::OnSuccess<bp::CoinsResult> s, bp::OnError e) override {
        inner.getCoins(r, std::move(s), std::move(e));
    }
    void payEntryFee(const bp::PayEntryFeeRequest& r, bp::OnSuccess<bp::EntryFeeResult> s,
                     bp::OnError e) override {
        inner.payEntryFee(r, std::move(s), std::move(e));
    }
    void reportMatchResult(const bp::ReportMatchResultRequest& r, bp::OnSuccess<bp::MatchResultResult> s,
                           bp::OnError e) override {
        inner.reportMatchResult(r, std::move(s), std::move(e));
    }
    void buyShopItem(const bp::BuyShopItemRequest& r, bp::OnSuccess<bp::ShopPurchaseResult> s,
                     bp::OnError e) override {
        inner.buyShopItem(r, std::move(s), std::move(e));
    }
    void redeemPurchaseReceipt(const bp::RedeemPurchaseReceiptRequest& r,
                               bp::OnSuccess<bp::PurchaseCreditResult> s, bp::OnError e) override {
        inner.redeemPurchaseReceipt(r, std::move(s), std::move(e));
    }
    void claimReward(const bp::ClaimRewardRequest& r, bp::OnSuccess<bp::RewardResult> s,
                     bp::OnError e) override {
        inner.claimReward(r, std::move(s), std::move(e));
    }
    void poll() override { inner.poll(); }
    void logout() override { inner.logout(); }
    void resumeSession(const std::string& ticket) override { inner.resumeSession(ticket); }
    bool isLoggedIn() const override { return inner.isLoggedIn(); }

private:
    bp::FakeRealtimeService& realtime_;
    // Writes still here when the run ends are dropped along with this object, and their callbacks
    // are never called.
    std::vector<std::function<void()>> held_;
};

// A second device, scripted by the test: a backend login and a realtime client in the same fakes.
struct Peer : bp::RealtimeListener {
    // Registers its own address as a listener, so a Peer has to stay where it was built; its
    // unique_ptr member and declared destructor already rule out copying and moving.
    Peer(std::shared_ptr<bp::FakeBackendWorld> world, bp::FakeRealtimeService& service)
        : backend(std::move(world)), realtime(service.makeClient()), service_(service) {
        realtime->addListener(this);
    }
    // Runs before the members are destroyed, so the client still exists when the listener is taken
    // off.
    ~Peer() override { realtime->removeListener(this); }

    bp::FakeBackend backend;
    std::unique_ptr<bp::FakeRealtimeClient> realtime;
    std::string playerId;
    // The callbacks only ever set these. A test that waits for the same thing twice must clear the
    // flag itself, or the second wait ends at once.
    bool lobby = false, joined = false, created = false, randomFailed = false;
    // Filled by the handler that connect() installs, so it stays empty before that call.
    std::vector<std::pair<std::uint8_t, bp::PayloadValue>> events;

    void onJoinedLobby() override { lobby = true; }
    void onJoinedRoom() override { joined = true; }
    void onCreatedRoom() override { created = true; }
    void onJoinRandomFailed(std::int32_t, const std::string&) override { randomFailed = true; }

    // One step of both services. Frames do this for the peers listed in the fixture; outside
    // frames login() and connect() drive it themselves.
    void pump() {
        backend.poll();
        realtime->service();
    }
    // Logs in by a custom id and writes `data` into its record, public.
    void login(const std::string& customId, std::map<std::string, std::string> data) {
        // Uses the title id that SetUp() gives the game. Errors are swallowed, so after a failed
        // login playerId simply keeps its earlier value, empty at first.
        backend.loginWithCustomId(
            {"B71E4", customId, true}, [this](const bp::LoginResult& r) { playerId = r.playerId; },
            [](const bp::BackendError&) {});
        // This single poll has to deliver the login before the write below, which needs a
        // logged-in backend.
        backend.poll();
        if (!data.empty()) {
            backend.updateUserData(
                {std::move(data)}, [](const bp::EmptyResult&) {}, [](const bp::BackendError&) {});
            backend.poll();
        }
    }
    // Needs login() first, since playerId serves as the player name and selects the connection
    // settings.
    void connect() {
        realtime->setPlayerName(playerId);
        // Added before connecting, so that no event can arrive ahead of the handler.
        realtime->addEventHandler([this](std::uint8_t code, const bp::PayloadValue& p, std::int32_t) {
            events.emplace_back(code, p);
        });
        realtime->connect(service_.settingsFor(playerId));
        // Each wait gives up after 20 pumps without reporting it; check lobby afterwards when the
        // test depends on the connection.
        for (int i = 0; i < 20 && !realtime->isConnectedAndReady(); ++i) pump();
        realtime->joinLobby();
        for (int i = 0; i < 20 && !lobby; ++i) pump();
    }
    // Builds options for a two-player room at the given table, marked as available, with both
    // properties also listed for the lobby.
    static bp::RoomOptions matchRoom(int table) {
        bp::RoomOptions o;
        o.maxPlayers = 2;
        o.customRoomProperties = {{"tbl", std::int32_t{table}}, {"isAvailable", true}};
        o.customRoomPropertiesForLobby = {"tbl", "isAvailable"};
        return o;
    }

private:
    bp::FakeRealtimeService& service_;
};

// A chat client of the fake chat service that presents the fake's own token for the player the session
// names (in the real system the backend's realtime token is what the chat service accepts).
class BridgedChatClient final : public bp::ChatClient {
public:
    // The listener goes straight to the inner client, so chat callbacks reach the session without
    // passing through this wrapper.
    BridgedChatClient(bp::FakeChatService& service, bp::ChatListener* listener)
        : service_(service), inner_(service.makeClient(listener)) {}
    bool connect(const bp::ChatSettings& settings) override {
        // The settings arrive as const, so the token is swapped in a copy and the caller's own
        // stay as they were. The user id is kept, and the token is issued for exactly that id.
        bp::ChatSettings s = settings;
        s.authValues.parameters["Token"] = service_.issueToken(s.authValues.userId);
        return inner_->connect(s);
    }
    void service() override { inner_->service(); }
    bool subscribe(const std::vector<std::string>& c) override { return inner_->subscribe(c); }
    bool setOnlineStatus(std::int32_t status) override { return inner_->setOnlineStatus(status); }
    bool addFriends(const std::vector<std::string>& ids) override { return inner_->addFriends(ids); }
    bool removeFriends(const std::vector<std::string>& ids) override { return inner_->removeFriends(ids); }
    bool sendPrivateMessage(const std::string& to, const std::string& m) override {
        return inner_->sendPrivateMessage(to, m);
    }
    void disconnect() override { inner_->disconnect(); }
    void setBackgroundTimeout(float seconds) override { inner_->setBackgroundTimeout(seconds); }
    float backgroundTimeout() const override { return inner_->backgroundTimeout(); }
    void applicationPaused(bool paused) override { inner_->applicationPaused(paused); }
    bool isConnected() const override { return inner_->isConnected(); }
    const std::string& userId() const override { return inner_->userId(); }

private:
    bp::FakeChatService& service_;
    std::unique_ptr<bp::FakeChatClient> inner_;
};

// The members fall into two groups. The realtime service, the world, the folder and the
// credentials last for the whole test, while backend, realtime, prefs and engine belong to one run
// and are rebuilt by boot().
struct OnlineFixture : ::testing::Test {
    bp::FakeRealtimeService realtimeService{"5d0c8e7a-3f41-4b6e-9a2d-7c18e0b4f953"};
    std::shared_ptr<bp::FakeBackendWorld> world = std::make_shared<bp::FakeBackendWorld>();
    std::filesystem::path dir;
    MemoryCredentialStore credentials;
    // Read by boot(), so it has to be set beforehand; when false the session gets a null
    // credential store.
    bool useCredentialStore = true;
    // The social network the game is given (none unless a test sets one); it outlives the runs.
    bp::FakeSocialNetwork* social = nullptr;
    // Set by a test before boot(): the session then has a chat connection to this service.
    bp::FakeChatService* chatService = nullptr;
    // Read through a callback each time the game asks, so a test can cut the network in the middle
    // of a run.
    bool network = true;
    std::unique_ptr<BridgedBackend> backend;
    std::unique_ptr<bp::FakeRealtimeClient> realtime;
    std::unique_ptr<engine::Prefs> prefs;
    std::unique_ptr<engine::Engine> engine;
    // Not owned. Every frame pumps each entry, so a Peer must be removed from here before it is
    // destroyed if more frames will run.
    std::vector<Peer*> peers;
    // Grows over the whole test: boot() does not clear it, so after a restart it still holds the
    // scenes of earlier runs.
    std::vector<std::string> scenesLoaded;

    void SetUp() override {
        // A random folder name keeps tests running side by side from reading each other's
        // preferences.
        std::random_device rd;
        dir = std::filesystem::temp_directory_path() /
              ("brimvale-online-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(dir);
        StaticStrings::PlayFabTitleID = "B71E4";
        StaticStrings::PhotonAppID = realtimeService.appId();
        GameManager::Instance().restoreDefaults();
    }
    void TearDown() override {
        // The run ends first, while the GameManager and the folder it works with are still intact.
        // The error code on the removal keeps a failed clean-up from throwing.
        shutdown();
        GameManager::Instance().restoreDefaults();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    // The same path for every run of a test, which is how preferences carry over from one boot()
    // to the next.
    std::filesystem::path prefsFile() const { return dir / "prefs.txt"; }

    // One run of the game: a fresh process state, the stored preferences read back from disk.
    void boot() {
        // Ends any earlier run, so calling boot() a second time is a restart.
        shutdown();
        // The GameManager is a singleton that outlives the engine inside the test process; a real
        // restart would lose its values, so they are reset here.
        GameManager::Instance().restoreDefaults();
        prefs = std::make_unique<engine::Prefs>(prefsFile());
        backend = std::make_unique<BridgedBackend>(world, realtimeService);
        realtime = realtimeService.makeClient();
        engine = std::make_unique<engine::Engine>();
        // Reads the members afresh each frame, so peers added after boot() are served from the
        // next frame on. The game's own services go first, then the peers.
        engine->addServicePump([this] {
            backend->poll();
            realtime->service();
            for (Peer* p : peers) p->pump();
            if (social) social->poll();
        });
        OnlineServices services;
        services.backend = backend.get();
        services.realtime = realtime.get();
        services.prefs = prefs.get();
        services.credentials = useCredentialStore ? &credentials : nullptr;
        services.social = social;
        services.networkReachable = [this] { return network; };
        // Without a chat service the factory stays empty and the session is given no chat
        // connection.
        if (chatService)
            services.makeChatClient = [this](bp::ChatListener* listener) -> std::unique_ptr<bp::ChatClient> {
                return std::make_unique<BridgedChatClient>(*chatService, listener);
            };
        registerOnlineScenes(engine->scenes(), services);
        engine->scenes().registerScene("GameScene", [](engine::Scene& s) { s.createObject("Table"); });
        // Installed ahead of the first load, so that loads are observed from the start of the run.
        engine->scenes().setLoadListener([this](const std::string& n) { scenesLoaded.push_back(n); });
        engine->scenes().loadNow("LoginSplash");
        frames(1);
    }
    void shutdown() {
        // The engine goes first because its components and its service pump use the objects
        // released after it. Resetting an empty pointer does nothing, so this also works before
        // any boot().
        engine.reset();
        realtime.reset();
        backend.reset();
        prefs.reset();
    }

    void frames(int n) {
        // Sixty frames make one second of unscaled time, so the default limit of runUntil(), 600
        // frames, is ten seconds.
        for (int i = 0; i < n; ++i) engine->frame(1.0f / 60.0f);
    }
    // Runs frames until `done` holds, at most `limit` frames; returns whether it held.
    bool runUntil(const std::function<bool()>& done, int limit = 600) {
        // The condition is tested before each frame, so one that already holds costs no frame, and
        // once more after the last.
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            frames(1);
        }
        return done();
    }
    bool inScene(const std::string& name) { return engine->scene().name() == name; }
    bool reachMenu() {
        if (!runUntil([this] { return inScene("Menu"); })) return false;
        frames(2);  // the menu's components start
        return true;
    }

    engine::GameObject* find(const std::string& name) const {
        // With duplicate names the first object in scene order wins; null means that the current
        // scene has none.
        for (auto* o : engine->scene().objects())
            if (o->name() == name) return o;
        return nullptr;
    }
    bool shown(const std::string& name) const {
        auto* o = find(name);
        return o && o->activeInHierarchy();
    }
    PlayFabManager& session() {
        // Prefers the reference kept by the GameManager and searches the current scene only when
        // that is empty; one of the two must exist.
        auto* m = GameManager::Instance().playfabManager.get();
        if (!m) m = find("PlayFabManager")->getComponent<PlayFabManager>();
        return *m;
    }
    void clickGuest() { find("GuestButton")->getComponent<engine::Button>()->click(); }
    // A scene object with a label, as a dialog field; returned as the reference the session keeps.
    engine::Ref<engine::GameObject> field(const std::string& name, const std::string& text) {
        auto& o = engine->scene().createObject(name);
        o.addComponent<engine::Text>().text = text;
        return &o;
    }
    std::string label(const std::string& name) const {
        auto* o = find(name);
        auto* t = o ? o->getComponentInChildren<engine::Text>() : nullptr;
        // A marker instead of an empty string, so that an absent object or text cannot pass for an
        // empty label.
        return t ? t->text : std::string("<missing>");
    }
    // A guest logged in and in the menu, with a matching screen and its back button in the scene.
    void guestInMenu() {
        boot();
        clickGuest();
        // On failure only this helper returns, before the matching screen is added, and matching()
        // must then not be used.
        ASSERT_TRUE(reachMenu());
        addMatchingScreen();
    }
    // Call it once the menu is reached: the objects are created in the scene that is current at
    // that time. It also points the GameManager at the canvas and the back button.
    ControlAvatars* addMatchingScreen() {
        GameManager& gm = GameManager::Instance();
        auto& canvas = engine->scene().createObject("MatchPlayersCanvas");
        auto& screen = canvas.addComponent<ControlAvatars>();
        gm.MatchPlayersCanvas = &canvas;
        gm.backButtonMatchPlayers = &engine->scene().createObject("BackButtonMatchPlayers");
        frames(1);  // the screen registers itself when it starts
        return &screen;
    }
    ControlAvatars& matching() { return *GameManager::Instance().controlAvatars; }
    std::string stored(const std::string& playerId, const std::string& key) const {
        // Taken from the shared world and not through a client, so it shows what the backend
        // really holds, whoever is logged in.
        auto record = world->record(playerId);
        auto it = record.find(key);
        return it == record.end() ? std::string("<absent>") : it->second.value;
    }
};

}  // namespace game::testing
