/*
 * Feeds the HUD font loader input it must turn down, both as bytes handed to bake and as a path
 * handed to load, and checks that each refusal comes with a reason.
 */
#include "app/hud_font.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(HudFont, AFileThatIsNoFontIsRefusedWithAReason) {
    struct Case {
        std::vector<std::uint8_t> bytes;
        const char* what;
    } cases[] = {
        {{}, "empty"},
        {std::vector<std::uint8_t>(64, 0), "zeros"},
        {{'w', 'O', 'F', 'F', 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "a web font"},
        {{0, 1, 0, 0, 0, 0x20, 0, 0, 0, 0, 0, 0}, "a TrueType header claiming 32 tables it lacks"},
        {{0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 'c', 'm', 'a', 'p', 0, 0, 0, 0, 0, 0, 0x10, 0, 0, 0,
          0, 0x10},
         "a table listed past the end of the file"},
        {{'t', 't', 'c', 'f', 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0x10}, "a font collection"},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh font and error string, so loaded() and the reason can only come
        // from this one bake.
        HudFont font;
        std::string error;
        EXPECT_FALSE(font.bake(c.bytes, error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        EXPECT_FALSE(font.loaded()) << c.what;
    }
    HudFont missing;
    std::string error;
    EXPECT_FALSE(missing.load("/nonexistent/DejaVuSans.ttf", error));
    EXPECT_EQ(error, "cannot open it");
}
