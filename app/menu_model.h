#pragma once

#include "app/settings.h"

// What the pause menu shows and where its cursor is, apart from drawing:
// the pages, their rows, and what the keys, the pad and clicks do to them.
// The menu's drawing (app/game_menu.cpp) asks it and tells it.
enum class MenuPage { Main, Trials, Settings, Controls, Help };

// The rows of the main page, in order.
enum class MainRow { Resume, Trials, Settings, Controls, Help, Quit, Count };

// The rows of the settings page, in order; the last one goes back.
enum class SettingRowId {
    Volume,
    Mute,
    Fullscreen,
    Vsync,
    RenderScale,
    Hud,
    Minimap,
    Units,
    InvertMouseLook,
    MouseSensitivity,
    FixedStep,
    Back,
    Count
};

// The menu's keys in one frame, each true in the frame it goes down (or
// repeats while held).
struct MenuKeys {
    bool up = false, down = false, left = false, right = false;
    bool activate = false;  // Return, the pad's south button
    bool back = false;      // Backspace, the pad's east button
};

// What the game must do after a key or a click.
// StartTrial: the trials page's selected row is the route to drive.
enum class MenuOutcome { None, Resume, Quit, SettingChanged, StartTrial };

class MenuModel {
  public:
    // Opens on the main page's first row.
    void reset();
    MenuPage page() const { return page_; }
    int selected() const { return selected_; }
    // Rows the cursor can be on: the main page's, the settings', the
    // trials page's routes and its back row, and one (back) on a page of text.
    int rowCount() const;
    // How many routes the trials page lists, above its back row.
    void setTrialCount(int routes) { trialCount_ = routes < 0 ? 0 : routes; }
    // Lines a page of text is scrolled down by (up and down move it).
    int scroll() const { return scroll_; }
    // The page's text scrolls no further than this many lines.
    void limitScroll(int lines);

    MenuOutcome press(const MenuKeys& keys, GameSettings& settings);
    // A click or Return on a row.
    MenuOutcome activate(int row, GameSettings& settings);
    // Left (-1) or right (+1) on a row of the settings page.
    MenuOutcome adjust(int row, int direction, GameSettings& settings);
    // The pointer is over a row.
    void select(int row);
    void goBack();

  private:
    MenuPage page_ = MenuPage::Main;
    int selected_ = 0;
    int scroll_ = 0;
    int trialCount_ = 0;
};

// A row's label ("Volume", "Resume"...).
const char* mainRowLabel(int row);
const char* settingRowLabel(int row);
// A settings row's value as the menu shows it ("80", "on", "km/h"); empty
// for the back row. `out` holds at least 16 characters.
void settingValueText(int row, const GameSettings& settings, char* out, int capacity);
