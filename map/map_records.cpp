#include "map/map_records.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

enum class Fault { None, Blank, MissingComma, NoNumber, NoMeshPath, SlotOutside, EntryOutside };

struct Check {
    Fault fault = Fault::None;
    int field = 0;
    int slot = 0;
};

std::string describe(const Check& c) {
    const std::string field = std::to_string(c.field);
    switch (c.fault) {
        case Fault::Blank:
            return "blank line";
        case Fault::MissingComma:
            return "missing comma after field " + field;
        case Fault::NoNumber:
            return "no number in field " + field;
        case Fault::NoMeshPath:
            return "no mesh path in field " + field;
        case Fault::SlotOutside:
            return "slot " + std::to_string(c.slot) + " is outside 1.." +
                   std::to_string(kLibrarySlots);
        case Fault::EntryOutside:
            return "entry " + std::to_string(c.slot) + " is outside 0.." +
                   std::to_string(kPlacedEntries - 1);
        case Fault::None:
            break;
    }
    return {};
}

bool isBlank(const char* text) {
    for (; *text; ++text)
        if (!std::isspace(static_cast<unsigned char>(*text))) return false;
    return true;
}

// Walks the fields of a record: each runs up to the next comma, which must be
// there, the last field's included. What follows the last comma is ignored.
class FieldCursor {
  public:
    explicit FieldCursor(const char* text) : next_(text) {}

    // Copies the next field into `out`; false when no comma ends it.
    bool next(char (&out)[256]) {
        const char* comma = std::strchr(next_, ',');
        if (!comma) return false;
        // The line itself holds at most 255 characters, so a field fits.
        const auto n = static_cast<std::size_t>(comma - next_);
        std::memcpy(out, next_, n);
        out[n] = '\0';
        next_ = comma + 1;
        return true;
    }

  private:
    const char* next_;
};

// One conversion per field, as the files were always read: leading blanks
// skipped, the longest valid prefix taken, anything after it ignored.
bool toInt(const char* field, int& out) {
    return std::sscanf(field, "%d", &out) == 1;
}

bool toFloat(const char* field, float& out) {
    return std::sscanf(field, "%f", &out) == 1;
}

// Reads `count` float fields numbered from `firstField` into `targets`.
Check floatFields(FieldCursor& cursor, int firstField, float* const* targets, int count) {
    char field[256];
    for (int i = 0; i < count; ++i) {
        if (!cursor.next(field)) return {Fault::MissingComma, firstField + i};
        if (!toFloat(field, *targets[i])) return {Fault::NoNumber, firstField + i};
    }
    return {};
}

Check slotField(FieldCursor& cursor, int& slot) {
    char field[256];
    if (!cursor.next(field)) return {Fault::MissingComma, 1};
    if (!toInt(field, slot)) return {Fault::NoNumber, 1};
    if (slot < 1 || slot > kLibrarySlots) return {Fault::SlotOutside, 1, slot};
    return {};
}

// The text of a field without the blanks around it, to quote it.
std::string trimmed(const char* field) {
    std::string s(field);
    const auto first = s.find_first_not_of(" \t\n\v\f\r");
    if (first == std::string::npos) return {};
    const auto last = s.find_last_not_of(" \t\n\v\f\r");
    return s.substr(first, last - first + 1);
}

// A mesh path stops at the first blank, so "a b.x" loads "a": worth a warning.
bool pathWasCut(const char* field) {
    const char* p = field;
    while (*p && std::isspace(static_cast<unsigned char>(*p))) ++p;
    while (*p && !std::isspace(static_cast<unsigned char>(*p))) ++p;
    return !isBlank(p);
}

Check parseLibrary(const char* text, LibraryRecord& r, std::string* cutField) {
    if (isBlank(text)) return {Fault::Blank, 0};
    FieldCursor cursor(text);
    if (Check c = slotField(cursor, r.slot); c.fault != Fault::None) return c;
    char field[256];
    if (!cursor.next(field)) return {Fault::MissingComma, 2};
    if (std::sscanf(field, "%255s", r.meshPath) != 1) return {Fault::NoMeshPath, 2};
    float* const sizes[] = {&r.boundingRadius, &r.footprintLength, &r.footprintWidth};
    const Check check = floatFields(cursor, 3, sizes, 3);
    // Only a record that will load gets the warning about its path.
    if (check.fault == Fault::None && cutField && pathWasCut(field)) *cutField = trimmed(field);
    return check;
}

