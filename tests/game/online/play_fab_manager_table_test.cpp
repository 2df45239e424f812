// The opponent leaving while the table runs: the remaining player wins by disconnection.
#include <filesystem>

#include "engine/prefs/prefs.h"
#include "engine/ui/text.h"
#include "game/match/game_controller_script.h"
#include "game/match/table_fixture.h"
#include "game/online/play_fab_manager.h"
#include "game/table/cue_controller.h"
#include "platform/fakes/fake_backend.h"
#include "platform/fakes/fake_realtime_service.h"

namespace game::testing {
namespace {

struct OnlineTable : TableFixture {
    brimvale::platform::FakeRealtimeService service;
    std::unique_ptr<brimvale::platform::FakeRealtimeClient> realtime = service.makeClient();
    brimvale::platform::FakeBackend backend;
    std::unique_ptr<engine::Prefs> prefs = std::make_unique<engine::Prefs>(
        std::filesystem::temp_directory_path() / "brimvale-online-table-unused");

    void TearDown() override {
        TableFixture::TearDown();
        realtime.reset();
    }
};

TEST_F(OnlineTable, AnOpponentLeavingDuringTheMatchMakesThisPlayerTheWinner) {
    open(false, true, 2);
    GameManager& gm = GameManager::Instance();
    gm.nameOpponent = "Bob";
    OnlineServices services;
    services.backend = &backend;
    services.realtime = realtime.get();
    services.prefs = prefs.get();
    auto& session = engine->scene().createObject("PlayFabManager").addComponent<PlayFabManager>(services);
    frames(2);
    ASSERT_TRUE(gm.cueController);

    // No message was shown in the last 6 s, so the bubble shows this one at once (the end-of-frame
    // message leads to the winner screen 2.5 s later).
    gm.gameControllerScript->messageTime = -1000.0f;
    session.onPlayerLeftRoom({2, "bob-id", "bob-id", false});
    EXPECT_TRUE(gm.opponentDisconnected);
    EXPECT_TRUE(gm.playerDisconnected);
    EXPECT_TRUE(gm.iWon);
    EXPECT_TRUE(gm.stopTimer);
    ASSERT_TRUE(gm.gameControllerScript && gm.gameControllerScript->messageBubbleText);
    // The bubble keeps the message before it on screen for a moment first; the winner screen follows
    // the end-of-frame message, so the table is looked at while it is still there.
    bool shownMessage = false, wonMessage = false;
    for (int i = 0; i < 600 && !shownMessage && gm.gameControllerScript; ++i) {
        frames(1);
        auto* hud = gm.gameControllerScript.get();
        if (!hud || !gm.cueController) break;
        shownMessage = hud->messageBubbleText->text == "Bob disconnected from room";
        wonMessage = gm.cueController->youWonMessage && gm.cueController->youWonMessage->activeSelf();
    }
    EXPECT_TRUE(shownMessage);
    EXPECT_TRUE(wonMessage);
}

}  // namespace
}  // namespace game::testing
