#pragma once

#include <array>

// The city's files, relative to the data folder: the model library, the
// placements, and the optional list of further solid entries. The game, its
// reload and the tools all open them by these names.
inline constexpr const char* kLibraryFile = "maps/city.ldo";
inline constexpr const char* kPlacementFile = "maps/city.map";
inline constexpr const char* kSolidFile = "maps/city.solid";

// The placed entries a moving body is always tested against, in test order,
// whatever the solid-entry file says. Every other placed entry collides only
// when that file names it, and the model library never collides.
inline constexpr std::array<int, 5> kCollidableEntries = {99, 97, 98, 101, 102};
