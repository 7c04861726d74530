/*
 * Runs the pause menu and the first-start key card as one of the frame's observers. afterInput
 * turns keys and pad into presses for model_, whose outcome handle carries out: closing, quitting,
 * choosing a trial, or applying and saving settings. beforePresent draws the model's page with
 * ImGui, and clicks there go through the same handle. inForce_ holds this run's settings and
 * stored_ what the file gets; apply carries the player's changes from the first to the second.
 */
#include "app/game_menu.h"

#include <imgui.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "app/globals.h"
#include "app/hud.h"
#include "app/menu_trials_page.h"
#include "app/settings_file.h"
#include "audio/audio_output.h"
#include "gfx/device.h"
#include "gfx/ui_renderer.h"
#include "platform/key_codes.h"
#include "platform/platform.h"

namespace {

// Large enough to read at 800x600, as the HUD's readouts are.
constexpr float kFontPixels = 22.0f;
// A held key moves again after this long, then this often.
constexpr float kRepeatDelay = 0.35f, kRepeatEvery = 0.08f;
// Past this much of its travel the left stick moves the cursor.
constexpr float kStickStep = 0.5f;

bool keyDown(const std::uint8_t* keys, std::uint8_t code) {
    return (keys[code] & kKeyDown) != 0;
}

// The keys and the pad the way the menu reads them, in the order of `held_`.
struct Directions {
    bool up, down, left, right;
};

// Keys, D-pad and stick are merged before any press is detected, so adding the stick to an arrow
// already held is no new press. Up is negative on the stick: LeftY at -0.6 holds up, at -0.4 it
// does not.
Directions readDirections(const std::uint8_t* keys, const PadState& pad) {
    return {keyDown(keys, Key::Up) || pad.held(PadButton::DpadUp) ||
                pad.axis(PadAxis::LeftY) < -kStickStep,
            keyDown(keys, Key::Down) || pad.held(PadButton::DpadDown) ||
                pad.axis(PadAxis::LeftY) > kStickStep,
            keyDown(keys, Key::Left) || pad.held(PadButton::DpadLeft) ||
                pad.axis(PadAxis::LeftX) < -kStickStep,
            keyDown(keys, Key::Right) || pad.held(PadButton::DpadRight) ||
                pad.axis(PadAxis::LeftX) > kStickStep};
}

// True in the frame a key goes down, then again at the repeat rate.
bool repeats(bool down, float& heldFor, float frameTime) {
    // The comma expression clears the time held and returns false, so the next press starts from
    // 0, the value that marks a first frame below.
    if (!down) return heldFor = 0, false;
    const float before = heldFor;
    heldFor += frameTime > 0 ? frameTime : 0;
    if (before == 0) return true;
    if (heldFor < kRepeatDelay) return false;
    // One move for each repeat period crossed in this frame.
    const auto ticks = [](float t) { return static_cast<long>((t - kRepeatDelay) / kRepeatEvery); };
    // The first test catches the frame that crosses the delay: from 0.34 to 0.36 both tick counts
    // are 0, yet the key must move. After that a changed count means a move: 0.40 to 0.44 goes
    // from tick 0 to tick 1. A long frame that crosses several periods still gives a single move.
    return before < kRepeatDelay || ticks(heldFor) != ticks(before);
}

// Text for drawHelpPage, the key first and its action second. Nothing here binds a key, so a
// change to the key handling has to be repeated in these rows by hand.
constexpr const char* kHelpRows[][2] = {
    {"Up / Down", "throttle up / down; on foot, walk"},
    {"Left / Right", "steer; on foot, step aside"},
    {"Space", "brake; held at a stop, reverse"},
    {"Right Ctrl", "handbrake, while held"},
    {"P", "get out of the car, or back in"},
    {"F1 ... F8, V", "camera modes, next camera"},
    {"mouse", "look around"},
    {"Backspace", "put a stuck car back on its path"},
    {"Home", "the car back to its start"},
    {"M / H / N", "mute / HUD / minimap"},
    {"F9", "read the city's files again"},
    {"F11, Alt+Enter", "fullscreen or back"},
    {"F12", "save the picture as a PNG"},
    {"Tab", "this menu; the game pauses"},
    {"Escape", "quit at once"},
    {"pad: left stick", "steer; on foot, walk"},
    {"pad: right trigger", "throttle"},
    {"pad: left trigger", "brake, and reverse"},
    {"pad: right stick", "look around, on foot"},
    {"pad: south (A)", "handbrake"},
    {"pad: north (Y)", "get out, or back in"},
    {"pad: shoulders", "next / previous camera"},
    {"pad: back", "rescue, as Backspace"},
    {"pad: start", "this menu"},
};

constexpr const char* kCardLines[] = {
    "Arrows: drive",   "P: get out and walk", "F1-F8, V: cameras",
    "Backspace: unstick", "Tab: menu",        "Escape: quit",
};

}  // namespace

