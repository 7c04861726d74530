// libFuzzer harness for the settings file reader: any text gives settings
// inside their ranges, every problem named "FILE:LINE: message", and what
// the menu writes from them reads back to the very same settings.

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "app/settings.h"

namespace {

void require(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    std::vector<std::string> problems;
    const GameSettings s = readSettings(in, "settings", problems);
    for (const std::string& p : problems) require(p.rfind("settings:", 0) == 0);
    require(s.volumePercent >= kMinVolume && s.volumePercent <= kMaxVolume);
    require(s.renderScale >= kMinRenderScale && s.renderScale <= kMaxRenderScale);
    require(s.mouseSensitivity >= kMinMouseSensitivity &&
            s.mouseSensitivity <= kMaxMouseSensitivity);

    std::istringstream again(describeSettings(s));
    std::vector<std::string> none;
    require(readSettings(again, "written", none) == s);
    require(none.empty());
    return 0;
}
