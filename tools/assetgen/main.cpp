// velbrisk-assetgen: writes the car, the walker and the sky dome with their
// textures into a data folder. Running it again gives the same bytes.
#include <CLI/CLI.hpp>
#include <cstdio>

#include "tools/assetgen/asset_set.h"

int main(int argc, char** argv) {
    CLI::App app{"Writes the game's own models and textures (objets/...) into a data folder."};
    std::string dataFolder;
    app.add_option("data-folder", dataFolder, "Folder to write into, e.g. data")->required();
    CLI11_PARSE(app, argc, argv);

    const auto files = generateAssets();
    std::string error;
    if (!writeAssets(files, dataFolder, &error)) {
        std::fprintf(stderr, "velbrisk-assetgen: %s\n", error.c_str());
        return 1;
    }
    for (const auto& f : files) std::printf("%s (%zu bytes)\n", f.path.c_str(), f.bytes.size());
    return 0;
}
