#pragma once

#include "tools/assetgen/canvas.h"
#include "tools/assetgen/generated_mesh.h"

// The walking figure, "objets/personnages/myman.x": a person facing -z whose
// origin is at eye height, so the feet are at y = -10 and the eyes at y = 0
// (the game stands it at y = 10); the hair reaches a little above y = 1.
inline constexpr const char* kManFaceTexture = "objets/personnages/manface.png";

GenMesh buildManMesh();
Canvas paintManFace();  // 128x128: the front of the head, hair line at the top