// Both audio and hud may be null; each use below tests them first. A cardLeft_ of 0 means there is
// no card to show, so it alone tells a first start from the later ones.
GameMenu::GameMenu(Setup setup, AudioOutput* audio, Hud* hud)
    : inForce_(setup.inForce),
      stored_(setup.stored),
      settingsPath_(std::move(setup.settingsPath)),
      controlsText_(std::move(setup.controlsText)),
      fontPath_(std::move(setup.fontPath)),
      audio_(audio),
      hud_(hud),
      cardLeft_(setup.firstStart ? kCardSeconds : 0) {}

GameMenu::~GameMenu() {
    stop();
}

// The renderer can only be asked for once the device exists. When it stays null, startUi refuses
// and nothing is drawn, while afterInput goes on working the menu.
void GameMenu::afterStartUp() {
    renderer_ = g_device ? g_device->uiRenderer() : nullptr;
}

// Made at the first picture shown, not at start-up: a game nobody pauses
// never builds the font or compiles the toolkit's shader.
bool GameMenu::makeContext() {
    if (context_) return true;
    context_ = ImGui::CreateContext();
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // the game keeps its own settings, no imgui.ini
    io.LogFilename = nullptr;
    ImGui::StyleColorsDark();
    ImGuiStyle& style = ImGui::GetStyle();
    style.WindowRounding = 6;
    style.FrameRounding = 4;
    style.WindowPadding = ImVec2(18, 14);
    style.ItemSpacing = ImVec2(10, 6);
    style.Colors[ImGuiCol_WindowBg].w = 0.92f;
    // The cursor's row stands out; the row under a still pointer only a little.
    style.Colors[ImGuiCol_Header] = ImVec4(0.26f, 0.59f, 0.98f, 0.60f);
    style.Colors[ImGuiCol_HeaderHovered] = ImVec4(0.26f, 0.59f, 0.98f, 0.22f);
    style.Colors[ImGuiCol_HeaderActive] = ImVec4(0.26f, 0.59f, 0.98f, 0.75f);
    if (!io.Fonts->AddFontFromFileTTF(fontPath_.c_str(), kFontPixels)) {
        std::fprintf(stderr, "menu: cannot read the font '%s'; ImGui's own is used\n",
                     fontPath_.c_str());
        io.Fonts->AddFontDefault();
        // ImGui's own font is 13 pixels high; scaled by 1.5 it comes to 19.5, near the 22 asked of
        // the font file.
        io.FontGlobalScale = 1.5f;
    }
    // Built before startUi turns to the renderer, so the glyphs are ready by then.
    io.Fonts->Build();
    return true;
}

// Asked again for each picture with a menu or card in it, so success and failure are both
// remembered: the toolkit starts once, and a failed start is reported once and not retried.
bool GameMenu::startUi() {
    if (uiStarted_) return true;
    if (uiFailed_ || !renderer_ || !g_platform || !makeContext()) return false;
    uiStarted_ = renderer_->startUi() && g_platform->startUi();
    if (!uiStarted_) {
        std::fprintf(stderr, "menu: the toolkit could not start; the menu works unseen\n");
        uiFailed_ = true;
    }
    return uiStarted_;
}

