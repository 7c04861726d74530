/*
 * Turns the text of map files into records under one set of rules, leaving the parsing and storing
 * of a record to callbacks. openMapFile yields the whole text; readMapRecords takes the count from
 * the first line and passes each later line through parse, the record limit and take, in that
 * order. A parse callback can split its line with MapFieldCursor and readFloatFields. A bad line
 * costs only itself: reading goes on until the input ends, fails or holds one good record too
 * many.
 */
#include "map/map_file.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "gfx/files/small_file.h"
#include "gfx/files/stored_file_name.h"

MapFileText openMapFile(const char* path, MapProblems* problems, MapFileNeed need) {
    MapFileText file;
    SmallFileRead read = readSmallFile(resolveStoredFileName(path), kMaxMapFileBytes);
    if (read.ok()) {
        file.opened = true;
        file.text = std::move(read.bytes);
        return file;
    }
    file.missing = read.refusal == SmallFileRead::Refusal::Missing;
    // Optional excuses absence only: a file refused for another reason is still reported below.
    if (file.missing && need == MapFileNeed::Optional) return file;
    reportMapProblem(problems, path, 0, [&] {
        return file.missing ? std::string("the file cannot be opened") : read.reason;
    });
    return file;
}

// On failure the cursor stays where it was. Two commas in a row give an empty field and true, so
// the caller has to judge the content.
bool MapFieldCursor::next(char (&out)[256]) {
    const char* comma = std::strchr(next_, ',');
    if (!comma) return false;
    // A line holds at most 255 characters, so a field fits.
    const auto n = static_cast<std::size_t>(comma - next_);
    std::memcpy(out, next_, n);
    out[n] = '\0';
    next_ = comma + 1;
    return true;
}

std::string readFloatFields(MapFieldCursor& cursor, int firstField, float* const* targets,
                            int count) {
    char field[256];
    for (int i = 0; i < count; ++i) {
        const std::string number = std::to_string(firstField + i);
        if (!cursor.next(field)) return "missing comma after field " + number;
        // sscanf gives 0 for text and EOF for an empty field, hence the test against 1. Targets
        // before the bad field are already written: with firstField 2, "1.5,x," stores 1.5, then
        // returns "no number in field 3".
        if (std::sscanf(field, "%f", targets[i]) != 1) return "no number in field " + number;
    }
    return {};
}

namespace {

// The count line's number as written, and whether it fits an int.
enum class CountRead { Ok, NoNumber, OutOfRange };

CountRead readCount(const char* text, int& out, std::string& digits) {
    char* end = nullptr;
    // strtol sets errno on overflow but never clears it, so an old ERANGE would condemn a good
    // count.
    errno = 0;
    const long v = std::strtol(text, &end, 10);
    if (end == text) return CountRead::NoNumber;
    std::string written(text, static_cast<std::size_t>(end - text));
    const auto first = written.find_first_not_of(" \t\n\v\f\r");
    digits = first == std::string::npos ? std::string() : written.substr(first);
    // Where long is wider than int, strtol accepts values an int cannot hold, so ERANGE alone is
    // not enough.
    if (errno == ERANGE || v < INT_MIN || v > INT_MAX) return CountRead::OutOfRange;
    out = static_cast<int>(v);
    return CountRead::Ok;
}

}  // namespace

MapTextSummary readMapRecords(MapTextSource& in, const char* fileName, MapProblems* problems,
                              const MapRecordRules& rules, const MapLineParse& parse,
                              const MapRecordTake& take) {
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
    std::string digits;
    const CountRead count = readCount(line.text, summary.count, digits);
    if (count != CountRead::Ok) {
        summary.count = 0;
        reportMapProblem(problems, fileName, line.number, [&] {
            return count == CountRead::NoNumber ? std::string("no number in the count line")
                                                : "count " + digits + " is out of range";
        });
    }

    bool stopped = false;
    while (reader.next(line)) {
        if (line.tooLong()) {
            reportMapProblem(problems, fileName, line.number, [] {
                return "line longer than " + std::to_string(MapLine::kMaxText) + " characters";
            });
            continue;
        }
        const std::string fault = parse(line.text, line.number);
        if (!fault.empty()) {
            reportMapProblem(problems, fileName, line.number, [&] { return fault; });
            continue;
        }
        // Tested after parse, so malformed lines past the limit do not stop the reading. The good
        // record that does has been parsed but is never taken.
        if (summary.records >= rules.maxRecords) {
            // The format holds no more: nothing after this line can count.
            reportMapProblem(problems, fileName, line.number, [&] {
                return "more than " + std::to_string(rules.maxRecords) + " " +
                       rules.recordsName + ": the rest of the file is ignored";
            });
            stopped = true;
            break;
        }
        ++summary.records;
        take();
    }
    // Records taken before the failure stay with the caller; readFailed is what tells it they may
    // be incomplete.
    if (reader.failed()) {
        summary.readFailed = true;
        reportMapProblem(problems, fileName, 0,
                         [] { return std::string("the file could not be read"); });
    }
    // Past the limit the records that follow are not counted, so only a
    // count below what was read can be said to differ.
    if (stopped ? summary.count < summary.records : summary.count != summary.records) {
        // With a limit of 150 and more records present, a count of 200 passes, while 120 gives
        // "says 120 but 150 or more records follow".
        reportMapProblem(problems, fileName, 1, [&] {
            return "count line says " + std::to_string(summary.count) + " but " +
                   std::to_string(summary.records) + (stopped ? " or more" : "") +
                   " records follow";
        });
    }
    return summary;
}
