// libFuzzer harness for the replay script reader: any text must be read or
// refused with "script:LINE: message", and a script that is read must answer
// every frame query without touching memory it does not own.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/input_script.h"

namespace {

void require(bool condition) {
    if (!condition) std::abort();
}

void queryFrame(const InputScript& script, int frame) {
    std::uint8_t keys[256];
    script.keyState(frame, keys);
    MouseEvent events[16];
    require(script.mouseEvents(frame, events, 16) <= 16);
    (void)script.frameTime(frame, 1.0f / 60);
    PadState pad;
    if (script.padState(frame, pad))
        for (float a : pad.axes) require(a >= -1 && a <= 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto script = InputScript::parse(text, error);
    if (!script) {
        require(error.rfind("script:", 0) == 0);
        return 0;
    }
    for (const ScriptLine& line : script->lines()) {
        require(line.first >= 0 && line.first <= line.last);
        queryFrame(*script, line.first);
        queryFrame(*script, line.last);
    }
    queryFrame(*script, 0);
    return 0;
}
