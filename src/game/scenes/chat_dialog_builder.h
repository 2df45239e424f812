// The quick-chat parts shared by "GameScene" and "WinnerScene": the phrase dialog (opened with
// "showMessagesDialog", closed with "hideMessageDialog") with its list and phrase-button template,
// and a speech bubble whose text is its first child. Main thread, while a scene is built.
#pragma once

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/math/vector.h"

namespace game::scenes {

struct ChatDialogParts {
    engine::GameObject& dialog;
    engine::GameObject& list;
    engine::GameObject& phraseTemplate;
};

// The dialog waits off the canvas's right edge, so that it catches no touch until shown.
ChatDialogParts buildChatDialog(engine::Scene& s, engine::GameObject& canvas);
// A hidden bubble under `canvas` at `anchor` + `pos`.
engine::GameObject& speechBubble(engine::Scene& s, const std::string& name, engine::GameObject& canvas,
                                 engine::Vec2 anchor, engine::Vec2 pos);

}  // namespace game::scenes
