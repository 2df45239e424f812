// The menu, the table list, the matching screen (mid-reel and at the versus moment) and the winner
// screen (with the opponent's rematch request) drawn in a real window and written as PNGs. With
// BRIMVALE_SHOTS_DIR set the pictures are kept there to be looked at; otherwise they go to a
// temporary folder that is removed. Each picture must show more than a flat fill.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/backend/sdl/sdl_backend.h"
#include "engine/core/engine.h"
#include "engine/core/physics_runner.h"
#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_pointer_router.h"
#include "game/art/game_art.h"
#include "game/core/game_manager.h"
#include "game/core/number_text.h"
#include "game/match/match_room.h"
#include "game/menu/facebook_friends_menu.h"
#include "game/menu/iap_controller.h"
#include "game/menu/init_menu_script.h"
#include "game/menu/photon_chat_listener.h"
#include "game/menu/play_fab_add_friend.h"
#include "game/menu/purchase_sheet_presenter.h"
#include "game/online/control_avatars.h"
#include "game/online/match_session.h"
#include "game/scenes/game_scene.h"
#include "game/scenes/scene_objects.h"
#include "game/table/ball_physics.h"
#include "game/table/computer_player.h"
#include "game/table/cue_controller.h"
#include "x_server.h"

namespace {

using engine::GameObject;

// An opponent is always there; nothing is sent anywhere.
struct StillSession : game::MatchSession {
    // The callback is not called, so no nickname change is ever reported as done.
    void changeNickname(const std::string&, std::function<void()>) override {}
    void switchAccount() override {}
    void JoinRoomAndStartGame() override {}
    void reportMatchResult(bool) override {}
    void payEntryFee() override {}
    void claimShareReward(const std::string&) override {}
    void claimAdReward() override {}
    // One of the few overrides with an effect: the menu's coin counter is part of the pictures, so
    // its text has to be filled from the game manager. Without a counter or a text component it
    // does nothing.
    void updateCoinsTextMenu() override {
        const auto& counter = game::GameManager::Instance().coinsTextMenu;
        if (counter)
            if (auto* t = counter->getComponent<engine::Text>())
                t->text = game::formatCoins(game::GameManager::Instance().coinsCount);
    }
    void updateCoinsTextShop() override {}
    void setImReady(bool) override {}
    void clearRoomOwner() override {}
    std::size_t playerCount() const override { return 2; }
    void leaveRoom() override {}
    void challengeFriend(const std::string&, const std::string&) override {}
};

// A store that is ready at once and lists the five coin packs with their prices.
struct ReadyStore : brimvale::platform::StorePurchaseService,
                    brimvale::platform::StoreController,
                    brimvale::platform::StoreExtensions {
    std::vector<brimvale::platform::StoreProduct> listed = {
        {"pool_1000_coins", "1 000 coins", "0,99 €"},
        {"pool_5000_coins", "5 000 coins", "3,99 €"},
        {"pool_10000_coins", "10 000 coins", "6,99 €"},
        {"pool_50000_coins", "50 000 coins", "24,99 €"},
        {"pool_100000_coins", "100 000 coins", "39,99 €"}};
    void initialize(const std::vector<brimvale::platform::ProductDefinition>&,
                    brimvale::platform::StoreListener* listener) override {
        // The listener is answered inside the call itself, and the same object serves as both
        // controller and extensions, so the shop needs no polling before it can list prices.
        if (listener) listener->onInitialized(*this, *this);
    }
    void poll() override {}
    const std::vector<brimvale::platform::StoreProduct>& products() const override { return listed; }
    void initiatePurchase(const std::string&, const std::string&) override {}
    void confirmPendingPurchase(const brimvale::platform::PurchasedProduct&) override {}
};

// Opens a window, registers the scenes and offers helpers to run frames and take pictures. Members
// are destroyed in reverse order, so the room, the session and the physics, all declared before
// the engine, are still there while it shuts down.
struct ScreenShots : ::testing::Test {
    game::MatchRoom room;
    StillSession session;
    // Outlives the engine: the practice frame's scene is unloaded with the engine.
    std::unique_ptr<engine::PhysicsRunner> physics = game::BallPhysics::makeRunner();
    engine::Engine engine;
    std::unique_ptr<engine::SdlBackend> backend;
    std::filesystem::path dir;
    bool keep = false;

