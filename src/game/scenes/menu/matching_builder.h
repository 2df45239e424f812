// The matching screen of "Menu" (MatchPlayersCanvas): the player's frame, the opponent's frame with
// the avatar reel (ControlAvatars), the versus label, the two stakes and the pot, the cancel button,
// the long-wait and can't-play-now messages and the pause bubble, with their animations. The root
// holds SetMyData. Called by buildMenuScene on the main thread while the scene is built.
#pragma once

#include "engine/core/game_object.h"
#include "engine/core/scene.h"

namespace game {
class ControlAvatars;
class MatchSession;
}  // namespace game

namespace game::scenes {

struct MatchingParts {
    engine::GameObject& canvas;  // the matching canvas, also the SetMyData root
    engine::GameObject& backButton;
    ControlAvatars& reel;
};

MatchingParts buildMatching(engine::Scene& s, MatchSession* session);

}  // namespace game::scenes
