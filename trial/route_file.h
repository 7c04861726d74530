#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "map/map_problem.h"
#include "trial/route.h"

// Reads maps/routes/NAME.route from the working directory (the data folder)
// as every map file is read (map/map_file.h): only a regular file of a map
// file's size, so a pipe or a device put there never stops the game.
// False, with the reason in `problems`, when the file cannot be read; the
// route then has its name and nothing else.
bool readRouteFile(std::string_view name, Route& route, MapProblems* problems);

// The route names in the data folder's route folder, sorted; files whose
// names are not plain route names are left out.
std::vector<std::string> listRouteNames();

