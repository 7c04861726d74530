#pragma once

#include "gfx/mesh_data.h"
#include "gfx/xfile/x_scene.h"

// Merges every mesh of a parsed file into the one mesh the game draws:
// frame transforms applied, vertices split where a position carries several
// normals, polygons split into triangle fans, triangles grouped by material.
//
// Materials are the meshes' lists concatenated in mesh order. When no mesh
// has a material list the result has no materials at all (the triangles are
// still there, in file order). When only some meshes have one, the faces of
// the others go to one extra plain white material appended after the rest.
//
// Throws XFileError when the file holds no mesh or no face.
MeshData buildMeshData(const XScene& scene);

// The material given to faces of meshes without a material list.
Material defaultXMaterial();
