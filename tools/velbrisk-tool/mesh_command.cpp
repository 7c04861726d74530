/*
 * Registers the mesh subcommand, whose callback reads the file and prints one report as text or
 * JSON. A rejected file is still reported on standard output, and only the exit status 1 sets it
 * apart.
 */
#include "tools/velbrisk-tool/mesh_command.h"

#include <iostream>
#include <memory>
#include <string>

#include "gfx/mesh_file/mesh_file.h"
#include "tools/velbrisk-tool/mesh_report.h"

namespace {

struct MeshOptions {
    std::string file;
    bool json = false;
};

int runMesh(const MeshOptions& options) {
    const MeshReadResult result = readMeshFile(options.file);
    if (options.json) {
        std::cout << meshReportJson(options.file, result).dump(2) << '\n';
    } else {
        std::cout << meshReportText(options.file, result);
    }
    return result.ok ? 0 : 1;
}

}  // namespace

void addMeshCommand(CLI::App& tool, int& exitStatus) {
    // Parsing happens after this function has returned, so the callback holds a share of the
    // options to keep them alive.
    auto options = std::make_shared<MeshOptions>();
    CLI::App* mesh = tool.add_subcommand(
        "mesh",
        "Read one .x, .gltf or .glb file as the game does and report its vertices, faces, bounds and "
        "materials (exit status 1 if the file is rejected)");
    mesh->add_option("FILE", options->file, "mesh file (.x, .gltf or .glb)")->required();
    mesh->add_flag("--json", options->json, "print the report as JSON");
    // exitStatus is captured by reference and must outlive the parse.
    mesh->callback([options, &exitStatus] { exitStatus = runMesh(*options); });
}