// Takes things down in reverse: the platform's side, the renderer's, then the context they work
// in. Without a context it returns at once, so the destructor may follow an earlier call.
void GameMenu::stop() {
    if (!context_) return;
    ImGui::SetCurrentContext(context_);
    if (uiStarted_) {
        if (g_platform) g_platform->stopUi();
        if (renderer_) renderer_->stopUi();
        uiStarted_ = false;
    }
    ImGui::DestroyContext(context_);
    context_ = nullptr;
    // With no renderer startUi refuses before it reaches makeContext, so a picture drawn after
    // this cannot bring the context back.
    renderer_ = nullptr;
}

void GameMenu::open() {
    open_ = true;
    model_.reset();
    // Needed when another key was already held as Tab went down: afterInput then saw no new press
    // and left the card up, and it would return once the menu closed.
    if (cardLeft_ > 0) dismissCard();
    // What the keys changed since (M, H, N, F11) shows as it is.
    if (audio_) inForce_.muted = audio_->isMuted();
    // Only inForce_ is refreshed. The copies that apply compares with are taken later, so a mute
    // or HUD change made with the keys is not mistaken for a change made in the menu.
    if (hud_) inForce_.hud = hud_->readoutsShown(), inForce_.minimap = hud_->minimapShown();
    if (g_platform) inForce_.fullscreen = g_platform->isFullscreen();
    if (audio_) audio_->setPaused(true);
    // The pointer comes back for the menu.
    if (g_mouse) g_mouse->unacquire();
    for (float& h : held_) h = 0;
    activateWasDown_ = backWasDown_ = true;  // a key already held does nothing
}

// Can run in the middle of drawing, when a click's outcome is Resume. It must therefore leave the
// ImGui context alone, since beforePresent still has to finish the frame it began.
void GameMenu::close() {
    open_ = false;
    if (audio_) audio_->setPaused(false);
    if (g_mouse) g_mouse->acquire();
}

void GameMenu::afterInput(const FrameInfo& frame) {
    const bool menuKey = (g_keyState[Key::Tab] & kKeyDown) != 0;
    const bool menuPressed = menuKey && !menuKeyWasDown_;
    // Updated before any return, so the Tab press that closes the menu has to be let go before Tab
    // can open it again.
    menuKeyWasDown_ = menuKey;
    if (!open_) {
        if (cardLeft_ > 0) {
            const std::uint8_t* raw = g_input ? g_input->rawKeyState() : nullptr;
            bool any = g_input && g_input->padState().buttons != 0;
            for (int k = 0; raw && k < 256 && !any; ++k) any = keyDown(raw, static_cast<std::uint8_t>(k));
            // Only the change from nothing held to something held hides the card; a key kept down
            // since an earlier frame does not.
            if (any && !anyKeyWasDown_) dismissCard();
            anyKeyWasDown_ = any;
        }
        if (menuPressed) open();
        return;
    }
    // Tab wins over the other keys of the same frame: the menu closes before they are read.
    if (menuPressed) return close();
    readMenuKeys(frame.frameTime);
}

void GameMenu::readMenuKeys(float frameTime) {
    if (!g_input) return;
    const std::uint8_t* raw = g_input->rawKeyState();
    const PadState& pad = g_input->padState();
    const Directions d = readDirections(raw, pad);
    MenuKeys keys;
    keys.up = repeats(d.up, held_[0], frameTime);
    keys.down = repeats(d.down, held_[1], frameTime);
    keys.left = repeats(d.left, held_[2], frameTime);
    keys.right = repeats(d.right, held_[3], frameTime);
    // Unlike the directions, activate and back never repeat: each acts in the frame it goes down,
    // so holding Return does not switch a setting back and forth.
    const bool activate = keyDown(raw, Key::Return) || keyDown(raw, Key::NumpadEnter) ||
                          pad.held(PadButton::South);
    const bool back = keyDown(raw, Key::Backspace) || pad.held(PadButton::East);
    keys.activate = activate && !activateWasDown_;
    keys.back = back && !backWasDown_;
    activateWasDown_ = activate;
    backWasDown_ = back;
    // Copied first because press may change inForce_ in place; apply finds what changed by
    // comparing the two.
    const GameSettings before = inForce_;
    // Set before the press, so the model judges this frame's keys by the current number of trials.
    if (model_.page() == MenuPage::Trials) model_.setTrialCount(trialCount());
    handle(model_.press(keys, inForce_), before);
}

