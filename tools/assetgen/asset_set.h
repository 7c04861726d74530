#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One file the generator writes, with its path relative to the data folder.
struct GeneratedFile {
    std::string path;  // e.g. "objets/cars/mycar.x"
    std::vector<std::uint8_t> bytes;
};

// Every model and texture of the car, the walker, the sky and the town, the
// town's map files and the game's sounds, in a fixed order.
std::vector<GeneratedFile> generateAssets();

// Writes the files under `dataFolder`, creating folders as needed. Returns
// false, with the reason in `error`, when a file cannot be written.
bool writeAssets(const std::vector<GeneratedFile>& files, const std::string& dataFolder,
                 std::string* error);
