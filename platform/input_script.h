#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/game_controllers.h"
#include "platform/keyboard_and_mouse.h"

// Scripted input for replays and tests: ranges of frames that hold keys,
// queue mouse events and set the frame time. Ranges may overlap; what covers
// a frame adds up in file order, and the last frame time given wins.
struct ScriptLine {
    int first = 0;
    int last = 0;
    std::vector<std::uint8_t> keys;  // key codes held in every frame of the range
    std::vector<MouseEvent> mouse;   // queued in every frame of the range
    std::optional<float> frameTime;  // dt= for every frame of the range
    // A pad plugged in over the range, with these buttons held and these
    // axes (a bit of padAxesSet for each axis the line sets).
    bool pad = false;
    std::uint32_t padButtons = 0;
    float padAxes[kPadAxisCount] = {};
    std::uint32_t padAxesSet = 0;
    // `lt=` as scripts have always used it: the layout they were written for
    // had the left trigger lower the throttle, as the Down key. It is kept
    // apart from the pad's left trigger (now the brake, `brake=`).
    bool throttleDownTriggerSet = false;
    float throttleDownTrigger = 0;
    int sourceLine = 0;
};

// The first line of a script made for the fixed-step mode: its frame numbers
// count 1/60 s steps. To anything that does not know it, it is a comment.
inline constexpr const char* kFixedStepScriptHeader = "#:fixed-step";

class InputScript {
  public:
    InputScript() = default;

    // The script's first line is kFixedStepScriptHeader (it may end in spaces
    // or a carriage return).
    bool fixedStep() const { return fixedStep_; }

    const std::vector<ScriptLine>& lines() const { return lines_; }

    // The 256-byte key state of frame `frame` (0x80 for a held key).
    void keyState(int frame, std::uint8_t* state256) const;
    // Writes the mouse events of `frame`, in order, to `out`: at most
    // `capacity`, and at most the 16 the game's mouse buffer holds (extra
    // events are dropped, the first kept). Returns the number written.
    std::size_t mouseEvents(int frame, MouseEvent* out, std::size_t capacity) const;
    // The pad of `frame`: false when no line plugs one in. Buttons add up;
    // for each axis the line furthest down that sets it wins.
    bool padState(int frame, PadState& out) const;
    // The frame time of `frame`, or `fallback` when no line sets one.
    float frameTime(int frame, float fallback) const;

    // Parses the text format; on error returns nullopt and sets `error` to
    // "script:LINE: message".
    static std::optional<InputScript> parse(const std::string& text, std::string& error);

  private:
    // Lines hold only the codes of the script's key names (parse sees to it).
    explicit InputScript(std::vector<ScriptLine> lines);

    // A run of frames that the same lines cover, with what those lines add
    // up to. A recording has a line a frame, so looking a frame up here
    // instead of going through every line keeps a frame's cost the same
    // however long the script is.
    struct Span {
        int first = 0;                 // the span runs up to the next one's first frame
        std::uint32_t keys = 0;        // bit i: kScriptKeys[i] held
        std::uint32_t pad = 0;         // padStates_[pad - 1]; 0: no pad plugged in
        std::uint8_t mouseCount = 0;   // events at mouseEvents_[mouseBegin]
        bool hasFrameTime = false;
        float frameTime = 0;
        std::uint32_t mouseBegin = 0;
    };
    void buildSpans();
    const Span* spanOf(int frame) const;

    std::vector<ScriptLine> lines_;
    bool fixedStep_ = false;
    std::vector<Span> spans_;  // by first frame
    std::vector<MouseEvent> mouseEvents_;
    std::vector<PadState> padStates_;
};

// Key code for a script key name ("Left", "F1", ...), 0 when unknown.
std::uint8_t keyCodeForScriptName(const std::string& name);
