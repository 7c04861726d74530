#pragma once

#include <string>

#include "tools/assetgen/generated_mesh.h"

// The mesh as a text DirectX .x file ("xof 0303txt 0032"): one frame with
// an identity transform holding one Mesh with its normals, texture
// coordinates and material list. Numbers use six decimals and nothing in the
// text depends on the time or the machine, so the same mesh always gives the
// same bytes.
std::string writeXFileText(const GenMesh& mesh);
