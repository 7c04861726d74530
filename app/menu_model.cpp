/*
 * Holds the pause menu's state, a page, a cursor row and a scroll offset, and turns input into
 * changes of that state or of the settings. Keys come in through press, which moves the cursor or
 * scrolls and hands the rest to adjust, activate and goBack; clicks can call activate directly.
 * Settings are edited in place in the caller's struct, and the returned MenuOutcome tells the
 * caller what is left for it to do. The label and value functions at the end keep no state and
 * rely on the row enums' order.
 */
#include "app/menu_model.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Count stands last in each enum, so its value is the number of real rows; a new row has to go
// before it.
constexpr int kMainRows = static_cast<int>(MainRow::Count);
constexpr int kSettingRows = static_cast<int>(SettingRowId::Count);
// Far enough for any page of text; the drawing stops at its end.
constexpr int kMaxScroll = 200;

// A value on a grid of steps from `low`: it moves by whole steps, so a
// setting never drifts off 0.05 by adding floats again and again.
float stepped(float value, float low, float high, float step, int direction) {
    // The value is snapped to its nearest grid step before it moves. With low 0.5 and step 0.05,
    // 0.77 lies 5.4 steps up, which rounds to 5; one step right gives 0.5 + 6 * 0.05 = 0.8.
    const long n = std::lround((value - low) / step) + direction;
    const float next = low + static_cast<float>(n) * step;
    return std::clamp(next, low, high);
}

}  // namespace

// The trial count is left alone, since it describes the list of routes and not where the menu
// stands.
void MenuModel::reset() {
    page_ = MenuPage::Main;
    selected_ = 0;
    scroll_ = 0;
}

// Never less than 1, because setTrialCount turns negative counts into 0; press divides by this
// number when it wraps the cursor.
int MenuModel::rowCount() const {
    switch (page_) {
        case MenuPage::Main:
            return kMainRows;
        case MenuPage::Settings:
            return kSettingRows;
        case MenuPage::Trials:
            return trialCount_ + 1;
        default:
            return 1;
    }
}

// Scrolling down in press stops only at kMaxScroll, so whoever knows the text's real length pulls
// the offset back here. A negative line count acts as 0.
void MenuModel::limitScroll(int lines) {
    scroll_ = std::clamp(scroll_, 0, std::max(0, lines));
}

// A row outside the page is ignored and the cursor stays where it was.
void MenuModel::select(int row) {
    if (row >= 0 && row < rowCount()) selected_ = row;
}

void MenuModel::goBack() {
    if (page_ == MenuPage::Main) return;
    // Back on the main page, the cursor stays on the page it came from.
    const MainRow from = page_ == MenuPage::Trials     ? MainRow::Trials
                         : page_ == MenuPage::Settings ? MainRow::Settings
                         : page_ == MenuPage::Controls ? MainRow::Controls
                                                       : MainRow::Help;
    page_ = MenuPage::Main;
    selected_ = static_cast<int>(from);
    scroll_ = 0;
}

// The steps run in a fixed order: cursor or scroll, then left and right, then activate, then back.
// A key that moves the cursor therefore decides which row the later steps act on in the same
// frame.
MenuOutcome MenuModel::press(const MenuKeys& keys, GameSettings& settings) {
    MenuOutcome outcome = MenuOutcome::None;
    const bool textPage =
        page_ != MenuPage::Main && page_ != MenuPage::Settings && page_ != MenuPage::Trials;
    if (textPage) {
        if (keys.up) scroll_ = std::max(0, scroll_ - 1);
        if (keys.down) scroll_ = std::min(kMaxScroll, scroll_ + 1);
    } else {
        // Adding rows before the remainder keeps it from going negative: up from row 0 of 6 gives
        // (0 + 6 - 1) % 6 = 5, the last row.
        const int rows = rowCount();
        // The cursor wraps round, as in most game menus.
        if (keys.up) selected_ = (selected_ + rows - 1) % rows;
        if (keys.down) selected_ = (selected_ + 1) % rows;
    }
    // With both keys down in one frame, right wins.
    if (page_ == MenuPage::Settings && (keys.left || keys.right))
        outcome = adjust(selected_, keys.right ? 1 : -1, settings);
    if (keys.activate) {
        const MenuOutcome activated = activate(selected_, settings);
        // Activation replaces the outcome only when it has one of its own, so a SettingChanged
        // from left or right in the same frame still reaches the caller.
        if (activated != MenuOutcome::None) outcome = activated;
    }
    if (keys.back) goBack();
    return outcome;
}

// The row becomes the selected one first, and everything below works from selected_. With a row
// outside the page, select changes nothing and the row already under the cursor is activated.
MenuOutcome MenuModel::activate(int row, GameSettings& settings) {
    select(row);
    switch (page_) {
        case MenuPage::Main:
            switch (static_cast<MainRow>(selected_)) {
                case MainRow::Resume:
                    return MenuOutcome::Resume;
                case MainRow::Trials:
                    page_ = MenuPage::Trials;
                    break;
                case MainRow::Settings:
                    page_ = MenuPage::Settings;
                    break;
                case MainRow::Controls:
                    page_ = MenuPage::Controls;
                    break;
                case MainRow::Help:
                    page_ = MenuPage::Help;
                    break;
                case MainRow::Quit:
                    return MenuOutcome::Quit;
                case MainRow::Count:
                    break;
            }
            // Reached when a page has been opened: it starts at its first row, unscrolled. Resume
            // and Quit return earlier and leave the cursor in place.
            selected_ = 0;
            scroll_ = 0;
            return MenuOutcome::None;
        case MenuPage::Settings:
            if (selected_ == static_cast<int>(SettingRowId::Back)) {
                goBack();
                return MenuOutcome::None;
            }
            // Return flips a switch; on a number it does nothing.
            return adjust(selected_, 1, settings);
        case MenuPage::Trials:
            // The routes come first, so the row just past them is the back row. The cursor stays
            // on the chosen route, where the caller can read it with selected().
            if (selected_ < trialCount_) return MenuOutcome::StartTrial;
            goBack();
            return MenuOutcome::None;
        default:
            goBack();
            return MenuOutcome::None;
    }
}

