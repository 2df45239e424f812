#include "engine/ui/input_field.h"

#include <cctype>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/ui/text.h"

namespace engine {

std::size_t utf8Length(const std::string& s) {
    std::size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

void utf8PopBack(std::string& s) {
    while (!s.empty()) {
        unsigned char c = static_cast<unsigned char>(s.back());
        s.pop_back();
        if ((c & 0xC0) != 0x80) break;
    }
}

std::string utf8Prefix(const std::string& s, std::size_t n) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        if ((c & 0xC0) != 0x80) {
            if (count == n) return s.substr(0, i);
            ++count;
        }
    }
    return s;
}

void InputField::setText(const std::string& t) {
    std::string next = characterLimit > 0 ? utf8Prefix(t, static_cast<std::size_t>(characterLimit)) : t;
    if (next == text_) return;
    text_ = std::move(next);
    changed();
}

void InputField::changed() {
    auto handlers = onValueChanged_;
    for (auto& fn : handlers)
        if (fn) fn(text_);
}

void InputField::removeAllListeners() {
    onValueChanged_.clear();
    onEndEdit_.clear();
}

void InputField::activateInputField() {
    if (!interactable) return;
    focused_ = true;
    Engine* e = scene().engine();
    // Text typed in the frame of the tap belongs to whatever was focused before.
    focusFrame_ = e ? e->time().frameCount : 0;
}

void InputField::deactivateInputField() {
    if (!focused_) return;
    focused_ = false;
    auto handlers = onEndEdit_;
    for (auto& fn : handlers)
        if (fn) fn(text_);
}

void InputField::typeText(const std::string& utf8) {
    std::string accepted;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x20 || c == 0x7F) continue;  // control characters never enter the text
        if (contentType == ContentType::IntegerNumber && !(std::isdigit(c) || (c == '-' && text_.empty())))
            continue;
        accepted.push_back(utf8[i]);
    }
    if (accepted.empty()) return;
    setText(text_ + accepted);
}

void InputField::pressBackspace() {
    if (text_.empty()) return;
    utf8PopBack(text_);
    changed();
}

bool InputField::onUiPointerDown(const UiPointerEvent&) {
    activateInputField();
    return true;
}

void InputField::update() {
    if (!focused_) return;
    Engine* e = scene().engine();
    if (!e || e->time().frameCount == focusFrame_) return;
    Input& in = e->input();
    if (!in.textThisFrame().empty()) typeText(in.textThisFrame());
    if (in.keyDown(Key::Backspace)) pressBackspace();
    if (in.keyDown(Key::Enter)) deactivateInputField();
}

std::string InputField::displayText() const {
    if (contentType == ContentType::Password) return std::string(utf8Length(text_), '*');
    return text_;
}

void InputField::lateUpdate() {
    if (Text* t = textComponent.get()) {
        std::string shown = displayText();
        if (focused_) {
            Engine* e = scene().engine();
            double now = e ? e->time().realtimeSinceStartup : 0.0;
            if (static_cast<long long>(now * 2.0) % 2 == 0) shown += "|";
        }
        t->text = shown;
    }
    if (Text* p = placeholder.get()) p->gameObject().setActive(text_.empty() && !focused_);
}

void InputField::onDisable() {
    // A field that is being destroyed (its scene unloading, say) ends silently: the edit's handlers
    // may belong to objects that are already gone.
    if (gameObject().isDestroyed()) {
        focused_ = false;
        return;
    }
    deactivateInputField();
}

}  // namespace engine
