#pragma once

#include "tools/assetgen/canvas.h"
#include "tools/assetgen/generated_mesh.h"

// The sky, "objets/skybox/skydome.x": a sphere of radius 250 seen from
// inside (its faces turn towards the centre), with the sky above the horizon
// and a hazy skirt below it. The game draws it around the viewer, its centre
// 4 units below the eye, without depth testing.
inline constexpr const char* kSkyTexture = "objets/skybox/sky.png";
inline constexpr float kSkyRadius = 250.0f;

GenMesh buildSkyDomeMesh();
Canvas paintSky();  // 1024x512, u around the horizon, v from the zenith down