    void SetUp() override {
        std::string reason;
        // Without a display the test is skipped, not failed.
        if (!window_test::displayAvailable(reason)) GTEST_SKIP() << reason;
        // An empty variable counts as unset, so the pictures then go to the temporary folder.
        if (const char* d = std::getenv("BRIMVALE_SHOTS_DIR"); d != nullptr && *d != '\0') {
            dir = d;
            keep = true;
        } else {
            // The process id keeps test processes that run at the same time out of each other's
            // folders.
            dir = std::filesystem::temp_directory_path() / ("brimvale_screens_" + std::to_string(getpid()));
        }
        std::filesystem::create_directories(dir);
        backend = std::make_unique<engine::SdlBackend>(engine);
        engine::WindowConfig cfg;
        // Frames need not wait for the display's refresh, and no sound device is required.
        cfg.vsync = false;
        cfg.audio = false;
        std::string error;
        ASSERT_TRUE(backend->open(cfg, error)) << error;
        game::GameManager& gm = game::GameManager::Instance();
        // The game manager is shared by all tests in the process, so values left by an earlier one
        // are cleared before this test's own are set.
        gm.restoreDefaults();
        gm.matchRoom = &room;
        gm.nameMy = "Ada";
        gm.coinsCount = 12500;
        // The art is registered before the avatar sprite is looked up by name on the next line.
        game::registerGameArt();
        gm.avatarMy = game::scenes::art(game::avatarSpriteName(3));
        game::registerTableScenes(engine.scenes(), {}, game::ScreenServices{&session, nullptr, nullptr});
    }
    void TearDown() override {
        // The backend was built on the engine, so it goes first. The shared manager is reset next,
        // while the room it was given still exists.
        backend.reset();
        game::GameManager::Instance().restoreDefaults();
        if (!keep) {
            // With an error code remove_all does not throw, so a folder that cannot be removed
            // does not fail the test.
            std::error_code ec;
            std::filesystem::remove_all(dir, ec);
        }
    }
    // Each frame advances the game by a fixed 1/60 s however long drawing takes, so 40 frames are
    // always two thirds of a second of game time.
    void frames(int n) {
        for (int i = 0; i < n; ++i) ASSERT_TRUE(backend->runFrame(1.0f / 60.0f));
    }
    // Runs at most `limit` frames and stops as soon as done() holds, without running a frame if it
    // holds already. The final check asks once more, so a condition met on the very last frame
    // still passes.
    template <class F>
    void runUntil(F done, int limit) {
        for (int i = 0; i < limit && !done(); ++i) frames(1);
        ASSERT_TRUE(done());
    }
    // Saves the picture, then reads the pixels back and counts different colours in a sample,
    // which catches a blank or single-colour screen but does not judge the drawing.
    void shoot(const std::string& name) {
        const auto file = dir / name;
        std::string error;
        ASSERT_TRUE(backend->screenshot(file, error)) << error;
        std::vector<std::uint8_t> rgba;
        int w = 0, h = 0;
        ASSERT_TRUE(backend->renderer().readPixels(rgba, w, h));
        std::set<std::uint32_t> colours;
        // Looks at every 97th pixel and stops at 64 colours. Because 97 is prime, the samples move
        // across the columns from row to row unless the width is a multiple of it: at 1280 wide
        // they shift by 19 after 13 steps. Alpha is left out of the comparison.
        for (std::size_t i = 0; i + 3 < rgba.size() && colours.size() < 64; i += 4 * 97)
            colours.insert(rgba[i] | rgba[i + 1] << 8 | rgba[i + 2] << 16);
        EXPECT_GE(colours.size(), 16u) << name << " is nearly a flat fill";
    }
    // Looked up on each call because loading a scene replaces its objects. The Menu scene must be
    // loaded, since the result is dereferenced unchecked.
    game::InitMenuScript& menu() { return *engine.scene().findObjectOfType<game::InitMenuScript>(); }
    game::ControlAvatars& reel() { return *game::GameManager::Instance().controlAvatars; }
};

TEST_F(ScreenShots, MenuAndTableList) {
    engine.scenes().loadNow("Menu");
    frames(3);
    shoot("menu.png");
    menu().showSelectTableScene(false);
    frames(3);
    shoot("tables.png");
}

TEST_F(ScreenShots, NicknameDialogPracticeLevelsAndThePracticeFrame) {
    engine.scenes().loadNow("Menu");
    frames(3);
    menu().showChangeDialog();
    // An empty name is submitted first to bring up the dialog's state for a name that is too
    // short; a longer one follows for the second picture.
    menu().inputNewName->getComponent<engine::InputField>()->setText("");
    menu().changeUserName();
    frames(3);
    shoot("menu_nickname_short.png");
    menu().inputNewName->getComponent<engine::InputField>()->setText("Zoe the Cue");
    frames(3);
    shoot("menu_nickname.png");
    // Closed so that it does not cover the practice dialog in the next picture.
    menu().changeDialog->setActive(false);
    menu().showPracticeDialog();
    frames(3);
    shoot("menu_practice_levels.png");

    // The table's balls and controls need the physics; the computer's hands reach the controls
    // through the UI router, as a finger's do.
    engine.setPhysics(physics.get());
    // Must stay alive while the computer plays, so it is declared here and not in a narrower
    // block.
    engine::UiPointerRouter router(engine);
    menu().playPractice(3);
    frames(2);
    // A stand-in for the person breaks; the picture is the computer's turn, aiming.
    auto& person = engine.scene().createObject("PersonSeat").addComponent<game::ComputerPlayer>();
    person.level = 1;
    person.offlineSide = 1;
    person.onTrouble = [](const std::string& why) { ADD_FAILURE() << "the person's stand-in: " << why; };
    const game::GameManager& gm = game::GameManager::Instance();
    // Waits until it is side 2's turn and the balls are at rest, at most 3600 frames or one minute
    // of game time. The controller is tested for null before it is asked about the balls.
    runUntil(
        [&] { return gm.offlinePlayerTurn == 2 && gm.cueController && !gm.cueController->ballsInMovement; },
        60 * 60);
    // Three quarters of a second more, so that the picture shows the aiming under way.
    frames(45);
    shoot("practice_frame.png");
}

TEST_F(ScreenShots, MatchingMidReelAndAtTheVersusMoment) {
    game::GameManager& gm = game::GameManager::Instance();
    engine.scenes().loadNow("Menu");
    frames(2);
    menu().startQuickGameTableNumer(3, 500);
    // No opponent has been set yet, so the reel is still searching when the picture is taken.
    frames(40);
    shoot("matching_reel.png");
    // The name and avatar are filled in before foundPlayer is raised, so they are ready when the
    // reel comes to its end.
    gm.nameOpponent = "Bob";
    gm.avatarOpponent = game::scenes::art(game::avatarSpriteName(7));
    // What the session manager does once the opponent's record is read.
    gm.backButtonMatchPlayers->setActive(false);
    reel().foundPlayer = true;
    // Allows up to 20 s of game time for the reel to finish.
    runUntil([&] { return reel().startedGame; }, 1200);
    frames(40);
    shoot("matching_versus.png");
    // Two and a half seconds further on, the same screen has moved from the versus moment to the
    // pot.
    frames(150);
    shoot("matching_pot.png");
}

TEST_F(ScreenShots, WinnerScreenWithTheOpponentsRematchRequest) {
    game::GameManager& gm = game::GameManager::Instance();
    // The result and the opponent are set before the scene is loaded, so they are in place when it
    // starts.
    gm.iWon = true;
    gm.payoutCoins = 2500;
    gm.nameOpponent = "Bob";
    gm.avatarOpponent = game::scenes::art(game::avatarSpriteName(7));
    engine.scenes().loadNow("WinnerScene");
    frames(2);
    // Handed straight to the room, as no network is involved. The scene has had two frames by
    // then, so its objects are there to receive the event.
    room.deliver(game::MatchEvent::RematchRequest, std::int32_t{1}, 2);
    frames(40);
    shoot("winner.png");
}

TEST_F(ScreenShots, FriendsListWithOnlineAndOfflineFriendsAndTheFilter) {
    game::GameManager& gm = game::GameManager::Instance();
    engine.scenes().loadNow("Menu");
    frames(2);
    game::FacebookFriendsMenu& friends = *gm.facebookFriendsMenu;
    // What the session manager does with a fetched list: entries first, names and statuses as they come.
    friends.addPlayFabFriends({"B1", "C2", "D3"}, {"", "", ""}, {});
    // The index follows the order of the ids passed above: 0 is B1, 1 is C2 and 2 is D3.
    friends.updateName(0, "Bob", "B1");
    friends.updateName(1, "Carol", "C2");
    friends.updateName(2, "Dora", "D3");
    // Here the status comes first and the id second, whereas updateName starts with an index;
    // swapping them is easy.
    friends.updateFriendStatus(2, "B1");
    friends.updateFriendStatus(0, "C2");
    friends.updateFriendStatus(2, "D3");
    friends.AddFacebookFriend("Erin", "E4", "");
    frames(3);
    shoot("friends.png");
    friends.filterInputField->getComponent<engine::InputField>()->setText("B");
    frames(3);
    shoot("friends_filtered.png");
    // The entries keep their places when filtered and are only switched on or off: "B" leaves Bob
    // active and hides Carol.
    EXPECT_TRUE(friends.friendsObjects[0]->activeSelf());  // "Bob"
    EXPECT_FALSE(friends.friendsObjects[1]->activeSelf());
}

TEST_F(ScreenShots, InvitationDialogs) {
    game::GameManager& gm = game::GameManager::Instance();
    engine.scenes().loadNow("Menu");
    frames(2);
    auto& dialog = *gm.invitationDialog->getComponent<game::PhotonChatListener>();
    gm.payoutCoins = 500;
    // The first argument picks the kind of dialog: 0 for an invitation received, 2 for one
    // accepted and 1 for a friend who cannot play. The same dialog object is reused for all three,
    // with a third of a second of frames before each picture.
    dialog.showInvitationDialog(0, "Bob", "B1", "A0B1");
    frames(20);
    shoot("invitation_invited.png");
    dialog.showInvitationDialog(2, "Bob", "B1", "B1A0");
    frames(20);
    shoot("invitation_accepted.png");
    dialog.showInvitationDialog(1, "Bob", "B1", "B1A0");
    frames(20);
    shoot("invitation_cant_play.png");
}

TEST_F(ScreenShots, InMatchMenuAndTheOpponentsFriendRequest) {
    game::GameManager& gm = game::GameManager::Instance();
    gm.nameOpponent = "Bob";
    gm.tableNumber = 1;
    engine.scenes().loadNow("GameScene");
    frames(30);
    engine.scene().findObjectOfType<game::PlayFabAddFriend>()->showMenu();
    frames(20);
    shoot("in_match_menu.png");
    // Hidden before the request arrives, so that the two do not overlap in the second picture.
    engine.scene().findObjectOfType<game::PlayFabAddFriend>()->hideMenu();
    room.deliver(game::MatchEvent::FriendRequest, std::int32_t{1}, 2);
    frames(20);
    shoot("friend_request.png");
}

}  // namespace

