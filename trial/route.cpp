/*
 * Builds a Route from text one line at a time: readRouteText passes each line to a RecordReader,
 * which splits it with Fields and changes the route only once the whole record has proved good.
 * Problems are reported and reading goes on, so a Route always comes back, and the caller has to
 * ask playable() before using it. The two name helpers turn a route's name into its file path.
 */
#include "trial/route.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The fields of a record, each ended by a comma, the last one's included;
// what follows the last comma is ignored, as in the other map files.
class Fields {
  public:
    // Keeps a pointer into the line's text, which must stay unchanged while fields are taken.
    explicit Fields(const char* text) : next_(text) {}
    // For "gate,1,2" this gives "gate", then "1", then false, since no comma ends the "2". On
    // false, neither the position nor `out` has changed.
    bool next(std::string& out) {
        const char* comma = std::strchr(next_, ',');
        if (!comma) return false;
        out.assign(next_, static_cast<std::size_t>(comma - next_));
        next_ = comma + 1;
        return true;
    }

  private:
    const char* next_;
};

// The set includes '\r', so a line from a file with CRLF ends counts as blank when nothing else is
// on it.
std::string trimmed(const std::string& s) {
    const auto first = s.find_first_not_of(" \t\v\f\r");
    if (first == std::string::npos) return {};
    const auto last = s.find_last_not_of(" \t\v\f\r");
    return s.substr(first, last - first + 1);
}

bool toFloat(const std::string& field, float& out) {
    // Reads a leading number and ignores what follows it, so "12 m" is 12. "inf" and "nan" are
    // read as well, which is why numbers() tests for finite values afterwards.
    return std::sscanf(field.c_str(), "%f", &out) == 1;
}

bool toInt(const std::string& field, long& out) {
    char* end = nullptr;
    // strtol sets errno only on failure, so an old ERANGE would otherwise make a good number look
    // out of range.
    errno = 0;
    out = std::strtol(field.c_str(), &end, 10);
    return end != field.c_str() && errno != ERANGE;
}

// One reader serves one file: the line number, the seen flags and the gate count in the route
// carry over from line to line. It refers to the route and file name without owning them.
class RecordReader {
  public:
    RecordReader(Route& route, const char* fileName, MapProblems* problems)
        : route_(route), fileName_(fileName), problems_(problems) {}

    void read(const MapLine& line) {
        line_ = line.number;
        if (line.tooLong()) {
            report("line longer than " + std::to_string(MapLine::kMaxText) + " characters");
            return;
        }
        Fields fields(line.text);
        std::string kind;
        if (!fields.next(kind)) {
            report(trimmed(line.text).empty() ? "blank line" : "missing comma after field 1");
            return;
        }
        kind = trimmed(kind);
        if (kind == "title") return readTitle(fields);
        if (kind == "start") return readStart(fields);
        if (kind == "laps") return readLaps(fields);
        if (kind == "gate") return readGate(fields);
        report("unknown record '" + kind + "' (title, start, laps or gate)");
    }

  private:
    void report(std::string message) {
        // The lambda moves the message out, so it can give the text only once.
        reportMapProblem(problems_, fileName_, line_, [&] { return std::move(message); });
    }

    // Reads `count` numbers from field 2 on; false (reported) when one is
    // missing, unreadable or not finite.
    bool numbers(Fields& fields, float* out, int count) {
        std::string field;
        for (int i = 0; i < count; ++i) {
            // Field 1 is the record's kind, so out[0] comes from field 2.
            const std::string n = std::to_string(i + 2);
            if (!fields.next(field)) return report("missing comma after field " + n), false;
            if (!toFloat(field, out[i])) return report("no number in field " + n), false;
            if (!std::isfinite(out[i]))
                return report("field " + n + " is not a finite number"), false;
        }
        return true;
    }

    void readTitle(Fields& fields) {
        std::string title;
        if (!fields.next(title)) return report("missing comma after field 2");
        title = trimmed(title);
        if (title.empty()) return report("empty title");
        // Tested after the title itself, so a bad line does not take the place: "title, ,"
        // followed by "title,Harbour," gives "Harbour".
        if (seenTitle_) return report("a second title line: the first one stands");
        seenTitle_ = true;
        route_.title = title;
    }

    void readStart(Fields& fields) {
        float v[3];
        if (!numbers(fields, v, 3)) return;
        if (route_.hasStart) return report("a second start line: the first one stands");
        route_.hasStart = true;
        route_.startLine = line_;
        route_.startX = v[0];
        route_.startZ = v[1];
        route_.startYaw = v[2];
    }

    void readLaps(Fields& fields) {
        std::string field;
        long laps = 0;
        if (!fields.next(field)) return report("missing comma after field 2");
        if (!toInt(field, laps)) return report("no number in field 2");
        // Checked while still a long, so the cast to int below cannot lose anything. A refused
        // value such as 0 or 100 leaves the route at its default of one lap.
        if (laps < 1 || laps > Route::kMaxLaps)
            return report("laps " + trimmed(field) + " is outside 1.." +
                          std::to_string(Route::kMaxLaps));
        if (seenLaps_) return report("a second laps line: the first one stands");
        seenLaps_ = true;
        route_.laps = static_cast<int>(laps);
    }

    void readGate(Fields& fields) {
        float v[4];
        if (!numbers(fields, v, 4)) return;
        // The first 64 gates stay; each good gate line after them is reported and dropped.
        if (route_.gateCount == Route::kMaxGates)
            return report("more than " + std::to_string(Route::kMaxGates) + " gates");
        route_.gates[static_cast<std::size_t>(route_.gateCount++)] =
            RouteGate{v[0], v[1], v[2], v[3], line_};
    }

    Route& route_;
    const char* fileName_;
    MapProblems* problems_;
    int line_ = 0;
    // Title and laps need flags of their own because the route does not show whether a line set
    // them; for the start, hasStart does that.
    bool seenTitle_ = false;
    bool seenLaps_ = false;
};

}  // namespace

bool isRouteName(std::string_view name) {
    if (name.empty() || name.size() > 64) return false;
    for (const char c : name) {
        // The cast matters: isalnum is undefined for a negative char, which a byte above 127 may
        // be.
        const bool plain = std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
        if (!plain) return false;
    }
    return true;
}

// Only joins the parts; isRouteName is the test for whether a name is fit for this.
std::string routeFilePath(std::string_view name) {
    return std::string(kRouteFolder) + "/" + std::string(name) + kRouteEnding;
}

Route readRouteText(MapTextSource& in, std::string_view name, const char* fileName,
                    MapProblems* problems) {
    Route route;
    route.name = std::string(name);
    RecordReader records(route, fileName, problems);
    MapLineReader reader(in);
    MapLine line;
    int lines = 0;
    while (reader.next(line)) {
        ++lines;
        records.read(line);
    }
    if (reader.failed()) {
        reportMapProblem(problems, fileName, 0,
                         [] { return std::string("the file could not be read"); });
    } else if (lines == 0) {
        reportMapProblem(problems, fileName, 1, [] { return std::string("the file is empty"); });
    }
    if (route.title.empty()) route.title = route.name;
    // An empty file has been reported already, so the missing start and gates are not reported on
    // top of it.
    if (!route.hasStart && lines > 0)
        reportMapProblem(problems, fileName, 0, [] { return std::string("no start line"); });
    if (route.gateCount == 0 && lines > 0)
        reportMapProblem(problems, fileName, 0, [] { return std::string("no gate line"); });
    return route;
}
