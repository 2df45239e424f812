/*
 * Makes the small UI pieces from which the login canvas and the dialogs are composed. Each helper
 * creates an object under the given parent, sets its rectangle and adds the components that draw
 * it or take input. The button, the input and the note build on loginLabel for their text, so a
 * change there reaches all of them.
 */
#include "game/scenes/login_splash/login_widgets.h"

#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace game::scenes {

using engine::GameObject;
using engine::Vec2;

// Without a parent the canvas becomes a root object of the scene, which it has to be in order to
// be drawn as a canvas.
GameObject& loginCanvasObject(engine::Scene& s, const std::string& name, GameObject* parent) {
    GameObject& c = s.createObject(name, parent);
    c.addComponent<engine::RectTransform>().stretch();
    c.addComponent<engine::Canvas>();
    return c;
}

GameObject& dialogPanel(engine::Scene& s, GameObject& parent, Vec2 size) {
    GameObject& o = s.createObject("Panel", &parent);
    o.addComponent<engine::RectTransform>().set({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, size);
    o.addComponent<engine::Image>().color = {0.08f, 0.18f, 0.13f, 0.96f};
    return o;
}

// Returns the text component, not its object, so that callers can recolour it; they reach the
// object through gameObject().
engine::Text& loginLabel(engine::Scene& s, GameObject& parent, const std::string& name,
                         const std::string& text, Vec2 position, Vec2 size, float fontSize) {
    GameObject& o = s.createObject(name, &parent);
    o.addComponent<engine::RectTransform>().set({0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
    auto& t = o.addComponent<engine::Text>();
    t.text = text;
    t.fontSize = fontSize;
    return t;
}

engine::Button& loginButton(engine::Scene& s, GameObject& parent, const std::string& name,
                            const std::string& text, Vec2 position, Vec2 size) {
    GameObject& o = s.createObject(name, &parent);
    o.addComponent<engine::RectTransform>().set({0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
    o.addComponent<engine::Image>().color = {0.16f, 0.42f, 0.27f, 1.0f};
    auto& b = o.addComponent<engine::Button>();
    // The label is a child as large as the button itself, so a button of another size needs no
    // separate text size.
    loginLabel(s, o, "Text", text, {0, 0}, size, 30);
    return b;
}

// An input is a background with two labels on the same spot, one for the typed text and one for
// the hint. Both are 500 by 60 inside a field of 520 by 64, which leaves a margin of 10 at the
// sides and 2 above and below.
GameObject& loginInput(engine::Scene& s, GameObject& parent, const std::string& name,
                       const std::string& placeholder, Vec2 position, engine::InputField::ContentType type) {
    const Vec2 size{520, 64};
    GameObject& o = s.createObject(name, &parent);
    o.addComponent<engine::RectTransform>().set({0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
    o.addComponent<engine::Image>().color = {0.95f, 0.95f, 0.92f, 1.0f};
    auto& field = o.addComponent<engine::InputField>();
    field.contentType = type;
    // One limit for all inputs made here, whatever their content type.
    field.characterLimit = 100;
    auto& shown = loginLabel(s, o, "Text", "", {0, 0}, {500, 60}, 28);
    shown.color = {0.1f, 0.1f, 0.1f, 1.0f};
    auto& hint = loginLabel(s, o, "Placeholder", placeholder, {0, 0}, {500, 60}, 28);
    hint.color = {0.45f, 0.45f, 0.45f, 1.0f};
    // The field has to be told which label is which; the names "Text" and "Placeholder" do not
    // connect them here.
    field.textComponent = &shown;
    field.placeholder = &hint;
    return o;
}

GameObject& dialogNote(engine::Scene& s, GameObject& parent, const std::string& name, const std::string& text,
                       Vec2 position) {
    auto& note = loginLabel(s, parent, name, text, position, {640, 48}, 26);
    note.color = {1.0f, 0.78f, 0.35f, 1.0f};
    // The whole object is switched off, not just the text component, so showing the note means
    // activating the returned object.
    note.gameObject().setActive(false);
    return note.gameObject();
}

}  // namespace game::scenes
