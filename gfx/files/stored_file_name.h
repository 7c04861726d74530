#pragma once

#include <string>

// Turns a file name stored the Windows way (mesh names in the game's code,
// texture names inside .x files) into a path to open here, relative to the
// working directory: backslashes separate folders, a leading ".\" is dropped,
// and when the exact name is absent each component is matched ignoring ASCII
// letter case. When nothing matches, returns the name with its separators
// converted.
std::string resolveStoredFileName(const std::string& storedName);
