#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "map/map_problem.h"
#include "trial/route.h"

// Reads maps/routes/NAME.route from the working directory (the data folder).
// Only a regular file of a reasonable size is read, so a FIFO or a device put
// there never stops the game, and a huge file is refused rather than read.
// False, with the reason in `problems`, when the file cannot be read; the
// route then has its name and nothing else.
bool readRouteFile(std::string_view name, Route& route, MapProblems* problems);

// The route names in the data folder's route folder, sorted; files whose
// names are not plain route names are left out.
std::vector<std::string> listRouteNames();

// The whole text of a small regular file, for the route and for hashing the
// map files; false when it is missing, not a regular file, larger than
// `limit` bytes or cannot be read (`why` says which).
bool readSmallFile(const std::string& path, std::size_t limit, std::string& text,
                   std::string* why = nullptr);

// Route files are a few hundred bytes; anything past this is not one.
inline constexpr std::size_t kRouteFileLimit = 64 * 1024;
