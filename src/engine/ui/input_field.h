// InputField: an editable line of text. A tap focuses it; while focused it takes the frame's typed
// text and keys (Backspace deletes, Enter or a tap elsewhere ends the edit). It writes what to show
// into its `textComponent` (masked for passwords) and shows `placeholder` while empty. onValueChanged
// runs on every change, onEndEdit when the edit ends (also when the field is deactivated, but not when
// it is destroyed). Main thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/ui_pointer_handler.h"

namespace engine {

class Text;

class InputField : public Component, public UiPointerHandler {
public:
    enum class ContentType { Standard, Password, Email, IntegerNumber };

    Ref<Text> textComponent;
    Ref<Text> placeholder;
    ContentType contentType = ContentType::Standard;
    int characterLimit = 0;  // 0: no limit; counts characters, not bytes
    bool interactable = true;

    const std::string& text() const { return text_; }
    // Sets the text (cut to the limit); calls onValueChanged when it changed.
    void setText(const std::string& t);

    void addOnValueChanged(std::function<void(const std::string&)> fn) {
        onValueChanged_.push_back(std::move(fn));
    }
    void addOnEndEdit(std::function<void(const std::string&)> fn) { onEndEdit_.push_back(std::move(fn)); }
    void removeAllListeners();

    bool isFocused() const { return focused_; }
    void activateInputField();
    // Ends the edit and calls onEndEdit (when focused).
    void deactivateInputField();

    // Typed text and keys, as the frame's input delivers them (also used by tests).
    void typeText(const std::string& utf8);
    void pressBackspace();

    bool onUiPointerDown(const UiPointerEvent& e) override;

    void update() override;
    void lateUpdate() override;
    void onDisable() override;

    // What the text component shows for the current text.
    std::string displayText() const;

private:
    void changed();
    std::string text_;
    bool focused_ = false;
    std::uint64_t focusFrame_ = 0;
    std::vector<std::function<void(const std::string&)>> onValueChanged_;
    std::vector<std::function<void(const std::string&)>> onEndEdit_;
};

// UTF-8 helpers used by text editing and layout.
std::size_t utf8Length(const std::string& s);
// Drops the last code point.
void utf8PopBack(std::string& s);
// The first `n` code points.
std::string utf8Prefix(const std::string& s, std::size_t n);

}  // namespace engine
