#pragma once

#include <string>
#include <vector>

#include "tools/assetgen/generated_mesh.h"

// The default town: a grid of 20-wide streets with pavements, grass, trees,
// lamp posts and buildings, written as the two map files the game reads.

// Streets running along z, by the x of their centre line; the car starts on
// the middle one. Streets running along x, by the z of their centre line.
inline constexpr float kAvenueX[] = {-80, 0, 80};
inline constexpr float kCrossStreetZ[] = {-120, -40, 40, 120};
inline constexpr float kStreetHalfWidth = 10;
// The ground is a square of this half size around the origin; the streets run
// out to its edge.
inline constexpr float kGroundHalfSize = 240;
// The centre line of the wall round the town: a square of this half size,
// inside the ground's edge and outside every tree.
inline constexpr float kBoundaryHalfSize = 236;
inline constexpr float kPavementWidth = 4;
// Pavements and lawns stand this much above the road.
inline constexpr float kKerbHeight = 0.15f;

// One model of the library file: slot, mesh path and collision sizes.
struct CityModel {
    int slot;
    std::string path;  // relative to the data folder, no blanks
    float radius, length, width;
};

// One record of the placement file.
struct CityPlacement {
    int slot;
    float x, y, z, yaw;
};

// One car parked along a kerb: its centre and yaw.
struct ParkedCar {
    float x, z, yaw;
};

struct CityPlan {
    std::vector<CityModel> library;
    std::vector<CityPlacement> placements;
    // Placements the solid-entry file names, by their place in the file.
    std::vector<int> solidEntries;
    std::vector<ParkedCar> parkedCars;
};

// The placed objects every city collides with, by their place in the file.
inline constexpr int kSolidPlacements[] = {97, 98, 99, 101, 102};

// Every model of the library with the slot and the path it is listed under.
// `solidPart` names the part a player bumps into, which sizes the collision
// footprint (a tree's trunk, not its crown); empty for the whole model.
// Models without `solid` can be passed through.
struct CityMesh {
    int slot;
    std::string path;
    GenMesh mesh;
    bool solid = true;
    std::string solidPart;
};
std::vector<CityMesh> buildCityMeshes();

CityPlan planCity();

// "maps/city.ldo" and "maps/city.map": a count line, then one record a line,
// every field followed by a comma.
std::string writeLibraryText(const CityPlan& plan);
std::string writePlacementText(const CityPlan& plan);
// "maps/city.solid": a count line, then one placement index a line.
std::string writeSolidText(const CityPlan& plan);
// "maps/city.cars": a count line, then `x,z,yaw,` a line.
std::string writeParkedCarText(const CityPlan& plan);
