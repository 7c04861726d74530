/*
 * Drives a MenuModel directly, with no window or renderer. The tests press one key at a time, or
 * call select, activate and adjust to jump straight to a row, then check the page, the cursor and
 * the returned MenuOutcome. The GameSettings belong to the test and are passed into each press, so
 * a changed setting shows up there, while the outcome tells the caller what is left for it to do.
 */
#include "app/menu_model.h"

#include <gtest/gtest.h>

namespace {

// The member pointer names the one key that is down. The other keys are up only because MenuKeys
// gives its members initial values; a plain bool without one would be indeterminate here.
MenuKeys key(bool MenuKeys::* which) {
    MenuKeys k;
    k.*which = true;
    return k;
}

TEST(MenuModel, TheCursorWrapsAndReturnOpensAPageThatBackLeaves) {
    MenuModel m;
    GameSettings s;
    m.reset();
    EXPECT_EQ(m.press(key(&MenuKeys::up), s), MenuOutcome::None);
    EXPECT_EQ(m.selected(), static_cast<int>(MainRow::Quit));
    m.press(key(&MenuKeys::down), s);
    EXPECT_EQ(m.selected(), static_cast<int>(MainRow::Resume));
    EXPECT_EQ(m.press(key(&MenuKeys::activate), s), MenuOutcome::Resume);

    m.select(static_cast<int>(MainRow::Help));
    m.press(key(&MenuKeys::activate), s);
    EXPECT_EQ(m.page(), MenuPage::Help);
    // Up and down scroll a page of text, never above its top.
    m.press(key(&MenuKeys::up), s);
    EXPECT_EQ(m.scroll(), 0);
    m.press(key(&MenuKeys::down), s);
    EXPECT_EQ(m.scroll(), 1);
    // Back puts the cursor on the row that opened the page, not on the first row.
    m.press(key(&MenuKeys::back), s);
    EXPECT_EQ(m.page(), MenuPage::Main);
    EXPECT_EQ(m.selected(), static_cast<int>(MainRow::Help));
    EXPECT_EQ(m.activate(static_cast<int>(MainRow::Quit), s), MenuOutcome::Quit);
    // Walking through the menu must leave the settings untouched.
    EXPECT_EQ(s, GameSettings{});
}

TEST(MenuModel, TheTrialsPagesRoutesAreRowsTheKeysChooseAndItsLastRowGoesBack) {
    MenuModel m;
    GameSettings s;
    m.reset();
    m.setTrialCount(3);
    m.activate(static_cast<int>(MainRow::Trials), s);
    ASSERT_EQ(m.page(), MenuPage::Trials);
    // Routes take rows 0 to 2 and the back row follows them, so its index equals the trial count.
    EXPECT_EQ(m.rowCount(), 4);
    EXPECT_EQ(m.selected(), 0);
    m.press(key(&MenuKeys::down), s);
    // The outcome does not say which route was chosen; the caller reads it from selected(), here 1
    // for the second.
    EXPECT_EQ(m.press(key(&MenuKeys::activate), s), MenuOutcome::StartTrial);
    EXPECT_EQ(m.selected(), 1);
    // Up from the first route wraps to the back row, which leaves the page.
    m.select(0);
    m.press(key(&MenuKeys::up), s);
    EXPECT_EQ(m.selected(), 3);
    EXPECT_EQ(m.press(key(&MenuKeys::activate), s), MenuOutcome::None);
    EXPECT_EQ(m.page(), MenuPage::Main);
    EXPECT_EQ(m.selected(), static_cast<int>(MainRow::Trials));
    // A town without routes has only the back row.
    m.setTrialCount(0);
    m.activate(static_cast<int>(MainRow::Trials), s);
    EXPECT_EQ(m.rowCount(), 1);
    // With no routes, row 0 is the back row, so it must return None rather than start a trial.
    EXPECT_EQ(m.press(key(&MenuKeys::activate), s), MenuOutcome::None);
    EXPECT_EQ(m.page(), MenuPage::Main);
}

TEST(MenuModel, SettingsMoveByStepsAndStopAtTheirEnds) {
    const struct {
        SettingRowId row;
        int direction, presses;
        GameSettings start;
        float GameSettings::* number;  // or volume when null
        float want;
    } cases[] = {
        // Off the grid, the first step lands on it.
        {SettingRowId::Volume, -1, 1, [] { GameSettings s; s.volumePercent = 83; return s; }(),
         nullptr, 80},
        {SettingRowId::Volume, 1, 1, [] { GameSettings s; s.volumePercent = 83; return s; }(),
         nullptr, 85},
        {SettingRowId::Volume, 1, 3, GameSettings{}, nullptr, 100},
        {SettingRowId::Volume, -1, 30, GameSettings{}, nullptr, 0},
        // Many small steps do not drift: 1 down to 0.25 and back.
        {SettingRowId::RenderScale, -1, 20, GameSettings{}, &GameSettings::renderScale, 0.25f},
        {SettingRowId::RenderScale, 1, 1, GameSettings{}, &GameSettings::renderScale, 1.0f},
        {SettingRowId::MouseSensitivity, -1, 3, GameSettings{},
         &GameSettings::mouseSensitivity, 0.7f},
        {SettingRowId::MouseSensitivity, 1, 200, GameSettings{},
         &GameSettings::mouseSensitivity, 10.0f},
    };
    for (const auto& c : cases) {
        MenuModel m;
        GameSettings s = c.start;
        m.activate(static_cast<int>(MainRow::Settings), s);
        ASSERT_EQ(m.page(), MenuPage::Settings);
        m.select(static_cast<int>(c.row));
        // Some cases press more often than there are steps: render scale needs 15 steps of 0.05
        // from 1 to 0.25, and the last 5 of its 20 presses must do nothing.
        for (int i = 0; i < c.presses; ++i)
            m.press(key(c.direction > 0 ? &MenuKeys::right : &MenuKeys::left), s);
        // The volume is a whole number, which a pointer to a float member cannot name, so a null
        // pointer selects it.
        const float got = c.number ? s.*c.number : static_cast<float>(s.volumePercent);
        EXPECT_FLOAT_EQ(got, c.want) << settingRowLabel(static_cast<int>(c.row));
    }
    // Back up from 0.25 to exactly 0.5, as a float read from a file would be.
    GameSettings s;
    s.renderScale = 0.25f;
    MenuModel m;
    m.activate(static_cast<int>(MainRow::Settings), s);
    for (int i = 0; i < 5; ++i) m.adjust(static_cast<int>(SettingRowId::RenderScale), 1, s);
    // Compared exactly, unlike the table above: 0.05 has no exact binary form, so adding it up
    // five times could end just beside 0.5, which EXPECT_FLOAT_EQ would forgive.
    EXPECT_EQ(s.renderScale, 0.5f);
}

TEST(MenuModel, ReturnFlipsASwitchAndTellsOnlyRealChanges) {
    MenuModel m;
    GameSettings s;
    m.activate(static_cast<int>(MainRow::Settings), s);
    m.select(static_cast<int>(SettingRowId::Units));
    // SettingChanged is the caller's cue that there is something to write.
    EXPECT_EQ(m.press(key(&MenuKeys::activate), s), MenuOutcome::SettingChanged);
    EXPECT_TRUE(s.mph);
    char text[16];
    settingValueText(static_cast<int>(SettingRowId::Units), s, text, sizeof text);
    EXPECT_STREQ(text, "mph");
    // Already at the top: nothing changed, nothing to write.
    m.select(static_cast<int>(SettingRowId::Volume));
    EXPECT_EQ(m.press(key(&MenuKeys::right), s), MenuOutcome::None);
    // The last row goes back.
    m.select(static_cast<int>(SettingRowId::Back));
    m.press(key(&MenuKeys::activate), s);
    EXPECT_EQ(m.page(), MenuPage::Main);
    EXPECT_EQ(m.selected(), static_cast<int>(MainRow::Settings));
}

}  // namespace
