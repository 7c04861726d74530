#pragma once

#include <string>

// The game's icon: the player's own car model, seen from the front left and
// above, flat-shaded on a rounded square of sky and road. An SVG drawing of
// `size` pixels square (the drawing itself does not depend on the size).
std::string carIconSvg(int size);
