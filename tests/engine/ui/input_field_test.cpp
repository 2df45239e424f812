/*
 * Checks a text field as a user works it: tap to focus, type, press keys, leave. The fixture
 * builds the field with two Text children, one for the content and one for the placeholder, and
 * logs the calls for value changes and ended edits. Text and keys wait in the input queue until a
 * frame is run, so type() and key() each queue one event and run one frame.
 */
#include "engine/ui/input_field.h"

#include <gtest/gtest.h>

#include "engine/ui/text.h"
#include "ui_fixture.h"

using namespace engine;

namespace {

struct InputFieldTest : engine::testing::UiFixture {
    InputField* field = nullptr;
    Text* shown = nullptr;
    Text* hint = nullptr;
    // changes gets the full text after each change, and ends gets the text with which an edit
    // finished.
    std::vector<std::string> changes, ends;

    InputFieldTest() {
        // Centred on a 1280 x 720 canvas, the field spans 490..790 by 335..385, so a tap at (640,
        // 360) hits it and one at (100, 100) misses.
        GameObject& o = element("field", {0, 0}, {300, 50});
        field = &o.addComponent<InputField>();
        GameObject& t = engine.scene().createObject("Text", &o);
        t.addComponent<RectTransform>().stretch();
        shown = &t.addComponent<Text>();
        GameObject& p = engine.scene().createObject("Placeholder", &o);
        p.addComponent<RectTransform>().stretch();
        hint = &p.addComponent<Text>();
        hint->text = "Enter name";
        field->textComponent = shown;
        field->placeholder = hint;
        field->addOnValueChanged([this](const std::string& s) { changes.push_back(s); });
        field->addOnEndEdit([this](const std::string& s) { ends.push_back(s); });
    }
    void type(const std::string& s) {
        engine.input().queueText(s);
        frame();
    }
    void key(Key k) {
        engine.input().queueKey(k);
        frame();
    }
};

TEST_F(InputFieldTest, TapFocusesAndTypedTextArrives) {
    type("ignored");  // not focused yet
    EXPECT_EQ(field->text(), "");
    tap({640, 360});
    EXPECT_TRUE(field->isFocused());
    type("Ann");
    type("a");
    EXPECT_EQ(field->text(), "Anna");
    // Text queued in one piece gives one call, not one per character, and the call carries the
    // whole content and not just the new part.
    EXPECT_EQ(changes, (std::vector<std::string>{"Ann", "Anna"}));
    key(Key::Backspace);
    EXPECT_EQ(field->text(), "Ann");
}

TEST_F(InputFieldTest, EnterEndsTheEditOnce) {
    tap({640, 360});
    type("bob");
    // The first Enter also takes the focus away, so the second finds no edit to end and must not
    // report "bob" again.
    key(Key::Enter);
    EXPECT_FALSE(field->isFocused());
    key(Key::Enter);
    EXPECT_EQ(ends, (std::vector<std::string>{"bob"}));
}

TEST_F(InputFieldTest, TapElsewhereEndsTheEdit) {
    tap({640, 360});
    type("x");
    tap({100, 100});
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ends, (std::vector<std::string>{"x"}));
}

TEST_F(InputFieldTest, CharacterLimitCountsCharactersNotBytes) {
    field->characterLimit = 3;
    tap({640, 360});
    type("\xC3\xA9t\xC3\xA9s");  // "étés": four characters, six bytes
    // The three characters that are kept take five bytes. A limit of three bytes would have
    // stopped after "ét".
    EXPECT_EQ(field->text(), "\xC3\xA9t\xC3\xA9");
    // Removes both bytes of the last é; taking just one would leave a broken UTF-8 sequence.
    key(Key::Backspace);
    EXPECT_EQ(field->text(), "\xC3\xA9t");
}

TEST_F(InputFieldTest, ControlCharactersAreDropped) {
    tap({640, 360});
    // Tab and 0x01 are dropped one by one, and the printable characters around them are kept.
    type("a\tb\x01");
    EXPECT_EQ(field->text(), "ab");
}

TEST_F(InputFieldTest, HidingTheFieldEndsTheEditButDestroyingItIsSilent) {
    tap({640, 360});
    type("a");
    field->gameObject().setActive(false);
    EXPECT_EQ(ends, (std::vector<std::string>{"a"}));
    field->gameObject().setActive(true);
    tap({640, 360});
    // The field has the focus again and still holds "a", so a second "a" in ends would show that
    // destruction had reported an end. From here on field points to a destroyed component and must
    // not be used.
    engine.scene().destroy(field->gameObject());
    frame();
    EXPECT_EQ(ends, (std::vector<std::string>{"a"}));
}

TEST_F(InputFieldTest, PasswordIsMaskedAndPlaceholderShowsWhileEmpty) {
    frame();
    EXPECT_TRUE(hint->gameObject().activeSelf());
    field->contentType = InputField::ContentType::Password;
    field->setText("secret");
    frame();
    EXPECT_FALSE(hint->gameObject().activeSelf());
    // One asterisk for each of the six characters. Only the Text child is masked; text() keeps
    // returning the real content.
    EXPECT_EQ(shown->text, "******");
    EXPECT_EQ(field->text(), "secret");
}

}  // namespace
