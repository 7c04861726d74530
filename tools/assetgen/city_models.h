#pragma once

#include <string>
#include <vector>

#include "tools/assetgen/canvas.h"
#include "tools/assetgen/city_textures.h"
#include "tools/assetgen/generated_mesh.h"

// The models of the town, each in its own frame: standing on y = 0, centred
// on the origin in x and z, its front (where a placement's heading points)
// towards -z. A building's footprint is `width` across x by `depth` along z.

// The whole street network of the town as one mesh: roads, zebra crossings,
// junctions, kerbs, pavements and lawns.
GenMesh buildGroundMesh();

struct BuildingType {
    std::string name;    // a .x identifier
    std::string file;    // e.g. "objets/city/brick.x"
    std::string facade;  // its facade texture
    float width, depth, height;
    float tileWidth;  // world units one repeat of the facade image covers
    FacadeLook look;
    bool pitchedRoof = false;
    bool roofHouse = true;  // a stair and lift housing on a flat roof
};
const std::vector<BuildingType>& buildingTypes();
GenMesh buildBuildingMesh(const BuildingType& type);

GenMesh buildTreeMesh();     // a broadleaf, about 10 high
GenMesh buildConiferMesh();  // a fir, about 11 high
GenMesh buildLampMesh();     // a street lamp whose arm reaches towards -z
GenMesh buildBenchMesh();    // a park bench, its seat facing -z
// One stretch of the stone wall round the town, kBoundaryWallLength long
// across x, with a pier at its -x end only: stretches laid end to end, each
// starting where the last ended, meet at a pier and never overlap.
inline constexpr float kBoundaryWallLength = 118;
GenMesh buildBoundaryWallMesh();
