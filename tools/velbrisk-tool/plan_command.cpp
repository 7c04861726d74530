#include "tools/velbrisk-tool/plan_command.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "tools/velbrisk-tool/city_plan.h"
#include "tools/velbrisk-tool/data_folder_scope.h"
#include "tools/velbrisk-tool/map_check.h"
#include "tools/velbrisk-tool/svg_raster.h"

namespace {

struct PlanOptions {
    std::string data;
    std::string out;
};

bool endsWith(const std::string& s, const char* tail) {
    const std::string t(tail);
    // The length test must come first, because the unsigned subtraction would wrap around for a
    // name shorter than the tail. Case counts: town.PNG does not end in .png.
    return s.size() >= t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
}

int runPlan(const PlanOptions& options) {
    const bool png = endsWith(options.out, ".png");
    if (!png && !endsWith(options.out, ".svg")) {
        std::fprintf(stderr, "plan: the output must end in .svg or .png\n");
        return 2;
    }
    // The output is named from where the tool was started.
    const std::string out = std::filesystem::absolute(options.out).string();
    std::string svg;
    {
        DataFolderScope folder(options.data);
        if (!folder.ok()) {
            std::fprintf(stderr, "plan: %s\n", folder.error().c_str());
            return 2;
        }
        // Footprints come from the map files alone; no mesh is needed.
        const MapCheck check = checkMap(false);
        svg = cityPlanSvg(*check.city, check.routes);
    }
    if (png) {
        std::string error;
        if (!writeSvgAsPng(svg, out, error)) {
            std::fprintf(stderr, "plan: %s\n", error.c_str());
            return 1;
        }
        return 0;
    }
    std::ofstream file(out, std::ios::binary);
    file << svg;
    file.close();
    if (!file) {
        std::fprintf(stderr, "plan: cannot write %s\n", out.c_str());
        return 1;
    }
    return 0;
}

}  // namespace

void addPlanCommand(CLI::App& tool, int& exitStatus) {
    auto options = std::make_shared<PlanOptions>();
    CLI::App* cmd = tool.add_subcommand(
        "plan",
        "Draw the city from above: footprints, bounding circles, solid entries, the starts "
        "of the car and the walker (SVG, or PNG by the file name)");
    cmd->add_option("--data", options->data, "Data folder (holds maps/ and objets/)");
    cmd->add_option("OUT", options->out, "Picture to write, ending in .svg or .png")->required();
    cmd->callback([options, &exitStatus] { exitStatus = runPlan(*options); });
}
