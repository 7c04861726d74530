/*
 * Makes the game's models, textures, map files and sounds in memory and then writes them out.
 * generateAssets gathers pairs of relative path and bytes in one list: the car, the walker and the
 * sky first, then what addCity and addSounds append. Meshes become X file text, canvases PNG data
 * and samples wave data. writeAssets takes such a list and stores it under the data folder,
 * stopping at the first failure.
 */
#include "tools/assetgen/asset_set.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "audio/sound_file.h"
#include "audio/sound_parameters.h"
#include "gfx/image/image_file.h"
#include "map/map_files.h"
#include "map/parked_cars.h"
#include "tools/assetgen/car_model.h"
#include "tools/assetgen/city_layout.h"
#include "tools/assetgen/city_models.h"
#include "tools/assetgen/city_routes.h"
#include "tools/assetgen/city_textures.h"
#include "tools/assetgen/man_model.h"
#include "tools/assetgen/sky_dome.h"
#include "tools/assetgen/sound_synth.h"
#include "tools/assetgen/xfile_writer.h"

namespace {

// Copies the characters as they are, with no terminator and no change of line ends.
GeneratedFile textFile(const std::string& path, const std::string& text) {
    return {path, std::vector<std::uint8_t>(text.begin(), text.end())};
}

GeneratedFile pngFile(const std::string& path, const Canvas& canvas) {
    const auto rgb = canvas.bytes();
    // The 3 is the number of bytes per pixel: a canvas gives red, green and blue without alpha.
    return {path, encodePng(canvas.width(), canvas.height(), rgb.data(), 3)};
}

// The town: its models and textures, then the two map files.
void addCity(std::vector<GeneratedFile>& files) {
    for (const auto& m : buildCityMeshes())
        files.push_back(textFile(m.path, writeXFileText(m.mesh)));
    files.push_back(pngFile(kRoadTexture, paintRoad()));
    files.push_back(pngFile(kCrossingTexture, paintCrossing()));
    files.push_back(pngFile(kAsphaltTexture, paintAsphalt()));
    files.push_back(pngFile(kPavementTexture, paintPavement()));
    files.push_back(pngFile(kGrassTexture, paintGrass()));
    // Each building type paints its facade with the next seed, 41, 42 and so on. A type inserted
    // in the middle therefore shifts the seed of every type after it.
    unsigned seed = 41;
    for (const auto& type : buildingTypes())
        files.push_back(pngFile(type.facade, paintFacade(type.look, seed++)));
    // All the map texts below must come from this one plan, because placements and solids refer to
    // library entries by number.
    const CityPlan plan = planCity();
    files.push_back(textFile(kLibraryFile, writeLibraryText(plan)));
    files.push_back(textFile(kPlacementFile, writePlacementText(plan)));
    files.push_back(textFile(kSolidFile, writeSolidText(plan)));
    files.push_back(textFile(kParkedCarFile, writeParkedCarText(plan)));
    // The route's name becomes its file name, so it may hold only letters, digits, '-' and '_', or
    // the route reader will refuse it.
    for (const CityRoutePlan& route : cityRoutes())
        files.push_back(textFile("maps/routes/" + route.name + ".route", writeRouteText(route)));
}

// The sounds, one file per voice of the game, in the voices' order.
void addSounds(std::vector<GeneratedFile>& files) {
    // Must keep the order of kVoiceFiles, as the loop below pairs the two by index. With fewer
    // entries than kVoiceCount this still compiles and leaves the last sounds empty. The casts
    // drop any fraction of the engine loop frequencies.
    const SoundSamples sounds[kVoiceCount] = {
        synthEngineLoop(static_cast<int>(kEngineLoopHz[0]), 11),
        synthEngineLoop(static_cast<int>(kEngineLoopHz[1]), 12),
        synthEngineLoop(static_cast<int>(kEngineLoopHz[2]), 13),
        synthSquealLoop(21),
        synthWindLoop(31),
        synthThud(41),
        synthFootstep(51),
    };
    for (std::size_t i = 0; i < kVoiceCount; ++i)
        files.push_back({kVoiceFiles[i], encodeWave(sounds[i])});
}

}  // namespace

std::vector<GeneratedFile> generateAssets() {
    std::vector<GeneratedFile> files = {
        textFile("objets/cars/mycar.x", writeXFileText(buildCarMesh())),
        pngFile(kCarBodyTexture, paintCarBody()),
        pngFile(kCarPlateTexture, paintCarPlate()),
        textFile("objets/personnages/myman.x", writeXFileText(buildManMesh())),
        pngFile(kManFaceTexture, paintManFace()),
        textFile("objets/skybox/skydome.x", writeXFileText(buildSkyDomeMesh())),
        pngFile(kSkyTexture, paintSky()),
    };
    addCity(files);
    addSounds(files);
    return files;
}

// Files written before a failure stay on disk. `error` may be null when the caller needs no
// reason.
bool writeAssets(const std::vector<GeneratedFile>& files, const std::string& dataFolder,
                 std::string* error) {
    namespace fs = std::filesystem;
    for (const auto& file : files) {
        const fs::path target = fs::path(dataFolder) / file.path;
        std::error_code ec;
        // Taking an error code keeps this from throwing. The code itself is not looked at: without
        // its folder the stream below fails to open, and that ends the run with the target's path
        // in the message.
        fs::create_directories(target.parent_path(), ec);
        // Truncating matters when an older, longer file is there, whose tail would otherwise
        // remain.
        std::ofstream out(target, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(file.bytes.data()),
                  std::streamsize(file.bytes.size()));
        // An entry without bytes counts as a failure too, since no generated file is meant to be
        // empty.
        if (file.bytes.empty() || !out) {
            if (error) *error = "cannot write " + target.string();
            return false;
        }
    }
    return true;
}
