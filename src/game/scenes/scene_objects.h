// The small helpers scene builders make their objects with: a positioned object, a sprite, a sound, a
// fading clip, and the HUD's rect-transform objects, texts and pictures. Used by every builder under
// src/game/scenes/; main thread, while a scene is being built (never from a component's callback).
#pragma once

#include <string>

#include "engine/animation/animation_clip.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/math/vector.h"
#include "engine/render/sprite.h"

namespace engine {
class Button;
class Image;
class SpriteRenderer;
class Text;
}  // namespace engine

namespace game::scenes {

// A picture of the game's art by name (null when there is none of that name).
engine::SpriteRef art(const std::string& name);

engine::GameObject& make(engine::Scene& s, const std::string& name, engine::Vec3 pos,
                         engine::GameObject* parent = nullptr);
engine::SpriteRenderer& sprite(engine::GameObject& o, const std::string& picture, engine::Vec2 size,
                               const std::string& layer, engine::Color color = {1, 1, 1, 1});
void sound(engine::GameObject& o, const std::string& clip);
// Shows (popping it up in 0.2 s) or hides the child "Panel" of the animator's object: a dialog or menu
// whose component stays on an always-active holder while its panel is hidden and catches no touches.
engine::AnimationClip panelClip(const std::string& name, bool show);
// A clip fading the object's alpha from `from` to `to` over `length` seconds.
engine::AnimationClip alphaClip(const std::string& name, float from, float to, float length);

// A HUD object under `parent`, laid out at `anchor` (both anchors) with `pos`, `size` and `pivot`.
engine::GameObject& ui(engine::Scene& s, const std::string& name, engine::GameObject& parent,
                       engine::Vec2 anchor, engine::Vec2 pos, engine::Vec2 size,
                       engine::Vec2 pivot = {0.5f, 0.5f});
engine::Text& text(engine::GameObject& o, const std::string& t, float size);
// Pictures of the HUD itself catch no touch unless asked: the pocket buttons and the table lie under
// them. A picture with a border is drawn sliced.
engine::Image& picture(engine::GameObject& o, const std::string& name, bool catchesTouch = false);
// A button of the menus: a picture that catches touches, with a bold centred label as its child "Label".
engine::Button& labelButton(engine::Scene& s, const std::string& name, engine::GameObject& parent,
                            engine::Vec2 anchor, engine::Vec2 pos, engine::Vec2 size,
                            const std::string& picture, const std::string& label, float fontSize);
// A full-canvas picture in one colour (a backdrop or a dimming layer); it catches touches when asked.
engine::Image& fill(engine::Scene& s, const std::string& name, engine::GameObject& parent,
                    engine::Color color, bool catchesTouch = false);

}  // namespace game::scenes
