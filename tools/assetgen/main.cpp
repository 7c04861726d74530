// velbrisk-assetgen: writes the car, the walker and the sky dome with their
// textures into a data folder, or the game's icons into a folder of their
// own. Running it again gives the same bytes.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "tools/assetgen/asset_set.h"
#include "tools/assetgen/icon.h"
#include "tools/velbrisk-tool/svg_raster.h"

namespace {

// velbrisk.svg, and velbrisk-48.png ... velbrisk-256.png for the sizes a
// desktop's icon theme wants.
int writeIcons(const std::filesystem::path& folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const std::filesystem::path svgPath = folder / "velbrisk.svg";
    std::ofstream(svgPath, std::ios::binary) << carIconSvg(256);
    if (!std::filesystem::exists(svgPath)) {
        std::fprintf(stderr, "velbrisk-assetgen: cannot write %s\n", svgPath.c_str());
        return 1;
    }
    std::printf("%s\n", svgPath.c_str());
    for (int size : {48, 128, 256}) {
        const auto png = folder / ("velbrisk-" + std::to_string(size) + ".png");
        std::string error;
        if (!writeSvgAsPng(carIconSvg(size), png.string(), error)) {
            std::fprintf(stderr, "velbrisk-assetgen: %s\n", error.c_str());
            return 1;
        }
        std::printf("%s\n", png.c_str());
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Writes the game's own models and textures (objets/...) into a data folder, "
                 "or its icons into a folder with --icons.",
                 "velbrisk-assetgen"};
    app.set_version_flag("--version", std::string("velbrisk-assetgen ") + VELBRISK_VERSION);
    std::string dataFolder, iconFolder;
    auto* data = app.add_option("data-folder", dataFolder, "Folder to write into, e.g. data");
    auto* icons = app.add_option("--icons", iconFolder, "Write the icons (SVG, PNG) into this folder")
                      ->type_name("DIR");
    data->excludes(icons);
    app.require_option(1);
    try {
        app.parse(argc, argv);
    } catch (const CLI::Success& e) {  // --help, --version
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        app.exit(e);
        return 2;  // bad arguments, as the game and velbrisk-tool answer them
    }
    if (!iconFolder.empty()) return writeIcons(iconFolder);

    const auto files = generateAssets();
    std::string error;
    if (!writeAssets(files, dataFolder, &error)) {
        std::fprintf(stderr, "velbrisk-assetgen: %s\n", error.c_str());
        return 1;
    }
    for (const auto& f : files) std::printf("%s (%zu bytes)\n", f.path.c_str(), f.bytes.size());
    return 0;
}
