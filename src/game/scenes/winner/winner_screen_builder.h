// The winner screen's canvas of "WinnerScene": both players' panels (avatar, name, the winner's
// "WinnerOpponentAnimation"), the prize, the speech bubbles above the panels, the rematch, menu, share
// and chat buttons and the phrase dialog. Called by buildWinnerScene on the main thread while the scene
// is built.
#pragma once

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "game/scenes/chat_dialog_builder.h"

namespace game::scenes {

struct PlayerPanelParts {
    engine::GameObject& panel;
    engine::GameObject& avatar;
    engine::GameObject& name;
};

struct WinnerScreenParts {
    engine::GameObject& canvas;
    PlayerPanelParts my;
    PlayerPanelParts opponent;
    engine::GameObject& prizeText;
    engine::GameObject& myBubble;
    engine::GameObject& oppoBubble;
    engine::Button& rematch;
    engine::Button& menu;
    engine::Button& share;
    engine::GameObject& shareReward;
    engine::Button& chat;
    ChatDialogParts chatDialog;
};

WinnerScreenParts buildWinnerScreen(engine::Scene& s);

}  // namespace game::scenes
