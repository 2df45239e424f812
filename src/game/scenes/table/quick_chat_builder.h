// Quick chat in "GameScene": the phrase dialog with its list and button template, the two speech
// bubbles, and the ChatPanel (WinnerControllerScript) the HUD's chat button opens. Called by
// buildGameScene on the main thread while the scene is built, after the HUD.
#pragma once

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "game/scenes/table/hud_builder.h"

namespace game::scenes {

struct QuickChatParts {
    engine::GameObject& dialog;
    engine::GameObject& myBubble;
    engine::GameObject& oppoBubble;
    engine::GameObject& chatPanel;
};

QuickChatParts buildQuickChat(engine::Scene& s, const HudParts& hud);

}  // namespace game::scenes
