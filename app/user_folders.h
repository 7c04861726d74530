#pragma once

#include <filesystem>
#include <functional>

// Where the game keeps what it writes for a player, in the folders a Linux
// desktop expects (the XDG base directories). Nothing the game writes ever
// goes into its install. A folder is empty when there is no place for it
// (no HOME and no XDG variable): the caller then writes nothing.
struct UserFolders {
    std::filesystem::path config;    // settings, controls: $XDG_CONFIG_HOME/velbrisk
    std::filesystem::path data;      // recordings and the rest: $XDG_DATA_HOME/velbrisk
    std::filesystem::path pictures;  // screenshots: the pictures folder's velbrisk/
};

// Reads one environment variable; nullptr when unset.
using EnvironmentLookup = std::function<const char*(const char*)>;

// The folders for this player. `lastResortPictures` serves when there is no
// pictures folder at all: pass a developer's data folder, never the install's.
UserFolders userFolders(const EnvironmentLookup& environment,
                        const std::filesystem::path& lastResortPictures = {});
UserFolders userFolders(const std::filesystem::path& lastResortPictures = {});

// Makes `folder` and its parents, new ones readable by the player only, as
// the XDG rules ask. False, with the reason in `error`, when it cannot.
bool makeUserFolder(const std::filesystem::path& folder, std::string& error);
