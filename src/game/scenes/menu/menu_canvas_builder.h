// The main menu's canvas of "Menu": the backdrop, the title, the player's panel (avatar, name, coins,
// the nickname button), the account switch, the play buttons (online: the table list; offline: two
// players on this device; practice against the computer), and the invite and rewarded-video buttons.
// Called by buildMenuScene on the main thread while the scene is built.
#pragma once

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/ui/button.h"

namespace game::scenes {

struct MenuCanvasParts {
    engine::GameObject& root;  // the backdrop canvas, under every other canvas of the scene
    engine::GameObject& menuCanvas;
    engine::GameObject& title;
    engine::GameObject& playerName;
    engine::GameObject& playerAvatar;
    engine::GameObject& coinsText;
    engine::Button& playOnline;
    engine::Button& playOffline;
    engine::Button& practice;
    engine::Button& changeName;
    engine::Button& switchUser;
    engine::Button& video;
    engine::GameObject& videoRewardText;
    engine::Button& invite;
    engine::GameObject& inviteText;  // the invite button's label, for InviteRewardTextScript
};

MenuCanvasParts buildMenuCanvas(engine::Scene& s);

}  // namespace game::scenes