// Shared by keys and clicks. The caller must copy `before` ahead of the model's or a slider's
// change to inForce_; from a later copy apply would see no difference, and the new value would
// neither take effect nor reach stored_.
void GameMenu::handle(MenuOutcome outcome, const GameSettings& before) {
    switch (outcome) {
        case MenuOutcome::None:
            return;
        case MenuOutcome::Resume:
            return close();
        case MenuOutcome::Quit:
            if (g_platform) g_platform->requestQuit(0);
            return;
        case MenuOutcome::SettingChanged:
            // The order matters: apply puts the change into stored_, and stored_ is what save
            // writes.
            apply(before);
            save();
            return;
        case MenuOutcome::StartTrial:
            chooseTrial(model_.selected());
            return;
    }
}

// Acts on what changed, and keeps it in the file's settings: a value the
// command line gave for this run alone stays out of the file until the
// player changes it here.
void GameMenu::apply(const GameSettings& before) {
    // A reference, so the fullscreen correction below lands in inForce_ and the settings page
    // shows what the window really did.
    GameSettings& s = inForce_;
    if (s.volumePercent != before.volumePercent) {
        // The setting is in percent and the output takes a fraction: 70 becomes 0.7.
        if (audio_) audio_->setMasterVolume(static_cast<float>(s.volumePercent) / 100.0f);
        stored_.volumePercent = s.volumePercent;
    }
    if (s.muted != before.muted) {
        if (audio_) audio_->setMuted(s.muted);
        stored_.muted = s.muted;
    }
    if (s.fullscreen != before.fullscreen) {
        // A window system that refuses leaves the window, and the setting, as they were.
        if (g_platform && !g_platform->setFullscreen(s.fullscreen))
            s.fullscreen = g_platform->isFullscreen();
        stored_.fullscreen = s.fullscreen;
    }
    if (s.vsync != before.vsync) {
        // An interval of 1 makes each buffer swap wait for a screen refresh; 0 swaps at once.
        if (g_platform) g_platform->setSwapInterval(s.vsync ? 1 : 0);
        stored_.vsync = s.vsync;
    }
    if (s.renderScale != before.renderScale) {
        if (g_device) g_device->setRenderScale(s.renderScale);
        stored_.renderScale = s.renderScale;
    }
    // One call takes both flags, so a change to either sends and stores the pair; mouse look below
    // works the same way.
    if (s.hud != before.hud || s.minimap != before.minimap) {
        if (hud_) hud_->show(s.hud, s.minimap);
        stored_.hud = s.hud;
        stored_.minimap = s.minimap;
    }
    if (s.mph != before.mph) {
        if (hud_) hud_->showMph(s.mph);
        stored_.mph = s.mph;
    }
    if (s.invertMouseLook != before.invertMouseLook ||
        s.mouseSensitivity != before.mouseSensitivity) {
        if (g_input) g_input->setMouseLook(s.mouseSensitivity, s.invertMouseLook);
        stored_.invertMouseLook = s.invertMouseLook;
        stored_.mouseSensitivity = s.mouseSensitivity;
    }
    // Kept for the next start: the step is chosen when the game starts.
    if (s.fixedStep != before.fixedStep) stored_.fixedStep = s.fixedStep;
}

// An empty path means that nothing is kept. A dragged slider may save in frame after frame, so the
// same error is printed once; a success clears it, and a later failure is then reported again. The
// settings page shows the text for as long as it stands.
void GameMenu::save() {
    if (settingsPath_.empty()) return;
    std::string error;
    if (saveSettingsFile(settingsPath_, stored_, error)) {
        saveProblem_.clear();
    } else if (error != saveProblem_) {
        std::fprintf(stderr, "velbrisk: the settings are not kept: %s\n", error.c_str());
        saveProblem_ = error;
    }
}

