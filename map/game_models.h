#pragma once

// The models the game loads besides the city's, by their files in the data
// folder: start-up loads them, `check` reads them as start-up does.
inline constexpr const char* kCarModelFile = "objets/cars/mycar.x";
inline constexpr const char* kWalkerModelFile = "objets/personnages/myman.x";
inline constexpr const char* kSkyDomeFile = "objets/skybox/skydome.x";

struct GameModel {
    const char* what;  // how a problem names it
    const char* file;
};
inline constexpr GameModel kGameModels[] = {
    {"car", kCarModelFile}, {"walker", kWalkerModelFile}, {"sky dome", kSkyDomeFile}};