Check parsePlacement(const char* text, PlacementRecord& r) {
    if (isBlank(text)) return {Fault::Blank, 0};
    FieldCursor cursor(text);
    if (Check c = slotField(cursor, r.slot); c.fault != Fault::None) return c;
    float* const values[] = {&r.x, &r.y, &r.z, &r.yaw};
    return floatFields(cursor, 2, values, 4);
}

Check parseSolid(const char* text, SolidRecord& r) {
    if (isBlank(text)) return {Fault::Blank, 0};
    FieldCursor cursor(text);
    char field[256];
    if (!cursor.next(field)) return {Fault::MissingComma, 1};
    if (!toInt(field, r.entry)) return {Fault::NoNumber, 1};
    if (r.entry < 0 || r.entry >= kPlacedEntries) return {Fault::EntryOutside, 1, r.entry};
    return {};
}

// The count line, then the records: shared by every map file. `parse` turns a
// line into a record; `limit` is how many records the container takes.
template <typename Record, typename Parse>
MapTextSummary readRecords(MapTextSource& in, const char* fileName, MapProblems* problems,
                           const std::function<void(const Record&)>& onRecord, Parse parse,
                           int limit, const char* limitMessage) {
    MapTextSummary summary;
    MapLineReader reader(in);
    MapLine line;
    if (!reader.next(line)) {
        summary.readFailed = reader.failed();
        reportMapProblem(problems, fileName, summary.readFailed ? 0 : 1, [&] {
            return std::string(summary.readFailed ? "the file could not be read"
                                                  : "the file is empty");
        });
        return summary;
    }
    // The count is read up to its line feed, however long the line is.
    if (!toInt(line.text, summary.count)) {
        summary.count = 0;
        reportMapProblem(problems, fileName, line.number,
                         [] { return std::string("no number in the count line"); });
    }

    int accepted = 0;
    while (reader.next(line)) {
        if (line.tooLong()) {
            reportMapProblem(problems, fileName, line.number, [] {
                return "line longer than " + std::to_string(MapLine::kMaxText) + " characters";
            });
            continue;
        }
        Record record;
        record.line = line.number;
        const Check check = parse(line.text, record, problems != nullptr);
        if (check.fault != Fault::None) {
            reportMapProblem(problems, fileName, line.number, [&] { return describe(check); });
            continue;
        }
        ++summary.records;
        if (accepted >= limit) {
            reportMapProblem(problems, fileName, line.number,
                             [&] { return std::string(limitMessage); });
            continue;
        }
        ++accepted;
        onRecord(record);
    }
    if (reader.failed()) {
        summary.readFailed = true;
        reportMapProblem(problems, fileName, 0,
                         [] { return std::string("the file could not be read"); });
    }
    if (summary.count != summary.records) {
        reportMapProblem(problems, fileName, 1, [&] {
            return "count line says " + std::to_string(summary.count) + " but " +
                   std::to_string(summary.records) + " records follow";
        });
    }
    return summary;
}

}  // namespace

MapTextSummary readLibraryText(MapTextSource& in, const char* fileName, MapProblems* problems,
                               const std::function<void(const LibraryRecord&)>& onRecord) {
    // A later record may name the same slot again, so the library takes any
    // number of records; the slot check keeps them inside its 100 entries.
    auto parse = [&](const char* text, LibraryRecord& r, bool wantWarnings) {
        std::string cut;
        const Check check = parseLibrary(text, r, wantWarnings ? &cut : nullptr);
        if (check.fault == Fault::None && !cut.empty()) {
            reportMapProblem(problems, fileName, r.line, [&] {
                return "mesh path cut at a blank: '" + cut + "' reads as '" + r.meshPath + "'";
            });
        }
        return check;
    };
    return readRecords<LibraryRecord>(in, fileName, problems, onRecord, parse, INT_MAX, "");
}

MapTextSummary readPlacementText(MapTextSource& in, const char* fileName, MapProblems* problems,
                                 const std::function<void(const PlacementRecord&)>& onRecord) {
    auto parse = [](const char* text, PlacementRecord& r, bool) { return parsePlacement(text, r); };
    return readRecords<PlacementRecord>(in, fileName, problems, onRecord, parse, kPlacedEntries,
                                        "more than 150 placements");
    static_assert(kPlacedEntries == 150, "the message names the limit");
}

MapTextSummary readSolidText(MapTextSource& in, const char* fileName, MapProblems* problems,
                             const std::function<void(const SolidRecord&)>& onRecord) {
    // An entry named twice is the city's to report, so every record is kept.
    auto parse = [](const char* text, SolidRecord& r, bool) { return parseSolid(text, r); };
    return readRecords<SolidRecord>(in, fileName, problems, onRecord, parse, INT_MAX, "");
}
