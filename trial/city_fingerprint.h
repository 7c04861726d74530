#pragma once

#include <cstdint>
#include <string_view>

// What a recorded run depends on, as one number: the map files' bytes, the
// route's, and the sizes the collision code reads from the models (the
// city's footprints and the car's and the walker's). Any change there may
// change a run's time; nothing else does. Read from the working directory
// (the data folder).
std::uint64_t cityFingerprint(std::string_view routeName);
