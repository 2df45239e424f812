/*
 * Wraps the steps of making an object and adding components to it, so that a scene builder can do
 * each in one call. labelButton combines ui, picture and text, while fill makes its own stretched
 * rect. Except for sound, the component helpers return what they added, so that callers can set
 * what the parameters leave out, such as bold or sortingOrder.
 */
#include "game/scenes/scene_objects.h"

#include "engine/audio/audio_source.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace game::scenes {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

engine::SpriteRef art(const std::string& name) {
    return engine::SpriteRegistry::global().get(name);
}

GameObject& make(engine::Scene& s, const std::string& name, Vec3 pos, GameObject* parent) {
    GameObject& o = s.createObject(name, parent);
    o.transform().setPosition(pos);
    return o;
}

engine::SpriteRenderer& sprite(GameObject& o, const std::string& picture, Vec2 size, const std::string& layer,
                               Color color) {
    auto& r = o.addComponent<engine::SpriteRenderer>();
    r.sprite = art(picture);
    r.drawSize = size;
    r.sortingLayerName = layer;
    r.color = color;
    return r;
}

// Each call adds another source, so an object with several sounds has one source per clip, in the
// order of the calls.
void sound(GameObject& o, const std::string& clip) {
    auto& a = o.addComponent<engine::AudioSource>();
    a.clip = engine::AudioClipRegistry::global().get(clip);
}

engine::AnimationClip panelClip(const std::string& name, bool show) {
    engine::AnimationClip c(name);
    c.track("Panel", engine::AnimProperty::Active).key(0, show ? 1.0f : 0.0f);
    // Only the showing clip sets the scale, starting from 0.6 each time it plays, so the hiding
    // clip need not reset it.
    if (show)
        c.track("Panel", engine::AnimProperty::Scale)
            .key(0, engine::Vec3{0.6f, 0.6f, 1})
            .key(0.2f, engine::Vec3{1, 1, 1});
    return c;
}

engine::AnimationClip alphaClip(const std::string& name, float from, float to, float length) {
    engine::AnimationClip c(name);
    c.track("", engine::AnimProperty::Alpha).key(0, from).key(length, to);
    return c;
}

GameObject& ui(engine::Scene& s, const std::string& name, GameObject& parent, Vec2 anchor, Vec2 pos,
               Vec2 size, Vec2 pivot) {
    GameObject& o = s.createObject(name, &parent);
    // The anchor is passed for both corners, so the size stays fixed when the parent's changes.
    // `pos` counts from that point: anchor {1, 1} with {-230, -44} is 230 left of and 44 below the
    // parent's top right corner.
    o.addComponent<engine::RectTransform>().set(anchor, anchor, pos, size, pivot);
    return o;
}

engine::Text& text(GameObject& o, const std::string& t, float size) {
    auto& tx = o.addComponent<engine::Text>();
    tx.text = t;
    tx.fontSize = size;
    return tx;
}

engine::Image& picture(GameObject& o, const std::string& name, bool catchesTouch) {
    auto& img = o.addComponent<engine::Image>();
    img.raycastTarget = catchesTouch;
    img.sprite = art(name);
    // art may return null, so the sprite is tested before its border is read; without a sprite the
    // image keeps its default type.
    if (img.sprite && img.sprite->border.any()) img.type = engine::Image::Type::Sliced;
    return img;
}

engine::Button& labelButton(engine::Scene& s, const std::string& name, GameObject& parent, Vec2 anchor,
                            Vec2 pos, Vec2 size, const std::string& pictureName, const std::string& label,
                            float fontSize) {
    GameObject& o = ui(s, name, parent, anchor, pos, size);
    picture(o, pictureName, true);
    auto& b = o.addComponent<engine::Button>();
    // The caption's box is 8 smaller each way: a 180 by 54 button gets 172 by 46, a margin of 4
    // per side.
    text(ui(s, "Label", o, {0.5f, 0.5f}, {0, 0}, {size.x - 8, size.y - 8}), label, fontSize).bold = true;
    return b;
}

engine::Image& fill(engine::Scene& s, const std::string& name, GameObject& parent, Color color,
                    bool catchesTouch) {
    GameObject& o = s.createObject(name, &parent);
    o.addComponent<engine::RectTransform>().stretch();
    engine::Image& img = picture(o, "white", catchesTouch);
    img.color = color;
    return img;
}

}  // namespace game::scenes
