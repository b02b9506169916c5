// Fitting words into a box: as they are, wrapped at spaces, or smaller, never
// below the least size; with a font whose every letter is half its height wide.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/render/text_layout.h"

namespace {

using engine::Vec2;

/// Each letter (code point) is half the font's height wide; lines are 1.25 heights apart.
class HalfWidthFont : public engine::TextMeasure {
public:
    std::optional<Vec2> lineSize(std::string_view line, int pixels) override {
        int letters = 0;
        for (unsigned char c : line) letters += (c & 0xC0) != 0x80;
        return Vec2{letters * pixels * 0.5f, static_cast<float>(pixels)};
    }
    float lineSpacing(int pixels) override { return pixels * 1.25f; }
};

class CannotMeasure : public engine::TextMeasure {
public:
    std::optional<Vec2> lineSize(std::string_view, int) override { return std::nullopt; }
    float lineSpacing(int) override { return 0; }
};

TEST(TextLayout, FitsAsItIsWrappedOrSmallerButNeverBelowTheLeast) {
    struct Case {
        const char* what;
        std::string text;
        Vec2 box;
        int pixels, minPixels;
        bool wrap;
        int wantPixels;
        std::vector<std::string> wantLines;
        bool wantFits;
    };
    const std::string nbsp = "\u00a0";
    const Case cases[] = {
        {"fits as it is", "Yes", {100, 40}, 20, 10, false, 20, {"Yes"}, true},
        // 20 letters at 20 px are 200 wide; a 150 box takes them at 15 px.
        {"one line shrinks to the width",
         "abcdefghijklmnopqrst",
         {150, 40},
         20,
         10,
         false,
         15,
         {"abcdefghijklmnopqrst"},
         true},
        {"too tall for its box shrinks too", "ab", {100, 16}, 20, 10, false, 16, {"ab"}, true},
        {"wraps where the box is tall enough",
         "aaaa bbbb cccc",
         {100, 60},
         20,
         10,
         true,
         20,
         {"aaaa bbbb", "cccc"},
         true},
        // three lines at 20 px need 20 + 2 x 25 = 70 of height
        // one line fits at 17 px (9 letters, 76.5 wide), 85% of 20: rather that than two lines
        {"a little smaller on one line rather than two", "aaaa bbbb", {80, 80}, 20, 10, true, 17, {"aaaa bbbb"}, true},
        {"three lines in a tall box", "aaaa bbbb cccc", {60, 80}, 20, 10, true, 20, {"aaaa", "bbbb", "cccc"}, true},
        // ... and in a 60 high box they fit at 17 px (17 + 2 x 21.25 = 59.5)
        {"smaller until the lines fit the height",
         "aaaa bbbb cccc",
         {60, 60},
         20,
         10,
         true,
         17,
         {"aaaa", "bbbb", "cccc"},
         true},
        {"lines come out even, no word left alone",
         "aa bb cc dd ee",
         {110, 80},
         20,
         10,
         true,
         20,
         {"aa bb cc", "dd ee"},
         true},
        {"a word wider than the box shrinks", "abcdefghij xy", {80, 80}, 20, 10, true, 16, {"abcdefghij", "xy"}, true},
        {"a no-break space holds", "aa" + nbsp + "bb cc", {60, 80}, 20, 10, true, 20, {"aa" + nbsp + "bb", "cc"}, true},
        {"a line break always breaks", "ab\ncd", {200, 80}, 20, 10, false, 20, {"ab", "cd"}, true},
        {"spaces in a row make no empty word", "aa   bb", {40, 80}, 20, 10, true, 20, {"aa", "bb"}, true},
        {"does not fit even at the least size",
         "abcdefghijklmnopqrstuvwxyz",
         {100, 40},
         20,
         12,
         false,
         12,
         {"abcdefghijklmnopqrstuvwxyz"},
         false},
        {"a least size above the size is the size", "abcdef", {10, 10}, 20, 30, false, 20, {"abcdef"}, false},
    };
    HalfWidthFont font;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const engine::TextLayout l = engine::layoutText(font, c.text, c.box, c.pixels, c.minPixels, c.wrap);
        EXPECT_EQ(l.pixels, c.wantPixels);
        EXPECT_EQ(l.lines, c.wantLines);
        EXPECT_EQ(l.fits, c.wantFits);
        if (l.fits) {
            EXPECT_LE(l.extent.x, c.box.x + 0.5f);
            EXPECT_LE(l.extent.y, c.box.y + 0.5f);
        }
    }
}

TEST(TextLayout, TheLargestSizeThatFitsIsChosen) {
    // 30 letters wrapped into a 160 x 100 box: whatever size is chosen fits, and one pixel more does not.
    HalfWidthFont font;
    const std::string text = "aaaaa bbbbb ccccc ddddd eeeee";
    const engine::TextLayout l = engine::layoutText(font, text, {160, 100}, 40, 8, true);
    ASSERT_TRUE(l.fits);
    const engine::TextLayout larger = engine::layoutText(font, text, {160, 100}, l.pixels + 1, l.pixels + 1, true);
    EXPECT_FALSE(larger.fits) << l.pixels;
}

TEST(TextLayout, AFontThatCannotMeasureLeavesTheWordsAsTheyAre) {
    CannotMeasure font;
    const engine::TextLayout l = engine::layoutText(font, "a b c", {1, 1}, 30, 10, true);
    EXPECT_EQ(l.pixels, 30);
    EXPECT_EQ(l.lines, std::vector<std::string>{"a b c"});
}

}  // namespace
