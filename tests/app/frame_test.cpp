// Every operator new of this test program is counted (the counting
// allocator), the GL driver's own C++ included.
#include <gtest/gtest.h>

#include <string>

#include "app/globals.h"
#include "app/scripted_run.h"
#include "tests/app/test_support.h"
#include "tests/support/counting_allocator.h"

namespace {

// A drive that touches what a frame can do: throttle, steering, the
// handbrake, every camera, the mouse, out of the car and back in.
const char* const kDrive =
    "0-150 Up\n20-60 Left mx=5\n70-90 RControl\n80-120 Right my=-2\n"
    "10 F2\n20 F3\n30 F4\n40 F5\n50 F6\n60 F7\n70 F8\n80 V\n90 F3\n"
    "100 P\n101 F2\n102-130 Up mx=3\n131 F1\n140 P\n";

TEST(Frame, DrawnFramesAllocateNothingFromTheSecondOnAtAnySize) {
    const struct {
        int width, height;
    } sizes[] = {{800, 600}, {1920, 1080}, {333, 777}};
    for (const auto& size : sizes) {
        ScopedWorkingDirectory cwd(VELBRISK_DATA_DIR);
        std::string error;
        ScriptedRunOptions options;
        options.script = *InputScript::parse(kDrive, error);
        options.frames = 160;
        options.windowWidth = size.width;
        options.windowHeight = size.height;
        long afterFirst = -1, afterLast = -1;
        int drawn = 0;
        options.afterFrame = [&](int frame, float) {
            if (frame == 0) afterFirst = allocationCount();
            afterLast = allocationCount();
            drawn += g_cityMap.getDrawnCount() > 0;
        };
        const ScriptedRunResult run = runScripted(options);
        ASSERT_EQ(run.framesRun, 160);
        EXPECT_EQ(drawn, 160) << "the town was not drawn";
        EXPECT_EQ(afterLast - afterFirst, 0) << size.width << "x" << size.height;
    }
}

}  // namespace
