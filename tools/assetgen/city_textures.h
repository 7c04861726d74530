#pragma once

#include "tools/assetgen/canvas.h"

// Textures of the town. Ground textures are small and tile; a facade image
// covers a building's full height and tiles along its walls.
inline constexpr const char* kRoadTexture = "objets/city/road.png";
inline constexpr const char* kCrossingTexture = "objets/city/crossing.png";
inline constexpr const char* kAsphaltTexture = "objets/city/asphalt.png";
inline constexpr const char* kPavementTexture = "objets/city/pavement.png";
inline constexpr const char* kGrassTexture = "objets/city/grass.png";

// Ground scales: world units covered by one repeat of each image.
inline constexpr float kRoadRepeat = 20;     // along the street; across it the image spans it
inline constexpr float kCrossingLength = 5;  // the zebra strip next to each junction
inline constexpr float kAsphaltRepeat = 10;
inline constexpr float kPavementRepeat = 4;
inline constexpr float kGrassRepeat = 8;

Canvas paintRoad();      // 128x128: asphalt, edge lines, a dashed centre line
Canvas paintCrossing();  // 128x32: asphalt with zebra stripes
Canvas paintAsphalt();   // 64x64
Canvas paintPavement();  // 64x64: 2x2 paving slabs
Canvas paintGrass();     // 64x64

// How a facade looks: `floors` storeys under a cornice band, `bays` window
// bays across the image. Shop fronts replace the windows of the ground floor.
struct FacadeLook {
    int width = 128, height = 256;
    int floors = 5, bays = 2;
    Rgb wall, frame, glass;
    bool bricks = false;       // a brick bond over the wall
    bool curtainWall = false;  // glass from sill to ceiling, thin mullions
    bool shopFront = false;
    Rgb sign;                                        // shop sign band and awnings
    float windowWidth = 0.5f, windowHeight = 0.55f;  // fractions of a bay and a storey
};
Canvas paintFacade(const FacadeLook& look, unsigned seed);
