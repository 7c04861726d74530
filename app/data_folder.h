#pragma once

#include <string>

// True when `folder` holds the game's data (a maps/ or an objets/ folder).
bool isDataFolder(const std::string& folder);

// Makes the working directory a data folder: the current one when it is
// one, else the source tree's data/ or the installed copy. Returns the
// folder used, or an empty string when none was found.
std::string enterDataFolder();
