/*
 * Gives the tests temporary folders, frames read back from the game's device, and a graphics
 * object that logs releases. The recording graphics and its device share the caller's log by
 * reference, so the log must outlive both.
 */
#include "tests/app/test_support.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>

#include "app/globals.h"
#include "gfx/device.h"
#include "gfx/image/image_file.h"

namespace fs = std::filesystem;

TempFolder::TempFolder() {
    // The process id keeps parallel test processes apart, and the counter keeps folders within one
    // process apart.
    static std::atomic<int> counter{0};
    path_ = fs::temp_directory_path() /
            ("velbrisk-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fs::create_directories(path_);
}

TempFolder::~TempFolder() {
    // With an error code remove_all reports failure instead of throwing, which would end the
    // program from a destructor.
    std::error_code ec;
    fs::remove_all(path_, ec);
}

DataFolderWithout::DataFolderWithout(std::initializer_list<const char*> removed) {
    // The base constructor has already made path(), so the data folder's contents are copied
    // straight into it.
    fs::copy(VELBRISK_DATA_DIR, path(), fs::copy_options::recursive);
    for (const char* name : removed) fs::remove(path() / name);
}

Frame grabFrame(const std::string& name) {
    Frame f;
    // Without a device the frame stays 0 by 0 with no pixels, and the width check below then skips
    // the PNG.
    if (g_device) g_device->readBackBuffer(f.rgb, f.width, f.height);
    const char* folder = std::getenv("VELBRISK_TEST_SCREENSHOTS");
    if (folder && !name.empty() && f.width > 0) {
        writePng((fs::path(folder) / (name + ".png")).string(), f.width, f.height, f.rgb.data(), 3);
    }
    return f;
}

namespace {

class LoggingDevice : public RecordingDevice {
  public:
    explicit LoggingDevice(RecordingGraphicsLog& log) : log_(log) {}
    void release() override {
        log_.releases.push_back("device");
        RecordingDevice::release();
    }

  private:
    RecordingGraphicsLog& log_;
};

class LoggingGraphics : public Graphics {
  public:
    explicit LoggingGraphics(RecordingGraphicsLog& log) : log_(log) {}
    Result createDevice(RenderWindow&, Device** device) override {
        *device = nullptr;
        if (log_.failCreate) return kFail;
        device_ = std::make_unique<LoggingDevice>(log_);
        device_->failCreateTexture = log_.failTextures;
        log_.device = device_.get();
        *device = device_.get();
        return kOk;
    }
    void release() override {
        log_.releases.push_back("graphics");
        // Cleared before the device is destroyed, so the log never holds a dangling pointer.
        log_.device = nullptr;
        device_.reset();
    }

  private:
    RecordingGraphicsLog& log_;
    std::unique_ptr<LoggingDevice> device_;
};

}  // namespace

std::unique_ptr<Graphics> makeRecordingGraphics(RecordingGraphicsLog& log) {
    return std::make_unique<LoggingGraphics>(log);
}
