// libFuzzer harness for the controls file reader: any text gives bindings
// the game can use, every problem named "FILE:LINE: message", and the
// description of what was read reads back to the same bindings.

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "input/controls.h"

namespace {

void require(bool condition) {
    if (!condition) std::abort();
}

void requireUsable(const Controls& c) {
    for (const Controls::Binding& b : c.actions) {
        require(b.count <= Controls::kMaxInputs);
        for (int i = 0; i < b.count; ++i) {
            const BoundInput& in = b.inputs[i];
            if (in.kind == BoundInput::Kind::PadButton) require(in.code < kPadButtonCount);
            if (in.kind == BoundInput::Kind::PadAxis) require(in.code < kPadAxisCount);
        }
    }
    require(c.padDeadZone >= 0 && c.padDeadZone <= 0.95f);
    require(c.mouseSensitivity >= 0.01f && c.mouseSensitivity <= 100);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    std::vector<std::string> problems;
    const Controls c = readControls(in, "controls", problems);
    for (const std::string& p : problems) require(p.rfind("controls:", 0) == 0);
    requireUsable(c);

    // What --controls prints is itself a good controls file.
    const std::string described = describeControls(c);
    std::istringstream again(described);
    std::vector<std::string> none;
    const Controls back = readControls(again, "printed", none);
    require(none.empty());
    require(describeControls(back) == described);
    return 0;
}
