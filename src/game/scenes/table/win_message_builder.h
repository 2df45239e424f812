// The end-of-frame message of "GameScene" (YouWonMessage: won or lost, scaled in, then the winner
// scene is loaded by its animation's event), hidden until the frame ends. Called by buildGameScene on
// the main thread while the scene is built.
#pragma once

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "game/scenes/table/table_builder.h"

namespace game::scenes {

struct WinMessageParts {
    engine::GameObject& youWon;
};

WinMessageParts buildWinMessage(engine::Scene& s, const TableParts& table);

}  // namespace game::scenes
