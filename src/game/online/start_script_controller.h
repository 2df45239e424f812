// StartScriptController: the start scene's choice between the login canvas (no login method chosen
// yet) and the splash canvas (a remembered method logs in by itself). Main thread only.
#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace engine {
class Prefs;
}

namespace game {

class StartScriptController : public engine::Component {
public:
    engine::Ref<engine::GameObject> splashCanvas;
    engine::Ref<engine::GameObject> LoginCanvas;
    engine::Ref<engine::GameObject> menuCanvas;
    std::vector<engine::Ref<engine::GameObject>> go;
    engine::Ref<engine::GameObject> fbButton;
    engine::Prefs* prefs = nullptr;

    void start() override;
    void HideAllElements();
};

}  // namespace game
