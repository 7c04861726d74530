#pragma once

#include <string>

// The folder holding the running program, with no trailing separator, or an
// empty string when the system cannot say. An installed game finds its data
// relative to it, so a moved install keeps working.
std::string programFolder();