// Works on the row it is given, not on selected_, and does nothing away from the settings page.
MenuOutcome MenuModel::adjust(int row, int direction, GameSettings& s) {
    if (page_ != MenuPage::Settings || row < 0 || row >= kSettingRows) return MenuOutcome::None;
    // Kept for the comparison at the end: a step against a limit changes nothing and so gives
    // None, not SettingChanged.
    const GameSettings before = s;
    switch (static_cast<SettingRowId>(row)) {
        // Integer division does the snapping: 83 goes up to (16 + 1) * 5 = 85 and down to (17 - 1)
        // * 5 = 80, while 80 goes down to (16 - 1) * 5 = 75.
        case SettingRowId::Volume:
            // Onto the next multiple of 5 either way.
            s.volumePercent = std::clamp(
                direction > 0 ? (s.volumePercent / 5 + 1) * 5 : ((s.volumePercent + 4) / 5 - 1) * 5,
                kMinVolume, kMaxVolume);
            break;
        // Switches ignore the direction, so left and right both flip them.
        case SettingRowId::Mute:
            s.muted = !s.muted;
            break;
        case SettingRowId::Fullscreen:
            s.fullscreen = !s.fullscreen;
            break;
        case SettingRowId::Vsync:
            s.vsync = !s.vsync;
            break;
        case SettingRowId::RenderScale:
            s.renderScale = stepped(s.renderScale, kMinRenderScale, kMaxRenderScale, 0.05f, direction);
            break;
        case SettingRowId::Hud:
            s.hud = !s.hud;
            break;
        case SettingRowId::Minimap:
            s.minimap = !s.minimap;
            break;
        case SettingRowId::Units:
            s.mph = !s.mph;
            break;
        case SettingRowId::InvertMouseLook:
            s.invertMouseLook = !s.invertMouseLook;
            break;
        case SettingRowId::MouseSensitivity:
            s.mouseSensitivity = stepped(s.mouseSensitivity, kMinMouseSensitivity,
                                         kMaxMouseSensitivity, 0.1f, direction);
            break;
        case SettingRowId::FixedStep:
            s.fixedStep = !s.fixedStep;
            break;
        case SettingRowId::Back:
        case SettingRowId::Count:
            break;
    }
    return s == before ? MenuOutcome::None : MenuOutcome::SettingChanged;
}

const char* mainRowLabel(int row) {
    // Indexed by MainRow, so the order must match the enum. A row added there without a label here
    // would compile and leave a null pointer at the end.
    static constexpr const char* kLabels[kMainRows] = {"Resume",   "Time trials", "Settings",
                                                       "Controls", "Help",        "Quit"};
    return row >= 0 && row < kMainRows ? kLabels[row] : "";
}

const char* settingRowLabel(int row) {
    // The same rule ties these labels to SettingRowId.
    static constexpr const char* kLabels[kSettingRows] = {
        "Volume",  "Mute",        "Fullscreen",        "Vsync",
        "Render scale", "HUD",   "Minimap",           "Speed units",
        "Invert mouse look", "Mouse sensitivity", "Fixed step", "Back"};
    return row >= 0 && row < kSettingRows ? kLabels[row] : "";
}

void settingValueText(int row, const GameSettings& s, char* out, int capacity) {
    // A negative capacity would turn into a huge size here, so callers must pass the buffer's real
    // length; text that is too long is cut off.
    const auto size = static_cast<std::size_t>(capacity);
    auto onOff = [&](bool on) { std::snprintf(out, size, "%s", on ? "on" : "off"); };
    switch (static_cast<SettingRowId>(row)) {
        case SettingRowId::Volume:
            std::snprintf(out, size, "%d", s.volumePercent);
            return;
        case SettingRowId::Mute:
            return onOff(s.muted);
        case SettingRowId::Fullscreen:
            return onOff(s.fullscreen);
        case SettingRowId::Vsync:
            return onOff(s.vsync);
        case SettingRowId::RenderScale:
            // Two decimals show the 0.05 steps that adjust makes; the sensitivity moves by 0.1 and
            // needs only one.
            std::snprintf(out, size, "%.2f", static_cast<double>(s.renderScale));
            return;
        case SettingRowId::Hud:
            return onOff(s.hud);
        case SettingRowId::Minimap:
            return onOff(s.minimap);
        case SettingRowId::Units:
            std::snprintf(out, size, "%s", s.mph ? "mph" : "km/h");
            return;
        case SettingRowId::InvertMouseLook:
            return onOff(s.invertMouseLook);
        case SettingRowId::MouseSensitivity:
            std::snprintf(out, size, "%.1f", static_cast<double>(s.mouseSensitivity));
            return;
        case SettingRowId::FixedStep:
            return onOff(s.fixedStep);
        default:
            // The back row and unknown rows land here; the check keeps a buffer of no length from
            // being written to.
            if (capacity > 0) out[0] = '\0';
            return;
    }
}
