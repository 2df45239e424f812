/*
 * Builds the message object shown at the end of a frame: a sprite, the component that holds its
 * alternative pictures, and an animator with one clip that grows it and raises an event. The
 * object belongs to the scene; the returned part only refers to it.
 */
#include "game/scenes/table/win_message_builder.h"

#include "engine/animation/animator.h"
#include "engine/render/sprite_renderer.h"
#include "game/art/game_art.h"
#include "game/core/static_strings.h"
#include "game/match/you_win_message_change_sprite.h"
#include "game/scenes/scene_objects.h"

namespace game::scenes {

using engine::GameObject;
using engine::Vec3;

WinMessageParts buildWinMessage(engine::Scene& s, const TableParts& table) {
    GameObject& youWon = make(s, "YouWonMessage", {0, table.centreY, -7.0f});
    sprite(youWon, "win_message", {4.8f, 1.5f}, "overlay");
    auto& result = youWon.addComponent<YouWinMessageChangeSprite>();
    result.other = art("lose_message");
    // On a shared device "won" and "lost" would speak for one side only: the message names the winner.
    result.offlineWinners = {
        winnerBanner("player1_wins_message", StaticStrings::offlineModePlayer1Name + " wins"),
        winnerBanner("player2_wins_message", StaticStrings::offlineModePlayer2Name + " wins")};
    {
        auto& a = youWon.addComponent<engine::Animator>();
        engine::AnimationClip c("YouWinMessageAnimation");
        // Full size is reached at 0.5 seconds, and the equal key at 2.5 holds it there for two
        // more seconds.
        c.track("", engine::AnimProperty::Scale)
            .key(0, Vec3{0.2f, 0.2f, 1})
            .key(0.5f, Vec3{1, 1, 1})
            .key(2.5f, Vec3{1, 1, 1});
        c.event("loadWinnerScene");
        a.addClip(std::move(c));
    }
    youWon.setActive(false);
    return {youWon};
}

}  // namespace game::scenes
