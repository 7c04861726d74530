#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "app/data_folder.h"
#include "app/scripted_run.h"
#include "gfx/headless/recording_device.h"

// Changes the working directory for the life of the object.
using ScopedWorkingDirectory = WorkingFolderScope;

// A fresh empty folder under the system's temporary folder, removed at the end.
class TempFolder {
  public:
    TempFolder();
    ~TempFolder();
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

// A copy of the game's data folder with some files taken out, removed at
// the end (`removed` relative to the data folder, e.g. "objets/cars/mycar.x").
class DataFolderWithout : public TempFolder {
  public:
    explicit DataFolderWithout(std::initializer_list<const char*> removed);
};

// An RGB frame read back from the device.
struct Frame {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;
    const std::uint8_t* at(int x, int y) const {
        return rgb.data() + (static_cast<std::size_t>(y) * width + x) * 3;
    }
};

// Reads the current back buffer of the game's device; writes it as a PNG
// too when VELBRISK_TEST_SCREENSHOTS names a folder (to look at it).
Frame grabFrame(const std::string& name = "");

// A graphics object whose device records every call, and which writes down
// the order in which the device and itself are released.
struct RecordingGraphicsLog {
    std::vector<std::string> releases;
    RecordingDevice* device = nullptr;
    bool failCreate = false;
    bool failTextures = false;  // the device makes no texture
};
std::unique_ptr<Graphics> makeRecordingGraphics(RecordingGraphicsLog& log);
