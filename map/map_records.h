#pragma once

#include <functional>

#include "map/map_file.h"
#include "map/map_problem.h"
#include "map/map_text_source.h"

// The city's capacity: library slots 1..100, and 150 placed copies.
inline constexpr int kLibrarySlots = 100;
inline constexpr int kPlacedEntries = 150;
// A model library file is read up to this many records: one per slot, and
// one more.
inline constexpr int kLibraryRecordsRead = 101;

// A well-formed line of the model library file: slot, mesh path, bounding
// radius, footprint length, footprint width.
struct LibraryRecord {
    int line = 0;
    int slot = 0;  // 1..100
    char meshPath[256] = {};
    float boundingRadius = 0;
    float footprintLength = 0;
    float footprintWidth = 0;
};

// A well-formed line of the placement file: slot, x, y, z, yaw.
struct PlacementRecord {
    int line = 0;
    int slot = 0;  // 1..100
    float x = 0;
    float y = 0;
    float z = 0;
    float yaw = 0;
};

// A well-formed line of the solid-entry file: the index of a placed entry.
struct SolidRecord {
    int line = 0;
    int entry = 0;  // 0..149
};

// Read the count line, then every further line as a record of comma-
// terminated fields (see map/map_file.h). Each well-formed record goes to
// `onRecord` in file order; every other line is skipped whole and, when a
// list is given, reported with its reason. Reading stops after the records
// the city can hold (kLibraryRecordsRead, kPlacedEntries), and the rest of
// the file is reported as ignored. The count does not limit how many records
// are read. A value that is not finite (nan, inf, 1e39) is read as it is and
// reported.
MapTextSummary readLibraryText(MapTextSource& in, const char* fileName, MapProblems* problems,
                               const std::function<void(const LibraryRecord&)>& onRecord);
MapTextSummary readPlacementText(MapTextSource& in, const char* fileName, MapProblems* problems,
                                 const std::function<void(const PlacementRecord&)>& onRecord);

// The solid-entry file has the same shape: a count line, then records of one
// field, a placed entry's index. Indexes outside the placed array are
// skipped; what the entry holds is for the city to judge. At most
// kPlacedEntries records are read.
MapTextSummary readSolidText(MapTextSource& in, const char* fileName, MapProblems* problems,
                             const std::function<void(const SolidRecord&)>& onRecord);