// Each caller first checks that the card is still up, so the card causes one write of the file,
// even when no setting was changed.
void GameMenu::dismissCard() {
    cardLeft_ = 0;
    // From now on this is no first start.
    save();
}

void GameMenu::beforePresent(const FrameInfo& frame) {
    if (!open_ && cardLeft_ > 0) {
        // The card's time runs only while the menu is closed, and a negative frame time does not
        // lengthen it. It is counted before startUi, so the card runs out and is saved as seen
        // even when nothing can be drawn.
        cardLeft_ -= frame.frameTime > 0 ? frame.frameTime : 0;
        if (cardLeft_ <= 0) dismissCard();
    }
    if (!open_ && cardLeft_ <= 0) return;
    if (!startUi()) return;
    ImGui::SetCurrentContext(context_);
    // The renderer and the platform prepare their side before ImGui::NewFrame, which works from
    // the display size, time and input it finds in ImGuiIO.
    renderer_->newUiFrame();
    g_platform->newUiFrame(frame.frameTime);
    ImGui::NewFrame();
    // A click may close the menu inside drawMenu; the ImGui frame begun above is still ended by
    // Render and drawn, and the menu is gone from the next picture.
    if (open_) {
        drawMenu();
    } else {
        drawCard();
    }
    ImGui::Render();
    renderer_->drawUi(ImGui::GetDrawData());
}

void GameMenu::drawMenu() {
    const ImGuiIO& io = ImGui::GetIO();
    // The paused scene darkened behind the menu.
    ImGui::GetBackgroundDrawList()->AddRectFilled(ImVec2(0, 0), io.DisplaySize,
                                                  IM_COL32(0, 0, 0, 110));
    // Shrinks on a small picture to leave 12 pixels on each side of the centred window: 800x600
    // gives the full 560x520, 640x480 gives 560x456.
    const ImVec2 size(std::min(560.0f, io.DisplaySize.x - 24),
                      std::min(520.0f, io.DisplaySize.y - 24));
    ImGui::SetNextWindowPos(ImVec2(io.DisplaySize.x * 0.5f, io.DisplaySize.y * 0.5f),
                            ImGuiCond_Always, ImVec2(0.5f, 0.5f));
    ImGui::SetNextWindowSize(size, ImGuiCond_Always);
    const ImGuiWindowFlags flags = ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoMove |
                                   ImGuiWindowFlags_NoCollapse |
                                   ImGuiWindowFlags_NoSavedSettings;
    if (ImGui::Begin("Paused", nullptr, flags)) {
        switch (model_.page()) {
            case MenuPage::Main:
                drawMainPage();
                break;
            case MenuPage::Settings:
                drawSettingsPage();
                break;
            case MenuPage::Trials: {
                const GameSettings before = inForce_;
                model_.setTrialCount(trialCount());
                const int clicked = drawTrialsPage(model_.selected());
                // A negative result means that no trial was clicked in this frame.
                if (clicked >= 0) handle(model_.activate(clicked, inForce_), before);
                // Back comes after the trials in the cursor's numbering: with three trials they
                // are rows 0 to 2 and Back is row 3.
                drawBackRow(trialCount());
                break;
            }
            case MenuPage::Controls:
                drawTextPage("Controls", controlsText_.c_str());
                break;
            case MenuPage::Help:
                drawHelpPage();
                break;
        }
    }
    // ImGui wants End after Begin whatever Begin returned, so it stays outside the if; EndChild
    // follows the same rule, while EndTable belongs inside its own.
    ImGui::End();
}

namespace {

// A row the pointer moved onto takes the cursor; a still pointer leaves
// the keys' choice alone.
bool pointerMovedOnto() {
    // Asks about the item submitted last, so it has to be called right after the row's Selectable,
    // before anything else is drawn.
    const ImGuiIO& io = ImGui::GetIO();
    return ImGui::IsItemHovered() && (io.MouseDelta.x != 0 || io.MouseDelta.y != 0);
}

}  // namespace

