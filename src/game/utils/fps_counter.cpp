#include "game/utils/fps_counter.h"

#include <cmath>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/ui/text.h"

namespace game {

void FpsCounter::update() {
    engine::Engine* e = scene().engine();
    if (!e) return;
    elapsed_ += e->time().unscaledDeltaTime;
    ++frames_;
    if (elapsed_ < interval) return;
    fps_ = static_cast<float>(frames_) / elapsed_;
    elapsed_ = 0;
    frames_ = 0;
    if (auto* t = getComponent<engine::Text>())
        t->text = std::to_string(static_cast<int>(std::lround(fps_))) + " FPS";
}

}  // namespace game
