#include "game/scenes/table/cue_builder.h"

#include <memory>

#include "engine/render/sprite_renderer.h"
#include "game/art/game_art.h"
#include "game/art/table_art.h"
#include "game/scenes/scene_objects.h"
#include "game/table/circle_line_renderer.h"

namespace game::scenes {

using engine::GameObject;
using engine::Vec3;

namespace {

// The cue picture's tip stops this far ahead of the cue object (the cue ball's centre), so the tip
// rests just behind the ball instead of across it.
constexpr float kCueTipGap = table_art::kBallRadius + 0.04f;

}  // namespace

engine::SpriteRef tableCue(int index) {
    engine::SpriteRef cue = art(cueSpriteName(index));
    if (!cue) return cue;
    auto moved = std::make_shared<engine::Sprite>(*cue);
    moved->pivot.x = 1.0f + kCueTipGap / cue->worldSize().x;
    return moved;
}

CueParts buildCue(engine::Scene& s, GameObject& white) {
    // Cue stick: the picture lies behind the ball; PosDetector marks the aim (ball minus it).
    GameObject& cue = make(s, "Cue", white.transform().position());
    auto& cueStick = sprite(cue, "white", {}, "controls");
    cueStick.sprite = tableCue(0);
    GameObject& posDetector = make(s, "PosDetector", cue.transform().position() + Vec3{-5, 0, 0}, &cue);
    GameObject& cueMoveTo = make(s, "CueMoveTo", cue.transform().position() + Vec3{-1.2f, 0, 0}, &cue);
    // The cue-end mask covers the last 0.3 units of the butt (not the shaft, where it would show as a
    // dark patch on the cloth), so the butt's end blends into the background beyond the table.
    const float buttEnd = kCueTipGap + (cueStick.sprite ? cueStick.sprite->worldSize().x : 3.25f) - 0.15f;
    GameObject& cueHide = make(s, "CueHide", cue.transform().position() + Vec3{-buttEnd, 0, -0.01f}, &cue);
    sprite(cueHide, "white", {0.3f, 0.2f}, "controls").sortingOrder = 1;
    cueHide.addComponent<CueHideSetColor>();
    return {cue, posDetector, cueMoveTo, cueHide};
}

}  // namespace game::scenes