void GameMenu::drawMainPage() {
    GameSettings before = inForce_;
    for (int row = 0; row < static_cast<int>(MainRow::Count); ++row) {
        const bool clicked = ImGui::Selectable(mainRowLabel(row), model_.selected() == row, 0,
                                               ImVec2(0, kFontPixels + 8));
        if (pointerMovedOnto()) model_.select(row);
        // A click may change the model's page at once, but the remaining rows of this page are
        // still drawn; the new page shows from the next frame.
        if (clicked) handle(model_.activate(row, inForce_), before);
    }
    ImGui::Spacing();
    ImGui::TextDisabled("Tab or Start: back to the game");
}

void GameMenu::drawSettingsPage() {
    const GameSettings before = inForce_;
    // The loop only notes an outcome; it is handled once, after the table is closed and with the
    // whole row's change in inForce_.
    MenuOutcome outcome = MenuOutcome::None;
    if (ImGui::BeginTable("settings", 2, ImGuiTableFlags_None)) {
        ImGui::TableSetupColumn("name", ImGuiTableColumnFlags_WidthStretch, 0.55f);
        ImGui::TableSetupColumn("value", ImGuiTableColumnFlags_WidthStretch, 0.45f);
        for (int row = 0; row < static_cast<int>(SettingRowId::Count); ++row) {
            ImGui::TableNextRow();
            ImGui::TableSetColumnIndex(0);
            // The sliders all carry the label "##v"; the row number on the ID stack keeps them
            // apart, or dragging one would be confused with another.
            ImGui::PushID(row);
            const auto id = static_cast<SettingRowId>(row);
            // A number's row holds a slider for the mouse over its highlight.
            const bool slider = id == SettingRowId::Volume || id == SettingRowId::RenderScale ||
                                id == SettingRowId::MouseSensitivity;
            // The highlight spans both columns and so lies under the slider; allowing overlap lets
            // the slider, submitted later, take the mouse.
            const bool clicked = ImGui::Selectable(
                settingRowLabel(row), model_.selected() == row,
                ImGuiSelectableFlags_SpanAllColumns |
                    (slider ? ImGuiSelectableFlags_AllowItemOverlap : ImGuiSelectableFlags_None));
            if (pointerMovedOnto()) model_.select(row);
            ImGui::TableSetColumnIndex(1);
            ImGui::SetNextItemWidth(-1);
            if (id == SettingRowId::Volume) {
                int v = inForce_.volumePercent;
                if (ImGui::SliderInt("##v", &v, kMinVolume, kMaxVolume)) {
                    inForce_.volumePercent = v;
                    outcome = MenuOutcome::SettingChanged;
                }
            } else if (id == SettingRowId::RenderScale || id == SettingRowId::MouseSensitivity) {
                const bool scale = id == SettingRowId::RenderScale;
                float& value = scale ? inForce_.renderScale : inForce_.mouseSensitivity;
                float v = value;
                if (ImGui::SliderFloat("##v", &v, scale ? kMinRenderScale : kMinMouseSensitivity,
                                       scale ? kMaxRenderScale : kMaxMouseSensitivity,
                                       scale ? "%.2f" : "%.1f")) {
                    value = v;
                    outcome = MenuOutcome::SettingChanged;
                }
            } else if (id != SettingRowId::Back) {
                char text[16];
                settingValueText(row, inForce_, text, sizeof text);
                ImGui::TextUnformatted(text);
                if (clicked) outcome = model_.activate(row, inForce_);
            } else if (clicked) {
                // The outcome is dropped here, so leaving by Back applies and saves nothing.
                model_.activate(row, inForce_);
            }
            ImGui::PopID();
        }
        ImGui::EndTable();
    }
    if (!saveProblem_.empty()) {
        ImGui::TextWrapped("Not kept: %s", saveProblem_.c_str());
    } else if (model_.selected() == static_cast<int>(SettingRowId::FixedStep)) {
        ImGui::TextDisabled("The step is chosen at start: from the next start on");
    } else {
        ImGui::TextDisabled("Left / Right change; kept in the settings file");
    }
    // A slider moved past a value and back counts as no change.
    if (outcome == MenuOutcome::SettingChanged && inForce_ == before) outcome = MenuOutcome::None;
    handle(outcome, before);
}

