/*
 * Checks the HUD's text path: a speed in metres per second is formatted into a caller's buffer,
 * and a string becomes textured quads appended to an overlay batch. The layout tests bake the real
 * font first, since widths and atlas coordinates come from it.
 */
#include "app/hud_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

TEST(HudText, SpeedReadsWholeKilometresPerHour) {
    struct Case {
        float metresPerSecond;
        const char* text;
    } cases[] = {
        {0, "0 km/h"},
        {10, "36 km/h"},         // one world unit is one metre
        {0.13f, "0 km/h"},       // rounds to the nearest
        {0.14f, "1 km/h"},
        {27.7778f, "100 km/h"},
        {-3, "0 km/h"},          // never a minus sign
        {std::numeric_limits<float>::quiet_NaN(), "0 km/h"},
        {std::numeric_limits<float>::infinity(), "99999 km/h"},
    };
    // The factor is 3.6: 0.13 gives 0.468 and reads 0, while 0.14 gives 0.504 and reads 1.
    for (const Case& c : cases) {
        char text[32];
        formatSpeed(c.metresPerSecond, text, sizeof text);
        EXPECT_STREQ(text, c.text) << c.metresPerSecond;
    }
}

class HudTextWithFont : public ::testing::Test {
  protected:
    // A fatal failure here makes gtest skip the test body, so no test measures text with an
    // unloaded font.
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(font.load(kHudFontPath, error)) << error << " (install fonts-dejavu-core)";
    }
    HudFont font;
};

TEST_F(HudTextWithFont, EachVisibleCharacterIsOneQuadOnWholePixelsFromTheAtlas) {
    OverlayBatch batch;
    const float end = addText(batch, font, TextSize::Small, 10.4f, 50, "42 km/h",
                              OverlayColor{255, 255, 255, 255});
    EXPECT_EQ(batch.size(), 6u * 6u);  // the space draws nothing
    // The returned end keeps the fraction of the 10.4 start, although the vertices are rounded to
    // whole pixels.
    EXPECT_FLOAT_EQ(end, 10.4f + textWidth(font, TextSize::Small, "42 km/h"));
    for (std::size_t i = 0; i < batch.size(); ++i) {
        const OverlayVertex& v = batch[i];
        EXPECT_EQ(v.x, std::round(v.x));
        EXPECT_EQ(v.y, std::round(v.y));
        EXPECT_GE(v.u, 0);
        EXPECT_LE(v.u, HudFont::kAtlasWidth);
        EXPECT_LE(v.v, HudFont::kAtlasHeight);
        // Letters sit on the baseline: nothing much below it (only descenders).
        EXPECT_LT(v.y, 50 + 6);
    }
}

TEST_F(HudTextWithFont, LargeTextIsTallerAndWiderAndNonAsciiShowsAsAQuestionMark) {
    EXPECT_GT(font.capHeight(TextSize::Large), 1.8f * font.capHeight(TextSize::Small));
    EXPECT_GT(textWidth(font, TextSize::Large, "100"), 1.8f * textWidth(font, TextSize::Small, "100"));
    // The string is one accented letter in UTF-8, two bytes long, and each byte becomes its own
    // question mark.
    EXPECT_EQ(textWidth(font, TextSize::Small, "\xC3\xA9"), 2 * textWidth(font, TextSize::Small, "?"));
}

TEST_F(HudTextWithFont, AFullBatchLeavesCharactersOutInsteadOfOverflowing) {
    OverlayBatch batch;
    // At six vertices a letter, this text asks for six times what the batch holds.
    const std::string longText(OverlayBatch::kCapacity, 'W');
    addText(batch, font, TextSize::Small, 0, 20, longText.c_str(), OverlayColor{0, 0, 0, 255});
    EXPECT_EQ(batch.size(), OverlayBatch::kCapacity);
}
