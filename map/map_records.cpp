#include "map/map_records.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>

namespace {

enum class Fault { None, Blank, MissingComma, NoNumber, NoMeshPath, SlotOutside, EntryOutside };

struct Check {
    Fault fault = Fault::None;
    int field = 0;
    std::string number{};  // the slot or entry as written, for SlotOutside and EntryOutside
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
            return "slot " + c.number + " is outside 1.." +
                   std::to_string(kLibrarySlots);
        case Fault::EntryOutside:
            return "entry " + c.number + " is outside 0.." +
                   std::to_string(kPlacedEntries - 1);
        case Fault::None:
            break;
    }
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

bool isBlank(const char* text) {
    for (; *text; ++text)
        if (!std::isspace(static_cast<unsigned char>(*text))) return false;
    return true;
}

using FieldCursor = MapFieldCursor;

enum class IntRead { Ok, NoNumber, OutOfRange };

// One conversion per field, as the files were always read: leading blanks
// skipped, the longest valid prefix taken, anything after it ignored. A
// number too large for an int would wrap to some other value (a slot of
// 4294967297 would fill slot 1), so it is refused instead; `digits` keeps the
// number as written, to quote it.
IntRead toInt(const char* field, int& out, std::string* digits = nullptr) {
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(field, &end, 10);
    if (end == field) return IntRead::NoNumber;
    if (digits) *digits = trimmed(std::string(field, static_cast<std::size_t>(end - field)).c_str());
    if (errno == ERANGE || v < INT_MIN || v > INT_MAX) return IntRead::OutOfRange;
    out = static_cast<int>(v);
    return IntRead::Ok;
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
    std::string digits;
    const IntRead read = toInt(field, slot, &digits);
    if (read == IntRead::NoNumber) return {Fault::NoNumber, 1};
    if (read == IntRead::OutOfRange || slot < 1 || slot > kLibrarySlots)
        return {Fault::SlotOutside, 1, digits};
    return {};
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

// "nan", "inf" and numbers past the float range (1e39) read as values that
// are not finite. The game takes them as they come, but nothing can collide
// with or be drawn at such a place, so each one is worth a warning.
struct NamedValue {
    const char* name;
    float value;
};

void reportNotFinite(MapProblems* problems, const char* fileName, int line,
                     std::initializer_list<NamedValue> values) {
    for (const NamedValue& v : values) {
        if (std::isfinite(v.value)) continue;
        reportMapProblem(problems, fileName, line, [&] {
            return std::string(v.name) + " is not a finite number (" +
                   (std::isnan(v.value) ? "nan" : v.value > 0 ? "inf" : "-inf") + ")";
        });
    }
}

void reportNotFinite(MapProblems* problems, const char* fileName, const LibraryRecord& r) {
    reportNotFinite(problems, fileName, r.line,
                    {{"bounding radius", r.boundingRadius},
                     {"footprint length", r.footprintLength},
                     {"footprint width", r.footprintWidth}});
}

void reportNotFinite(MapProblems* problems, const char* fileName, const PlacementRecord& r) {
    reportNotFinite(problems, fileName, r.line,
                    {{"x", r.x}, {"y", r.y}, {"z", r.z}, {"yaw", r.yaw}});
}

Check parseSolid(const char* text, SolidRecord& r) {
    if (isBlank(text)) return {Fault::Blank, 0};
    FieldCursor cursor(text);
    char field[256];
    if (!cursor.next(field)) return {Fault::MissingComma, 1};
    std::string digits;
    const IntRead read = toInt(field, r.entry, &digits);
    if (read == IntRead::NoNumber) return {Fault::NoNumber, 1};
    if (read == IntRead::OutOfRange || r.entry < 0 || r.entry >= kPlacedEntries)
        return {Fault::EntryOutside, 1, digits};
    return {};
}

// An entry number is an int, read with its range checked: nothing to add.
void reportNotFinite(MapProblems*, const char*, const SolidRecord&) {}

// Hands a reader's records to the shared map file reader: `parse` turns a
// line into a record, which is checked for values that are not finite and
// handed on once the reader takes it.
template <typename Record, typename Parse>
MapTextSummary readRecords(MapTextSource& in, const char* fileName, MapProblems* problems,
                           const std::function<void(const Record&)>& onRecord, Parse parse,
                           const MapRecordRules& rules) {
    Record record;
    return readMapRecords(
        in, fileName, problems, rules,
        [&](const char* text, int line) {
            record = Record();
            record.line = line;
            const Check check = parse(text, record, problems != nullptr);
            return check.fault == Fault::None ? std::string() : describe(check);
        },
        [&] {
            reportNotFinite(problems, fileName, record);
            onRecord(record);
        });
}

}  // namespace

MapTextSummary readLibraryText(MapTextSource& in, const char* fileName, MapProblems* problems,
                               const std::function<void(const LibraryRecord&)>& onRecord) {
    // A later record may name the same slot again (the later one wins), so
    // a library of 100 slots may be one record longer; the slot check keeps
    // them inside its 100 entries.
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
    return readRecords<LibraryRecord>(in, fileName, problems, onRecord, parse,
                                      {kLibraryRecordsRead, "library records"});
}

MapTextSummary readPlacementText(MapTextSource& in, const char* fileName, MapProblems* problems,
                                 const std::function<void(const PlacementRecord&)>& onRecord) {
    auto parse = [](const char* text, PlacementRecord& r, bool) { return parsePlacement(text, r); };
    return readRecords<PlacementRecord>(in, fileName, problems, onRecord, parse,
                                        {kPlacedEntries, "placements"});
}

MapTextSummary readSolidText(MapTextSource& in, const char* fileName, MapProblems* problems,
                             const std::function<void(const SolidRecord&)>& onRecord) {
    // An entry named twice is the city's to report, so a record is kept
    // whatever it names, up to one for each placed entry.
    auto parse = [](const char* text, SolidRecord& r, bool) { return parseSolid(text, r); };
    return readRecords<SolidRecord>(in, fileName, problems, onRecord, parse,
                                    {kPlacedEntries, "solid entries"});
}
