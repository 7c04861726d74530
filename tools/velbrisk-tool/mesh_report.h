#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "gfx/mesh_data.h"

// The "mesh" report of one read .x file: faces are triangles after polygons
// were split, one subset per material in file order, positions after the
// frame transforms. A rejected file reports only its error.
nlohmann::ordered_json meshReportJson(const std::string& file, const MeshReadResult& result);
std::string meshReportText(const std::string& file, const MeshReadResult& result);
