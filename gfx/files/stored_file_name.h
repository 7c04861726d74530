#pragma once

#include <string>

// Turns a file name stored the Windows way (mesh names in the game's code,
// texture names inside .x files) into a path to open here, relative to the
// stored-file folder below: backslashes separate folders, a leading ".\" is dropped,
// and when the exact name is absent each component is matched ignoring ASCII
// letter case. When nothing matches, returns the name with its separators
// converted.
std::string resolveStoredFileName(const std::string& storedName);

// The folder relative names are found in: the game's data folder, named by
// its path rather than entered, so that a folder replaced while the game
// runs is the one read next. Empty (the start) means the working directory.
void setStoredFileFolder(const std::string& folder);
const std::string& storedFileFolder();
