#include "app/drive_recorder.h"

#include "app/globals.h"
#include "input/input_manager.h"
#include "platform/input_script.h"
#include "platform/key_codes.h"

// Stands in front of the game's mouse and notes each event the game reads.
class DriveRecorder::MouseTap : public ForwardingInputDevice {
  public:
    MouseTap(DriveRecorder& recorder, InputDevice& mouse)
        : ForwardingInputDevice(mouse), recorder_(recorder) {}
    Result readEvents(MouseEvent* events, std::uint32_t& count) override {
        const Result r = behind_.readEvents(events, count);
        if (r == kInputOk)
            for (std::uint32_t i = 0; i < count; ++i) recorder_.noteMouseEvent(events[i]);
        return r;
    }

  private:
    DriveRecorder& recorder_;
};

DriveRecorder::DriveRecorder(std::FILE* out, bool fixedStep) : out_(out), fixedStep_(fixedStep) {
    used_ = static_cast<std::size_t>(
        fixedStep ? std::snprintf(buffer_, kBufferSize,
                                  "%s\n# a drive recorded by velbrisk --record --fixed-step: "
                                  "step keys mouse\n",
                                  kFixedStepScriptHeader)
                  : std::snprintf(buffer_, kBufferSize,
                                  "# a drive recorded by velbrisk --record: frame dt=seconds "
                                  "keys mouse\n"));
}

DriveRecorder::~DriveRecorder() {
    close();
}

void DriveRecorder::watchMouse() {
    if (!g_mouse || tap_) return;
    mouse_ = g_mouse;
    // Made once at start-up, before the first frame.
    tap_ = std::make_unique<MouseTap>(*this, *mouse_);
    g_mouse = tap_.get();
}

void DriveRecorder::noteMouseEvent(const MouseEvent& e) {
    // Only movement moves anything in the game, and the game's buffer holds
    // no more than this many events a frame.
    if (e.input != MouseInput::MoveX && e.input != MouseInput::MoveY) return;
    if (eventCount_ < kMouseBufferSize) events_[eventCount_++] = e;
}

void DriveRecorder::endFrame(float frameTime) {
    if (!out_) return;
    char* line = buffer_ + used_;
    const std::size_t room = kBufferSize - used_;
    // Nine digits give back the very float the frame used. Steps all last
    // the same, and a replay chooses its own drawn frames' time.
    int n = fixedStep_ ? std::snprintf(line, room, "%d", frame_)
                       : std::snprintf(line, room, "%d dt=%.9g", frame_,
                                       static_cast<double>(frameTime));
    for (const NamedKey& key : kScriptKeys) {
        if (g_keyState[key.code] & kKeyDown)
            n += std::snprintf(line + n, room - static_cast<std::size_t>(n), " %s", key.name);
    }
    // The pad's axes as the frame used them, under the default layout's
    // names, so the replay needs neither the player's bindings nor the pad.
    if (g_input) {
        const InputManager::PadReading& pad = g_input->padReading();
        const struct {
            bool acted;
            const char* name;
            float value;
        } axes[] = {{pad.steering, "lx", pad.steer},
                    {pad.throttling, "rt", pad.throttle},
                    {pad.looking[0], "rx", pad.look[0]},
                    {pad.looking[1], "ry", pad.look[1]},
                    {pad.braking, "brake", pad.brake}};
        for (const auto& a : axes) {
            if (!a.acted) continue;
            n += std::snprintf(line + n, room - static_cast<std::size_t>(n), " %s=%.9g", a.name,
                               static_cast<double>(a.value));
        }
    }
    for (std::uint32_t i = 0; i < eventCount_; ++i) {
        n += std::snprintf(line + n, room - static_cast<std::size_t>(n), " %s=%d",
                           events_[i].input == MouseInput::MoveX ? "mx" : "my", events_[i].data);
    }
    line[n++] = '\n';
    used_ += static_cast<std::size_t>(n);
    eventCount_ = 0;
    ++frame_;
    if (kBufferSize - used_ < kLineRoom) flush();
}

void DriveRecorder::flush() {
    if (used_ > 0 && std::fwrite(buffer_, 1, used_, out_) != used_) failed_ = true;
    used_ = 0;
}

bool DriveRecorder::close() {
    if (!out_) return !failed_;
    flush();
    if (std::fclose(out_) != 0) failed_ = true;
    out_ = nullptr;
    // The game has shut down by now; give it back its own mouse.
    if (tap_ && g_mouse == tap_.get()) g_mouse = mouse_;
    tap_.reset();
    return !failed_;
}
