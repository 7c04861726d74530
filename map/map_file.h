#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "map/map_problem.h"
#include "map/map_text_source.h"

// How every map file is opened, read and reported: the city's library,
// placements and solid entries, and any later file of the same shape.

// No map file comes near this: the most a map can mean (151 lines of 255
// characters) is under 40 KB, and this leaves room for stray lines between.
// Anything larger is not a map file, and is refused before it is read.
inline constexpr std::uintmax_t kMaxMapFileBytes = 1024 * 1024;

enum class MapFileNeed { Required, Optional };

// A map file's whole text, read at once by the name the data gives it
// (looked up like the meshes: folder separators and letter case as on the
// game's first platform). Only a regular file of at most kMaxMapFileBytes is
// read; anything else is refused, and the refusal is a problem of the file
// as a whole (line 0). A missing Optional file is no problem.
struct MapFileText {
    bool opened = false;
    bool missing = false;  // there was no such file
    std::string text;

    BufferTextSource source() const { return BufferTextSource(text); }
};
MapFileText openMapFile(const char* path, MapProblems* problems,
                        MapFileNeed need = MapFileNeed::Required);

// What a reader found besides its records.
struct MapTextSummary {
    int count = 0;    // the count line's number; 0 when it holds none
    int records = 0;  // well-formed records handed on
    bool readFailed = false;
};

// What a map file's records look like to the reader below.
struct MapRecordRules {
    int maxRecords;           // reading stops after this many good records
    const char* recordsName;  // "placements": names them in the message when it does
};

// Reads the count line, then each further line as a record: `parse` gets its
// text and line number and returns an empty string for a good record (which
// it keeps) or the reason to skip the line; `take` then hands the kept record
// on. Lines too long for the format are skipped before `parse` sees them.
// After `maxRecords` good records the rest of the file is ignored, and said
// so once. Every skipped line and a count that differs from the records is
// reported when a list is given.
using MapLineParse = std::function<std::string(const char* text, int line)>;
using MapRecordTake = std::function<void()>;
MapTextSummary readMapRecords(MapTextSource& in, const char* fileName, MapProblems* problems,
                              const MapRecordRules& rules, const MapLineParse& parse,
                              const MapRecordTake& take);

// Fields of a record: each runs up to the next comma, which must be there,
// the last field's included; what follows the last comma is ignored.
class MapFieldCursor {
  public:
    explicit MapFieldCursor(const char* text) : next_(text) {}
    // Copies the next field into `out`; false when no comma ends it.
    bool next(char (&out)[256]);

  private:
    const char* next_;
};

// Reads `count` number fields, numbered from `firstField` in the messages,
// into `targets`: an empty string, or "missing comma after field N" / "no
// number in field N". A number is read as the files always were: leading
// blanks skipped, the longest valid prefix taken.
std::string readFloatFields(MapFieldCursor& cursor, int firstField, float* const* targets,
                            int count);
