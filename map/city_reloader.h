#pragma once

#include <array>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "map/city_map.h"

class Device;

// What the last reload did, for the HUD and the tests.
struct CityReloadResult {
    int reloads = 0;          // reloads tried since start-up
    bool replaced = false;    // the last one put a new city in place
    int problemCount = 0;     // problems it found (listed on its report)
    int modelsRead = 0;       // library models it read again rather than kept
};

// Reads the city again while the game runs. The new city is built aside,
// from the map files as they are now; a library model whose files were not
// written since it was read is taken over as it is, every other one is read
// again. Only a city whose files could all be read replaces the old one, in
// one assignment between two frames; the models neither of them uses any
// more are then freed on the device.
class CityReloader {
  public:
    // Notes the times of the map files and of every file the city's models
    // were read from: what a later reload and filesChanged compare against.
    void noteLoaded(const CityMap& city);

    // Reloads into `city` and lists the problems on `report` as
    // file:line: message, then one line saying what became of the city.
    const CityReloadResult& reload(CityMap& city, Device* dev, std::FILE* report);

    // True when a map file or a model file has been written, made or
    // removed since it was noted. Only stat calls, nothing allocated.
    bool filesChanged() const;

    const CityReloadResult& lastResult() const { return result_; }

  private:
    // A file's time when it was read, and when it was last looked at: a
    // model is kept only as it was read, but a reload that could not use
    // what it saw is not tried again until something changes again.
    struct FileTime {
        std::filesystem::file_time_type time{};
        bool exists = false;
    };
    struct WatchedFile {
        std::filesystem::path path;
        FileTime read;
        FileTime seen;
    };
    static FileTime timeOf(const std::filesystem::path& path);
    static WatchedFile watch(std::filesystem::path path);
    static bool differs(const std::filesystem::path& path, const FileTime& then);
    void noteSeen();
    bool keptAsIs(const CityMap& city, int slot) const;

    std::vector<WatchedFile> mapFiles_;
    std::array<std::vector<WatchedFile>, kLibrarySlots> modelFiles_;
    CityReloadResult result_;
};
