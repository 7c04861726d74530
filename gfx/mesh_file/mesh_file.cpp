/*
 * Passes the path to one reader and returns its result unchanged.
 */
#include "gfx/mesh_file/mesh_file.h"

#include "gfx/gltf/gltf_reader.h"
#include "gfx/xfile/x_reader.h"

MeshReadResult readMeshFile(const std::string& path) {
    return isGltfFileName(path) ? readGltfFromPath(path) : readXFileFromPath(path);
}
