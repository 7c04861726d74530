#pragma once

#include "tools/assetgen/canvas.h"
#include "tools/assetgen/generated_mesh.h"

// The player's car, "objets/cars/mycar.x": front (headlights) towards -z,
// 5.7 long by 2.4 wide, wheels standing on y = -1 (the game draws it at
// y = 2 with scale 2, which puts the tyres on the ground at y = 0).
inline constexpr const char* kCarBodyTexture = "objets/cars/carbody.png";
inline constexpr const char* kCarPlateTexture = "objets/cars/carplate.png";

GenMesh buildCarMesh();
Canvas paintCarBody();   // 256x256 paint: side half above, top half below
Canvas paintCarPlate();  // 128x32 number plate
