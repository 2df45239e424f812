/*
 * Checks text layout, UTF-8 decoding and the writing and reading of PNG files. layoutText() takes
 * a font, a text, a style, a rectangle and the number of screen pixels per unit, and returns
 * placed glyph quads with the line count, width and font size it arrived at. The layout tests
 * share the font from Font::ui() and are skipped if it can't be opened.
 */
#include "engine/render/text_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "engine/render/font.h"
#include "engine/render/png_writer.h"

using namespace engine;

namespace {

struct TextLayoutTest : ::testing::Test {
    Font& font = Font::ui();
    void SetUp() override {
        std::string error;
        // A skip in SetUp() also keeps the test body from running, so a machine without the font
        // reports the reason and not a failure.
        if (!font.open(error)) GTEST_SKIP() << error;
    }
    static float maxX(const TextLayout& l) {
        // Starts far to the left of real quads, so a layout without quads gives -1e9 and meets an
        // upper bound.
        float m = -1e9f;
        for (auto& q : l.quads) m = std::max(m, q.x1);
        return m;
    }
};

TEST_F(TextLayoutTest, LongTextWrapsAtWordsWithinTheWidth) {
    TextStyle st;
    st.fontSize = 20;
    st.hAlign = 0;
    auto one = layoutText(font, "Call the pocket", st, 0, 0, 1000, 100, 1);
    EXPECT_EQ(one.lines, 1);
    auto wrapped = layoutText(font, "Call the pocket for the eight ball", st, 0, 0, 120, 200, 1);
    EXPECT_GE(wrapped.lines, 3);
    EXPECT_LE(maxX(wrapped), 121.0f);
    // With wrapping off, the text that needed three or more lines stays on one and may run past
    // the 120 units.
    st.wrap = false;
    auto unwrapped = layoutText(font, "Call the pocket for the eight ball", st, 0, 0, 120, 200, 1);
    EXPECT_EQ(unwrapped.lines, 1);
}

TEST_F(TextLayoutTest, AlignmentPlacesTheLineInTheRectangle) {
    TextStyle st;
    st.fontSize = 20;
    st.hAlign = 2;  // right
    auto right = layoutText(font, "Player 2", st, 0, 0, 400, 40, 1);
    EXPECT_NEAR(maxX(right), 400, 4);
    st.hAlign = 0;
    auto left = layoutText(font, "Player 2", st, 0, 0, 400, 40, 1);
    EXPECT_LT(left.quads.front().x0, 4);
}

TEST_F(TextLayoutTest, GlyphsAreRasterisedAtScreenPixelsButPlacedInLocalUnits) {
    TextStyle st;
    st.fontSize = 20;
    auto l1 = layoutText(font, "60 FPS", st, 0, 0, 200, 40, 1);
    auto l2 = layoutText(font, "60 FPS", st, 0, 0, 200, 40, 2);  // a screen with 2 pixels per unit
    ASSERT_FALSE(l1.quads.empty());
    ASSERT_EQ(l1.quads.size(), l2.quads.size());
    // Different atlases show that the glyphs were rasterised separately for each scale. The width
    // is in units, so it stays nearly equal and does not double.
    EXPECT_NE(l1.atlas, l2.atlas);
    EXPECT_NEAR(l1.width, l2.width, 2.0f);
}

TEST_F(TextLayoutTest, BestFitShrinksUntilTheTextFits) {
    TextStyle st;
    // With bestFit the 40 is where the search starts, and l.fontSize reports the size that was
    // finally used.
    st.fontSize = 40;
    st.bestFit = true;
    auto l = layoutText(font, "Opponent disconnected", st, 0, 0, 200, 50, 1);
    EXPECT_LT(l.fontSize, 40);
    EXPECT_LE(maxX(l), 201);
}

TEST(Utf8, MalformedBytesBecomeReplacementCharacters) {
    // C3 A9 decodes as (0x03 << 6) | 0x29 = 0xE9. In the next two cases a lead byte without its
    // continuation, and FF, which can't start a sequence, each give one U+FFFD, and the '!' after
    // FF is kept.
    EXPECT_EQ(decodeUtf8("a\xC3\xA9z"), (std::u32string{U'a', 0xE9, U'z'}));
    EXPECT_EQ(decodeUtf8("a\xC3"), (std::u32string{U'a', 0xFFFD}));
    EXPECT_EQ(decodeUtf8("\xFF!"), (std::u32string{0xFFFD, U'!'}));
    EXPECT_EQ(decodeUtf8("\xE2\x82\xAC"), (std::u32string{0x20AC}));
}

TEST(Png, WrittenPictureReadsBackTheSame) {
    auto dir = std::filesystem::temp_directory_path() / "brimvale_png_test";
    std::filesystem::create_directories(dir);
    Texture t(5, 3);
    t.setPixel(0, 0, {1, 0, 0, 1});
    // Opposite corners of a picture with unequal sides reveal swapped rows or columns, red against
    // blue reveals swapped channels, and 0.5 tests partial alpha. The whole buffer is compared, so
    // untouched pixels count too.
    t.setPixel(4, 2, {0, 0, 1, 0.5f});
    std::string error;
    ASSERT_TRUE(writePng(dir / "t.png", t, error)) << error;
    auto back = readPng(dir / "t.png", error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->rgba, t.rgba);
    // A missing directory makes the write fail; writePng() does not create it.
    EXPECT_FALSE(writePng(dir / "missing" / "t.png", t, error));
    EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
    std::filesystem::remove_all(dir);
}

}  // namespace
