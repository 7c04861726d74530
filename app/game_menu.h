#pragma once

#include <filesystem>
#include <string>

#include "app/frame_observer.h"
#include "app/hud_font.h"
#include "app/menu_model.h"
#include "app/settings.h"

class AudioOutput;
class Hud;
class UiRenderer;
struct ImGuiContext;

// The pause menu (Tab or the pad's Start), drawn with Dear ImGui over the
// paused game, and the card of keys at the first start. While it is open
// the frame routine steps nothing (it asks isOpen() at each frame's start),
// the sound is silent and the mouse is let go for the pointer. The settings
// it changes act at once and are written to the settings file. While it is
// closed and the card is gone it costs a key test a frame and allocates
// nothing; the ImGui frames run only while something is shown.
class GameMenu : public FrameObserver {
  public:
    struct Setup {
        GameSettings inForce;  // this run's: the file's, with the command line over them
        GameSettings stored;   // the file's: what a change in the menu writes back
        std::filesystem::path settingsPath;  // empty: nothing is written
        bool firstStart = false;             // no settings file yet: the card of keys
        std::string controlsText;            // the Controls page: bindings and their file
        std::string fontPath = kHudFontPath;
    };
    // What the settings act on; either may be null.
    GameMenu(Setup setup, AudioOutput* audio, Hud* hud);
    ~GameMenu() override;
    GameMenu(const GameMenu&) = delete;
    GameMenu& operator=(const GameMenu&) = delete;

    static constexpr float kCardSeconds = 12;

    bool isOpen() const { return open_; }
    bool cardShown() const { return cardLeft_ > 0; }
    const GameSettings& settings() const { return inForce_; }
    const MenuModel& model() const { return model_; }
    // Why the last write of the settings file failed; empty when it worked.
    const std::string& saveProblem() const { return saveProblem_; }

    void afterStartUp() override;
    void afterInput(const FrameInfo& frame) override;
    void beforePresent(const FrameInfo& frame) override;
    // Lets go of ImGui's backends and context; before the device goes.
    void stop();

    // What Tab does, for the benchmark: open pauses, close resumes.
    void open();
    void close();
    // Goes straight to the settings page (the benchmark's fullest page).
    void showSettingsPage() { model_.activate(static_cast<int>(MainRow::Settings), inForce_); }

  private:
    void readMenuKeys(float frameTime);
    void handle(MenuOutcome outcome, const GameSettings& before);
    void apply(const GameSettings& before);
    void save();
    void dismissCard();
    bool makeContext();
    bool startUi();
    void drawMenu();
    void drawMainPage();
    void drawSettingsPage();
    void drawTextPage(const char* title, const char* text);
    void drawHelpPage();
    // The back row of a page, marked when the cursor is on row `row`.
    void drawBackRow(int row = 0);
    void drawCard();

    GameSettings inForce_;
    GameSettings stored_;
    std::filesystem::path settingsPath_;
    std::string controlsText_;
    std::string fontPath_;
    std::string saveProblem_;
    AudioOutput* audio_;
    Hud* hud_;
    MenuModel model_;
    bool open_ = false;
    float cardLeft_ = 0;  // seconds the card still shows
    bool menuKeyWasDown_ = false;
    bool anyKeyWasDown_ = true;  // a key held at start does not dismiss the card
    // Held menu keys repeat: seconds each has been held (up, down, left, right).
    float held_[4] = {};
    bool activateWasDown_ = false, backWasDown_ = false;
    ImGuiContext* context_ = nullptr;
    UiRenderer* renderer_ = nullptr;
    bool uiStarted_ = false;
    bool uiFailed_ = false;
};
