// The friends screen of "Menu" (backend friends with status, social friends to invite, the name filter,
// the remove-friend confirmation), the menu's friends button, and the game-invitation dialog over the
// whole menu. Called by buildMenuScene on the main thread while the scene is built.
#pragma once

#include "engine/core/game_object.h"
#include "engine/core/scene.h"

namespace game::scenes {

struct FriendsParts {
    engine::GameObject& friendsCanvas;
    engine::GameObject& invitationDialog;
};

// `menuCanvas` is the screen the friends screen replaces; `matchPlayersCanvas` the matching screen the
// invitation dialog opens once a challenge is agreed.
FriendsParts buildFriends(engine::Scene& s, engine::GameObject& root, engine::GameObject& menuCanvas,
                          engine::GameObject& matchPlayersCanvas);

}  // namespace game::scenes