void GameMenu::drawBackRow(int row) {
    ImGui::Spacing();
    if (ImGui::Selectable("Back", model_.selected() == row)) model_.goBack();
}

void GameMenu::drawTextPage(const char* title, const char* text) {
    ImGui::TextUnformatted(title);
    ImGui::Separator();
    const float line = ImGui::GetTextLineHeightWithSpacing();
    // Keeps two lines free under the text for the Back row: with 400 pixels left and lines of 28
    // the text gets 344. On a tiny window it still gets one line.
    const float room = ImGui::GetContentRegionAvail().y - line * 2;
    if (ImGui::BeginChild("text", ImVec2(0, room > line ? room : line))) {
        // A long path wraps rather than running off the window.
        ImGui::PushTextWrapPos(0);
        ImGui::TextUnformatted(text);
        ImGui::PopTextWrapPos();
        // Pixels to whole lines, rounded up so the last partial line can be reached: 100 pixels at
        // 28 a line is 3.57 and gives 4, while 84 gives exactly 3.
        const int lines = static_cast<int>(ImGui::GetScrollMaxY() / line + 0.999f);
        model_.limitScroll(lines);
        // Set afresh in each frame from the model, which holds the position; limitScroll comes
        // first so that the position read here already respects the text's length. ImGui itself
        // stops at the real end when the rounded-up line lies past it.
        ImGui::SetScrollY(static_cast<float>(model_.scroll()) * line);
    }
    ImGui::EndChild();
    drawBackRow();
}

void GameMenu::drawHelpPage() {
    ImGui::TextUnformatted("Keys and pad");
    ImGui::Separator();
    const float line = ImGui::GetTextLineHeightWithSpacing();
    const float room = ImGui::GetContentRegionAvail().y - line * 2;
    if (ImGui::BeginChild("help", ImVec2(0, room > line ? room : line))) {
        if (ImGui::BeginTable("keys", 2)) {
            ImGui::TableSetupColumn("key", ImGuiTableColumnFlags_WidthStretch, 0.42f);
            ImGui::TableSetupColumn("action", ImGuiTableColumnFlags_WidthStretch, 0.58f);
            for (const auto& row : kHelpRows) {
                ImGui::TableNextRow();
                ImGui::TableSetColumnIndex(0);
                ImGui::TextUnformatted(row[0]);
                ImGui::TableSetColumnIndex(1);
                // Passed through "%s" so that a percent sign in a row's text would be printed, not
                // read as a format.
                ImGui::TextWrapped("%s", row[1]);
            }
            ImGui::EndTable();
        }
        // Scrolls as drawTextPage does, by lines held in the model; measured after EndTable, when
        // the rows have been laid out.
        const int lines = static_cast<int>(ImGui::GetScrollMaxY() / line + 0.999f);
        model_.limitScroll(lines);
        ImGui::SetScrollY(static_cast<float>(model_.scroll()) * line);
    }
    ImGui::EndChild();
    drawBackRow();
}

void GameMenu::drawCard() {
    const ImGuiIO& io = ImGui::GetIO();
    ImGui::SetNextWindowPos(ImVec2(io.DisplaySize.x * 0.5f, 24), ImGuiCond_Always,
                            ImVec2(0.5f, 0));
    ImGui::SetNextWindowBgAlpha(0.85f);
    // The card lies over a running game, so it takes no mouse, focus or navigation, and it sizes
    // itself to its lines.
    const ImGuiWindowFlags flags =
        ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize |
        ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoInputs |
        ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav;
    if (ImGui::Begin("keys", nullptr, flags)) {
        for (const char* line : kCardLines) ImGui::TextUnformatted(line);
        ImGui::TextDisabled("any key: hide");
    }
    ImGui::End();
}
