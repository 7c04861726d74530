/*
 * Feeds short in-memory map files to the library, placement and solid-entry readers and checks
 * what they fill and the exact problems they report. Text goes through a text source into the
 * reader, which either fills the city or hands each record to a callback, and notes problems as it
 * goes. The library has to be read before the placements, because a placed entry takes its sizes
 * and its active state from the library slot it names. Slots count from 1 in the files, while the
 * library accessors count from 0, so slot 3 is checked at index 2. Problem lists are mostly
 * compared whole, so an extra or reordered message fails a test too.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "gfx/device.h"
#include "map/city_map.h"
#include "map/map_records.h"

namespace {

// Reads both texts into a fresh city with meshes stubbed: the loader only
// writes down which paths it was asked for.
struct ReadCity {
    std::unique_ptr<CityMap> map = std::make_unique<CityMap>();
    MapProblems problems;
    // Paths in the order the reader asked for them. A skipped line must leave no trace here, which
    // shows that its mesh was not even requested.
    std::vector<std::string> loads;
    // Set this before calling library(): the stub reads it at the moment of each load.
    std::int32_t loadResult = kOk;

    // Returns the city itself so that a test can chain library() and then placements(). The other
    // order would leave the placed entries inactive, since their slots would still be empty.
    ReadCity& library(std::string_view text) {
        BufferTextSource source(text);
        // The device can be null because the stubbed loader ignores it.
        map->readLibrary(source, "maps/city.ldo", nullptr, &problems,
                         [this](SceneObject&, Device*, const char* path) {
                             // Stored as a std::string, so the list does not depend on how long
                             // the reader keeps the path pointer alive.
                             loads.push_back(path);
                             return loadResult;
                         });
        return *this;
    }
    ReadCity& placements(std::string_view text) {
        BufferTextSource source(text);
        map->readPlacements(source, "maps/city.map", &problems);
        return *this;
    }
    // "file:line: message", one per problem, in the order reported.
    std::vector<std::string> problemLines() const {
        std::vector<std::string> out;
        for (const MapProblem& p : problems)
            out.push_back(p.file + ":" + std::to_string(p.line) + ": " + p.message);
        return out;
    }
    // Gives indices counted from 0: a file that fills slots 1, 3 and 5 yields 0, 2, 4.
    std::vector<int> filledLibrary() const {
        std::vector<int> out;
        for (int i = 0; i < kLibrarySlots; ++i)
            if (map->isLibraryFilled(i)) out.push_back(i);
        return out;
    }
    int filledPlacements() const {
        int n = 0;
        for (int k = 0; k < kPlacedEntries; ++k) n += map->isPlacedFilled(k) ? 1 : 0;
        return n;
    }
};

std::string placementsText(int count, int records) {
    std::string text = std::to_string(count) + "\n";
    for (int k = 0; k < records; ++k) text += "1," + std::to_string(k) + ",0,0,0,\n";
    return text;
}

TEST(MapReader, SlotsFillExactlyTheEntriesTheyNameInAnyOrder) {
    ReadCity city;
    city.library("3\n1,a.x,1,2,3,\n5,e.x,4,5,6,\n3,c.x,7,8.5,9,\n");
    EXPECT_EQ(city.filledLibrary(), (std::vector<int>{0, 2, 4}));
    EXPECT_EQ(city.loads, (std::vector<std::string>{"a.x", "e.x", "c.x"}));
    EXPECT_EQ(city.map->getLibraryCount(), 3);
    const SceneObject& c = city.map->getLibraryEntry(2);
    EXPECT_STREQ(city.map->getLibraryMeshPath(2), "c.x");
    EXPECT_EQ(city.map->getLibraryLine(2), 4);
    EXPECT_FLOAT_EQ(c.getBoundingRadius(), 7);
    EXPECT_FLOAT_EQ(c.getFootprintLength(), 8.5f);
    EXPECT_FLOAT_EQ(c.getFootprintWidth(), 9);
    // Untouched slots keep the defaults.
    EXPECT_EQ(city.map->getLibraryEntry(1).getBoundingRadius(), 0);
    // The streamed part is evaluated only when the expectation fails, so indexing the first
    // problem is never done on an empty list.
    EXPECT_TRUE(city.problems.empty()) << city.problemLines()[0];
}

TEST(MapReader, ALaterRecordForTheSameSlotLoadsAgainAndWins) {
    ReadCity city;
    city.library("2\n4,old.x,1,1,1,\n4,new.x,2,3,4,\n");
    EXPECT_EQ(city.loads, (std::vector<std::string>{"old.x", "new.x"}));
    EXPECT_STREQ(city.map->getLibraryMeshPath(3), "new.x");
    EXPECT_FLOAT_EQ(city.map->getLibraryEntry(3).getBoundingRadius(), 2);
    EXPECT_FLOAT_EQ(city.map->getLibraryEntry(3).getFootprintWidth(), 4);
    EXPECT_EQ(city.map->getLibraryLine(3), 3);
}

TEST(MapReader, TheCountLineDoesNotLimitTheRecordsRead) {
    // With 110 on the count line and 120 records, the city reports 110 as its count yet holds all
    // 120 entries. The mismatch is only reported.
    for (int count : {120, 110}) {
        ReadCity city;
        city.library("1\n1,a.x,1,1,1,\n").placements(placementsText(count, 120));
        EXPECT_EQ(city.map->getPlacedCount(), count);
        EXPECT_EQ(city.filledPlacements(), 120);
        EXPECT_FLOAT_EQ(city.map->getPlacedEntry(119).getPosition().x, 119);
        EXPECT_EQ(city.map->getPlacedLine(119), 121);
        if (count == 120) {
            EXPECT_TRUE(city.problems.empty());
        } else {
            EXPECT_EQ(city.problemLines(),
                      (std::vector<std::string>{"maps/city.map:1: count line says 110 but 120 "
                                                "records follow"}));
        }
    }
}

TEST(MapReader, PlacedEntriesAreCopiesOfTheirModelAtTheirOwnPlace) {
    ReadCity city;
    city.library("1\n3,c.x,5,6,7,\n").placements("2\n3,100,0,-50,0,\n3, 1 ,\t2\t, 3 ,0.5xyz,\n");
    const SceneObject& first = city.map->getPlacedEntry(0);
    EXPECT_FLOAT_EQ(first.getPosition().x, 100);
    EXPECT_FLOAT_EQ(first.getPosition().z, -50);
    EXPECT_FLOAT_EQ(first.getYaw(), 0);
    EXPECT_FLOAT_EQ(first.getBoundingRadius(), 5);
    EXPECT_FLOAT_EQ(first.getFootprintLength(), 6);
    EXPECT_FLOAT_EQ(first.getFootprintWidth(), 7);
    // Blanks around a number, and text after it, leave the number itself.
    const SceneObject& second = city.map->getPlacedEntry(1);
    EXPECT_FLOAT_EQ(second.getPosition().x, 1);
    EXPECT_FLOAT_EQ(second.getPosition().y, 2);
    EXPECT_FLOAT_EQ(second.getPosition().z, 3);
    EXPECT_FLOAT_EQ(second.getYaw(), 0.5f);
    // The placed slot is kept as the file writes it, counted from 1, though the model it names is
    // at library index 2.
    EXPECT_EQ(city.map->getPlacedSlot(1), 3);
    EXPECT_TRUE(city.map->isPlacedActive(1));
    EXPECT_TRUE(city.problems.empty());
}

TEST(MapReader, AMeshPathStopsAtItsFirstBlankWithAWarning) {
    ReadCity city;
    // Blanks before the path are skipped, then the path runs to the next blank. The rest of the
    // field is dropped, but the record still counts and fills slot 2 with the shortened path.
    city.library("1\n2,  objets/my house.x ,1,2,3,\n");
    EXPECT_EQ(city.loads, (std::vector<std::string>{"objets/my"}));
    EXPECT_TRUE(city.map->isLibraryFilled(1));
    EXPECT_EQ(city.problemLines(),
              (std::vector<std::string>{"maps/city.ldo:2: mesh path cut at a blank: "
                                        "'objets/my house.x' reads as 'objets/my'"}));
}

// The game has always taken such values as they come; only the list says so.
TEST(MapReader, ValuesThatAreNotFiniteLoadAsReadAndAreReported) {
    ReadCity city;
    // 1e39 is a valid number but is beyond the largest float, about 3.4e38, so z becomes infinity.
    // The placement then takes the infinite radius and the NaN width from its model.
    city.library("1\n1,a.x,inf,2,nan,\n").placements("1\n1,nan,0,1e39,-INFINITY,\n");
    const SceneObject& e = city.map->getPlacedEntry(0);
    EXPECT_TRUE(city.map->isPlacedActive(0));
    // NaN is unequal even to itself, so it needs isnan where the infinities can be compared
    // directly.
    EXPECT_TRUE(std::isnan(e.getPosition().x));
    EXPECT_EQ(e.getPosition().z, INFINITY);
    EXPECT_EQ(e.getYaw(), -INFINITY);
    EXPECT_EQ(e.getBoundingRadius(), INFINITY);
    EXPECT_TRUE(std::isnan(e.getFootprintWidth()));
    // Problems come in field order within a record, and the finite fields between them give none.
    EXPECT_EQ(city.problemLines(),
              (std::vector<std::string>{"maps/city.ldo:2: bounding radius is not a finite number (inf)",
                                        "maps/city.ldo:2: footprint width is not a finite number (nan)",
                                        "maps/city.map:2: x is not a finite number (nan)",
                                        "maps/city.map:2: z is not a finite number (inf)",
                                        "maps/city.map:2: yaw is not a finite number (-inf)"}));
}

// Everything a reader keeps, to compare two readings of the same files.
std::string snapshot(const ReadCity& city) {
    std::ostringstream out;
    const CityMap& m = *city.map;
    out << m.getLibraryCount() << " " << m.getPlacedCount() << "\n";
    for (int i = 0; i < kLibrarySlots; ++i) {
        if (!m.isLibraryFilled(i)) continue;
        const SceneObject& e = m.getLibraryEntry(i);
        out << i << " " << m.getLibraryMeshPath(i) << " " << e.getBoundingRadius() << " "
            << e.getFootprintLength() << " " << e.getFootprintWidth() << "\n";
    }
    for (int k = 0; k < kPlacedEntries; ++k) {
        if (!m.isPlacedFilled(k)) continue;
        const SceneObject& e = m.getPlacedEntry(k);
        out << k << " " << m.getPlacedSlot(k) << " " << e.getPosition().x << " "
            << e.getPosition().y << " " << e.getPosition().z << " " << e.getYaw() << "\n";
    }
    // The problem lines carry their line numbers, so a reader that counted CR LF differently would
    // show up here even if it filled the same entries.
    for (const std::string& p : city.problemLines()) out << p << "\n";
    return out.str();
}

std::string withCrLf(std::string text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

TEST(MapReader, CarriageReturnLineFeedReadsLikeLineFeed) {
    // Each text mixes good records with lines to be skipped: a blank line, a record that ends too
    // early and a slot out of range. With CR LF the blank line still holds a carriage return, and
    // must be reported as blank all the same.
    const std::string ldo = "2\n1,a.x,1,2,3,\n2,b.x,4,5,6,  \n\n7,x.x,1\n";
    const std::string map = "2\n1,1,2,3,0.25,\n2,-4,5,-6,1,\n120,0,0,0,0,\n";
    ReadCity lf, crlf;
    lf.library(ldo).placements(map);
    crlf.library(withCrLf(ldo)).placements(withCrLf(map));
    EXPECT_EQ(snapshot(lf), snapshot(crlf));
    EXPECT_EQ(lf.filledPlacements(), 2);
    // A stream reads the same too.
    ReadCity stream;
    // One file has CR LF and the other plain LF, so the stream source is tried with both line
    // ends.
    std::istringstream ldoIn(withCrLf(ldo)), mapIn(map);
    StreamTextSource ldoSource(ldoIn), mapSource(mapIn);
    stream.map->readLibrary(ldoSource, "maps/city.ldo", nullptr, &stream.problems,
                            [](SceneObject&, Device*, const char*) { return kOk; });
    stream.map->readPlacements(mapSource, "maps/city.map", &stream.problems);
    EXPECT_EQ(snapshot(lf), snapshot(stream));
}

// Each bad line sits between two good records; it must be skipped whole,
// reported with its reason, and leave both neighbours loaded.
TEST(MapReader, MalformedLibraryLinesAreSkippedWhole) {
    struct Case {
        const char* line;
        const char* message;
    };
    // 4294967297 is 2^32 + 1 and would become slot 1 if cut to 32 bits; the 23-digit slot does not
    // fit in 64 bits either. Both must be reported with their digits as written, without the
    // blanks around them. The case ending in "1,1,1" shows that the last field needs its closing
    // comma too.
    const Case cases[] = {
        {"120,bad.x,1,1,1,", "slot 120 is outside 1..100"},
        {"0,bad.x,1,1,1,", "slot 0 is outside 1..100"},
        {"-3,bad.x,1,1,1,", "slot -3 is outside 1..100"},
        {"4294967297,bad.x,1,1,1,", "slot 4294967297 is outside 1..100"},
        {" 99999999999999999999999 ,bad.x,1,1,1,", "slot 99999999999999999999999 is outside 1..100"},
        {"9,bad.x,1,1,1", "missing comma after field 5"},
        {"9,bad.x,1,", "missing comma after field 4"},
        {"9", "missing comma after field 1"},
        {"", "blank line"},
        {" \t ", "blank line"},
        {"9,bad.x,wide,1,1,", "no number in field 3"},
        {"9,bad.x,1,1,,", "no number in field 5"},
        {"nine,bad.x,1,1,1,", "no number in field 1"},
        {"9,  ,1,1,1,", "no mesh path in field 2"},
    };
    for (const Case& c : cases) {
        ReadCity city;
        city.library(std::string("2\n1,a.x,1,1,1,\n") + c.line + "\n2,b.x,2,2,2,\n");
        // Nothing of the bad line was loaded, not even its mesh.
        EXPECT_EQ(city.loads, (std::vector<std::string>{"a.x", "b.x"})) << c.line;
        EXPECT_EQ(city.filledLibrary(), (std::vector<int>{0, 1})) << c.line;
        EXPECT_EQ(city.problemLines(),
                  (std::vector<std::string>{std::string("maps/city.ldo:3: ") + c.message}))
            << c.line;
    }
}

TEST(MapReader, MalformedPlacementLinesAreSkippedWithoutTakingAnEntry) {
    struct Case {
        const char* line;
        const char* message;
    };
    // -4294967295 would wrap to 1 in 32 bits and pass as a good slot, so the range check has to
    // see the full value.
    const Case cases[] = {
        {"101,0,0,0,0,", "slot 101 is outside 1..100"},
        {"-4294967295,0,0,0,0,", "slot -4294967295 is outside 1..100"},
        {"1,0,0,0,0", "missing comma after field 5"},
        {"1,0,0,", "missing comma after field 4"},
        {"", "blank line"},
        {"1,0,north,0,0,", "no number in field 3"},
    };
    for (const Case& c : cases) {
        ReadCity city;
        city.library("1\n1,a.x,1,1,1,\n");
        city.placements(std::string("2\n1,10,0,0,0,\n") + c.line + "\n1,20,0,0,0,\n");
        EXPECT_EQ(city.filledPlacements(), 2) << c.line;
        // Entries are numbered by accepted records: the one after the bad line gets index 1, not
        // 2.
        EXPECT_FLOAT_EQ(city.map->getPlacedEntry(1).getPosition().x, 20) << c.line;
        EXPECT_EQ(city.problemLines(),
                  (std::vector<std::string>{std::string("maps/city.map:3: ") + c.message}))
            << c.line;
    }
}

// Slot 12 is within 1..100 but no library record filled it. Unlike a malformed line, such a
// placement takes its index, so the third record stays at index 2.
TEST(MapReader, APlacementOfAnEmptySlotKeepsItsPlaceButIsNotActive) {
    ReadCity city;
    city.library("1\n1,a.x,1,1,1,\n").placements("3\n1,0,0,0,0,\n12,5,0,0,0,\n1,9,0,0,0,\n");
    EXPECT_TRUE(city.map->isPlacedFilled(1));
    EXPECT_FALSE(city.map->isPlacedActive(1));
    EXPECT_TRUE(city.map->isPlacedActive(0));
    EXPECT_TRUE(city.map->isPlacedActive(2));
    EXPECT_FLOAT_EQ(city.map->getPlacedEntry(2).getPosition().x, 9);
    EXPECT_EQ(city.problemLines(),
              (std::vector<std::string>{"maps/city.map:3: library slot 12 is empty"}));
}

// Each file is read up to the records the city can hold, and no further:
// the first record past them is named once and the rest of the file is not
// read, bad lines included.
TEST(MapReader, ReadingStopsAtTheRecordsTheCityHolds) {
    // Ends the text with a line that would raise a comma problem if it were read; its absence from
    // the expected lists shows that reading stopped before it.
    auto records = [](int count, int n, const std::string& line) {
        std::string text = std::to_string(count) + "\n";
        for (int k = 0; k < n; ++k) text += line;
        return text + "no commas past the end\n";
    };
    using Reader = MapTextSummary (*)(MapTextSource&, const char*, MapProblems*, int& taken);
    // The outer lambdas capture nothing, which lets them convert to the plain function pointer;
    // the tally goes through the `taken` reference instead.
    const struct {
        const char* name;
        Reader read;
        // The first record past the limit stands on line limit + 2: 152 for 150 placements, 103
        // for 101 library records.
        int limit;
        std::string text;
        // After an early stop the count line is reported only in the case where it is below the
        // limit. 152 against 150 records taken draws nothing, while 3 does, worded "150 or more"
        // because the rest was never counted.
        std::vector<std::string> expected;
    } cases[] = {
        {"placements",
         [](MapTextSource& in, const char* f, MapProblems* p, int& taken) {
             return readPlacementText(in, f, p, [&](const PlacementRecord&) { ++taken; });
         },
         kPlacedEntries, records(152, 152, "1,0,0,0,0,\n"),
         {"f:152: more than 150 placements: the rest of the file is ignored"}},
        {"library",
         [](MapTextSource& in, const char* f, MapProblems* p, int& taken) {
             return readLibraryText(in, f, p, [&](const LibraryRecord&) { ++taken; });
         },
         kLibraryRecordsRead, records(101, 103, "1,a.x,1,1,1,\n"),
         {"f:103: more than 101 library records: the rest of the file is ignored"}},
        {"solid entries, the count too small",
         [](MapTextSource& in, const char* f, MapProblems* p, int& taken) {
             return readSolidText(in, f, p, [&](const SolidRecord&) { ++taken; });
         },
         kPlacedEntries, records(3, 200, "7,\n"),
         {"f:152: more than 150 solid entries: the rest of the file is ignored",
          "f:1: count line says 3 but 150 or more records follow"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BufferTextSource source(c.text);
        MapProblems problems;
        int taken = 0;
        const MapTextSummary summary = c.read(source, "f", &problems, taken);
        // The callback tally and the reader's own summary must agree: the record that triggers the
        // stop is neither handed over nor counted.
        EXPECT_EQ(taken, c.limit);
        EXPECT_EQ(summary.records, c.limit);
        std::vector<std::string> lines;
        for (const MapProblem& p : problems)
            lines.push_back(p.file + ":" + std::to_string(p.line) + ": " + p.message);
        EXPECT_EQ(lines, c.expected);
    }
    // The city keeps the first 150 placements.
    ReadCity city;
    city.library("1\n1,a.x,1,1,1,\n").placements(placementsText(152, 152));
    EXPECT_EQ(city.filledPlacements(), kPlacedEntries);
    // x equals the record's index, so 149 here shows that the first 150 were kept and not the
    // last.
    EXPECT_FLOAT_EQ(city.map->getPlacedEntry(149).getPosition().x, 149);
}

// A failed load does not undo the record: the slot counts as filled, and its sizes come from the
// text rather than from the mesh.
TEST(MapReader, AModelWhoseMeshFailedStillGivesItsCopiesTheirSizes) {
    ReadCity city;
    city.loadResult = kFail;
    city.library("1\n1,gone.x,4,5,6,\n").placements("1\n1,3,0,0,0,\n");
    EXPECT_TRUE(city.map->isLibraryFilled(0));
    EXPECT_TRUE(city.map->isPlacedActive(0));
    EXPECT_FLOAT_EQ(city.map->getPlacedEntry(0).getBoundingRadius(), 4);
    EXPECT_FLOAT_EQ(city.map->getPlacedEntry(0).getFootprintLength(), 5);
    EXPECT_FLOAT_EQ(city.map->getPlacedEntry(0).getFootprintWidth(), 6);
}

// A record padded with blanks after its last comma to `length` characters
// before the line end. The blanks are ignored when it fits.
std::string paddedRecord(const std::string& record, std::size_t length) {
    // `length` must not be smaller than the record, or the unsigned subtraction wraps to a huge
    // count. The 15 characters of "7,long.x,1,1,1," padded to 254 take 239 blanks.
    return record + std::string(length - record.size(), ' ');
}

TEST(MapReader, ALineMustFitOneReadWithItsLineEnd) {
    struct Case {
        std::size_t length;
        const char* lineEnd;
        bool loads;
    };
    // The limit of 254 leaves out the line end, and a carriage return counts as part of that end:
    // 254 characters load with either ending, 255 with neither.
    const Case cases[] = {
        {254, "\n", true},    {255, "\n", false}, {254, "\r\n", true},
        {255, "\r\n", false}, {400, "\n", false},
    };
    for (const Case& c : cases) {
        ReadCity city;
        city.library(std::string("2\n") + paddedRecord("7,long.x,1,1,1,", c.length) + c.lineEnd +
                     "8,b.x,1,1,1," + c.lineEnd);
        EXPECT_EQ(city.map->isLibraryFilled(6), c.loads) << c.length << " " << c.lineEnd[0];
        // The record after an overlong line must still load, so the reader has to skip to the real
        // end of that line.
        EXPECT_TRUE(city.map->isLibraryFilled(7)) << c.length;
        if (!c.loads) {
            ASSERT_FALSE(city.problems.empty());
            // Only the first problem is compared, because a refused line also leaves one record
            // against a count of 2, and that mismatch is reported after it.
            EXPECT_EQ(city.problemLines()[0], "maps/city.ldo:2: line longer than 254 characters");
        }
    }
}

TEST(MapReader, TheContinuationOfALongLineIsNotARecordOfItsOwn) {
    // The first 255 characters are one read; what follows would look like a
    // record of slot 9 if the line were split.
    const std::string head = paddedRecord("7,long.x,1,1,1,", 255);
    ReadCity city;
    city.library("2\n" + head + "9,tail.x,1,1,1,\n8,b.x,1,1,1,\n");
    EXPECT_EQ(city.filledLibrary(), (std::vector<int>{7}));
    EXPECT_EQ(city.loads, (std::vector<std::string>{"b.x"}));
    EXPECT_EQ(city.problemLines(), (std::vector<std::string>{
                                       "maps/city.ldo:2: line longer than 254 characters",
                                       "maps/city.ldo:1: count line says 2 but 1 records follow"}));
}

TEST(MapReader, CountLines) {
    struct Case {
        const char* text;
        int count;
        std::vector<std::string> problems;
    };
    // A count that cannot be read is stored as 0, while a readable one is kept even when it makes
    // no sense, such as -4. 2147483647 is the largest int and still passes; -2147483649 is one
    // below the smallest and does not. "0" without a line end is a complete file with no problems.
    const Case cases[] = {
        {"  7  \n", 7, {"maps/city.map:1: count line says 7 but 0 records follow"}},
        {"0", 0, {}},
        {"", 0, {"maps/city.map:1: the file is empty"}},
        {"many\n", 0, {"maps/city.map:1: no number in the count line"}},
        {"-4\n", -4, {"maps/city.map:1: count line says -4 but 0 records follow"}},
        // Past the int range the count is no number at all, not a wrapped one.
        {"4294967297\n", 0, {"maps/city.map:1: count 4294967297 is out of range"}},
        {" -2147483649 \n", 0, {"maps/city.map:1: count -2147483649 is out of range"}},
        {"2147483647\n", 2147483647,
         {"maps/city.map:1: count line says 2147483647 but 0 records follow"}},
    };
    for (const Case& c : cases) {
        ReadCity city;
        city.placements(c.text);
        EXPECT_EQ(city.map->getPlacedCount(), c.count) << c.text;
        EXPECT_EQ(city.problemLines(), c.problems) << c.text;
    }
}

}  // namespace