TEST_F(ScreenShots, ShopTabsAndThePurchaseSheet) {
    game::GameManager& gm = game::GameManager::Instance();
    gm.ownedCues = "'0';'2';'5'";
    gm.cueIndex = 5;
    gm.ownedChats = ";'1';'2'";
    // Outlives the engine: the controller lets go of the store when the engine destroys it.
    static ReadyStore store;
    engine.scenes().loadNow("Menu");
    frames(2);
    GameObject& iapObject = engine.scene().createObject("IAPController");
    // The controller is added while its object is inactive and gets its store before activation,
    // so it does not start without one.
    iapObject.setActive(false);
    auto& iap = iapObject.addComponent<game::IAPController>();
    iap.store = &store;
    iapObject.setActive(true);
    // Clicking the real buttons, found by object name, also checks that they lead to their tabs. A
    // renamed object would break this lookup.
    engine.scene().find("Shop")->getComponent<engine::Button>()->click();
    frames(3);
    shoot("shop_cues.png");
    engine.scene().find("Chat packsTab")->getComponent<engine::Button>()->click();
    frames(3);
    shoot("shop_chats.png");
    engine.scene().find("CoinsTab")->getComponent<engine::Button>()->click();
    frames(3);
    shoot("shop_coins.png");
    game::PurchaseSheetPresenter sheet(engine);
    // Shared with the callback, which holds its own reference, so the flag stays valid however
    // long the sheet keeps the callback.
    auto answered = std::make_shared<bool>(false);
    sheet.show(store.listed[1], [answered](bool) { *answered = true; });
    frames(3);
    shoot("purchase_sheet.png");
    // Showing the sheet must not answer by itself; an answer needs a choice, and none is made
    // here.
    EXPECT_FALSE(*answered);
}
