// The end-of-frame message on the table: on a shared device it names the player who won the frame,
// whichever of the two shot last and however the frame was decided; online it reads won or lost.
#include "game/match/you_win_message_change_sprite.h"

#include "engine/render/sprite_renderer.h"
#include "game/match/table_fixture.h"
#include "game/table/cue_controller.h"

namespace game {
namespace {

struct ResultMessageTest : testing::TableFixture {
    std::string shownPicture() {
        auto* r = component<engine::SpriteRenderer>("YouWonMessage");
        return r && r->sprite ? r->sprite->name : "";
    }
    // The judgement of the shot that decided the frame, as the end of a shot runs it.
    void decide(int shooter, bool shooterWon) {
        GameManager& gm = GameManager::Instance();
        gm.offlinePlayerTurn = shooter;
        (shooterWon ? gm.iWon : gm.iLost) = true;
        CueController* cue = component<CueController>("WhiteBall");
        if (gm.offlineMode)
            cue->setTurnOffline(true);
        else
            cue->checkShot();
    }
};

struct Decided {
    int shooter;
    bool shooterWon;
    const char* picture;
};

struct OfflineResultMessageTest : ResultMessageTest, ::testing::WithParamInterface<Decided> {};

TEST_P(OfflineResultMessageTest, NamesTheWinner) {
    const Decided c = GetParam();
    open(true);
    EXPECT_EQ(shownPicture(), "win_message");
    decide(c.shooter, c.shooterWon);
    EXPECT_TRUE(find("YouWonMessage")->activeSelf());
    EXPECT_EQ(shownPicture(), c.picture);
}

INSTANTIATE_TEST_SUITE_P(Frames, OfflineResultMessageTest,
                         ::testing::Values(Decided{1, true, "player1_wins_message"},
                                           Decided{1, false, "player2_wins_message"},
                                           Decided{2, true, "player2_wins_message"},
                                           Decided{2, false, "player1_wins_message"}));

TEST_F(ResultMessageTest, OnlineMessageReadsWonOrLost) {
    open(false);
    decide(1, false);
    EXPECT_EQ(shownPicture(), "lose_message");
}

}  // namespace
}  // namespace game
