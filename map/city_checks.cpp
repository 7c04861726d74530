/*
 * Inspects a city already filled from its map files and appends a worded problem, with file and
 * line, for each fault found. The checks sit in one table that checkCity walks; they take the city
 * as const and share nothing but the growing list. Because each check appends in its own order,
 * the caller sorts afterwards, which also merges in what the readers found. Overlap tests work on
 * temporary collision bodies built from the records, and load failures are worded by one helper,
 * whether they come from the library or from a model loaded apart.
 */
#include "map/city_checks.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "collision/contact_tests.h"
#include "collision/solid_bodies.h"
#include "map/map_files.h"
#include "map/parked_cars.h"
#include "map/start_places.h"

namespace {

void add(MapProblems& problems, const char* file, int line, std::string message) {
    problems.push_back(MapProblem{file, line, std::move(message)});
}

// One NaN or infinity among the values is enough to make this false.
bool allFinite(std::initializer_list<float> values) {
    return std::all_of(values.begin(), values.end(), [](float v) { return std::isfinite(v); });
}

// `%g` drops trailing zeros, so 90 reads as "90" where std::to_string would give "90.000000".
std::string number(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(v));
    return text;
}

// The readers' messages name the path they opened; the problem already names
// the mesh or texture, so the path is said once.
std::string reasonFor(const std::string& name, const std::string& opened, std::string reason) {
    const std::string tail = " " + opened;
    // With `a/b.png` opened, "cannot open a/b.png" becomes "cannot open file". The size test makes
    // sure some words remain in front of the path.
    if (!opened.empty() && reason.size() > tail.size() &&
        reason.compare(reason.size() - tail.size(), tail.size(), tail) == 0) {
        reason.replace(reason.size() - tail.size(), tail.size(), " file");
    } else if (!opened.empty() && reason.rfind(opened + ": ", 0) == 0) {
        // "a/b.png: bad header" becomes "bad header". This form is tested before the bare path
        // below, which would otherwise leave "it: bad header".
        reason.erase(0, opened.size() + 2);
    } else if (!opened.empty() && reason.rfind(opened, 0) == 0) {
        // "a/b.png is empty" becomes "it is empty".
        reason.replace(0, opened.size(), "it");
    }
    return name + ": " + reason;
}

std::string describeProblem(const SceneObject::LoadProblem& p) {
    using Part = SceneObject::LoadProblem::Part;
    switch (p.part) {
        case Part::Mesh:
            return reasonFor(p.name, p.path, p.reason);
        case Part::Texture:
            return "texture " + reasonFor(p.name, p.path, p.reason);
        case Part::EmbeddedTexture:
            return "texture embedded in " + p.name + ": " + p.reason;
    }
    return p.reason;
}

// The mesh itself was tried and failed (a tool that reads sizes only tries none).
bool meshFailed(const SceneObject& model) {
    const auto& tried = model.getLoadProblems();
    return std::any_of(tried.begin(), tried.end(), [](const SceneObject::LoadProblem& p) {
        return p.part == SceneObject::LoadProblem::Part::Mesh;
    });
}

bool isFixedSolid(int k) {
    return std::find(kCollidableEntries.begin(), kCollidableEntries.end(), k) !=
           kCollidableEntries.end();
}

CollisionBody startBody(const StartPlace& s) {
    CollisionBody b;
    b.position = s.position;
    b.rotation.y = s.yaw;
    b.footprintLength = s.footprintLength;
    b.footprintWidth = s.footprintWidth;
    updateCorners(b);
    return b;
}

// Compares the text of the names, not pointers. A name that is none of the first three ranks with
// the parked cars' file.
int fileOrder(const std::string& file) {
    return file == kLibraryFile ? 0 : file == kPlacementFile ? 1 : file == kSolidFile ? 2 : 3;
}

// Keep the size equal to the number of rows: a larger size would leave a null pointer at the end
// for checkCity to call.
constexpr std::array<CityCheck, 6> kChecks = {
    checkLibraryLoads, checkYawsInRadians,  checkFixedSolidsPlaced,
    checkSolidFileNames, checkSolidEntries, checkParkedCars,
};

}  // namespace

// A texture named by several materials of one model is said once.
void checkLibraryLoads(const CityMap& city, MapProblems& problems) {
    for (int slot = 0; slot < kLibrarySlots; ++slot) {
        if (!city.isLibraryFilled(slot)) continue;
        // Starts afresh for each slot, so a texture missing from two models is reported on both
        // library lines.
        std::vector<std::string> said;
        for (const auto& p : city.getLibraryEntry(slot).getLoadProblems()) {
            std::string text = describeProblem(p);
            if (std::find(said.begin(), said.end(), text) != said.end()) continue;
            // Copied here before the text is moved into the problem below; the other order would
            // remember an emptied string.
            said.push_back(text);
            add(problems, kLibraryFile, city.getLibraryLine(slot), std::move(text));
        }
    }
}

// A right angle written as 90 spins the model to some odd angle instead.
void checkYawsInRadians(const CityMap& city, MapProblems& problems) {
    for (int k = 0; k < kPlacedEntries; ++k) {
        if (!city.isPlacedFilled(k)) continue;
        const float yaw = city.getPlacedEntry(k).getYaw();
        // The limit lies just above two pi (6.28319), so an exact full turn passes, in either
        // direction, while 90 or -90 is reported.
        if (std::isfinite(yaw) && std::fabs(yaw) > 6.2832f) {
            add(problems, kPlacementFile, city.getPlacedLine(k),
                "yaw " + number(yaw) + " is in radians, more than a full turn; degrees?");
        }
    }
}

void checkFixedSolidsPlaced(const CityMap& city, MapProblems& problems) {
    // Sorted in a copy, since the constant's own order decides the places at the head of the
    // city's solid list.
    std::array<int, kCollidableEntries.size()> entries = kCollidableEntries;
    std::sort(entries.begin(), entries.end());
    for (int k : entries) {
        const std::string name = "solid entry " + std::to_string(k);
        if (!city.isPlacedFilled(k)) {
            add(problems, kPlacementFile, 0,
                name + " is not placed: the file holds fewer than " + std::to_string(k + 1) +
                    " good placements");
        } else if (!city.isPlacedActive(k)) {
            add(problems, kPlacementFile, city.getPlacedLine(k),
                name + " copies empty library slot " + std::to_string(city.getPlacedSlot(k)) +
                    ": nothing collides there");
        }
    }
}

// Entries named twice are said by the reader, which sees the second line.
void checkSolidFileNames(const CityMap& city, MapProblems& problems) {
    if (!city.hasSolidFile()) return;
    for (int k = 0; k < kPlacedEntries; ++k) {
        const int line = city.getSolidLine(k);
        if (line == 0 || isFixedSolid(k)) continue;
        const std::string name = "entry " + std::to_string(k);
        if (!city.isPlacedFilled(k)) {
            add(problems, kSolidFile, line, name + " is not placed: nothing collides there");
        } else if (!city.isPlacedActive(k)) {
            add(problems, kSolidFile, line,
                name + " copies empty library slot " + std::to_string(city.getPlacedSlot(k)) +
                    ": nothing collides there");
        }
    }
}

// A wall without a footprint lets the player drive through what the map
// meant to stop them; one that covers a start place pushes the car or the
// walker from the first frame.
void checkSolidEntries(const CityMap& city, MapProblems& problems) {
    std::vector<int> entries;
    for (int rank = 0; rank < city.getSolidCount(); ++rank) {
        const int k = city.getSolidEntry(rank);
        // The solid list keeps the fixed entries even when they hold no model, so being listed
        // doesn't prove that an entry collides.
        if (city.isPlacedSolid(k)) entries.push_back(k);
    }
    std::sort(entries.begin(), entries.end());
    const struct {
        const char* who;
        CollisionBody body;
    } starts[] = {{"car", startBody(kCarStart)}, {"walker", startBody(kWalkerStart)}};
    for (int k : entries) {
        const std::string name = "solid entry " + std::to_string(k);
        const int line = city.getPlacedLine(k);
        const int slot = city.getPlacedSlot(k);
        // Copies just the collision part of the placed object: the city is const, and the corners
        // are recomputed on this copy further down.
        CollisionBody e = city.getPlacedEntry(k);
        // Both sides must be positive: 0 by 4 counts as none. A NaN side fails the comparison too,
        // so such an entry gets this message and the next one.
        const bool hasFootprint = e.footprintLength > 0 && e.footprintWidth > 0;
        if (!hasFootprint) {
            add(problems, kPlacementFile, line,
                name + " has no footprint: library slot " + std::to_string(slot) + " gives " +
                    number(e.footprintLength) + " by " + number(e.footprintWidth));
        }
        const Vector3 p = e.position;
        if (!allFinite({p.x, p.y, p.z, e.rotation.y, e.boundingRadius, e.footprintLength,
                        e.footprintWidth})) {
            add(problems, kPlacementFile, line,
                name + " has a place or a size that is not finite: nothing collides with it "
                       "as the map means");
        }
        // Drawing stops at the count line while the solid list covers all entries. With a count of
        // 10, entries 0 to 9 are drawn and a solid entry 10 is reported; a negative count reports
        // every solid entry.
        if (k >= city.getPlacedCount()) {
            add(problems, kPlacementFile, line,
                name + " lies past the count line's " + std::to_string(city.getPlacedCount()) +
                    ": it collides but is not drawn");
        }
        // A missing mesh alone proves nothing, as a loader may read sizes only; a recorded failure
        // is needed as well. Slots count from 1 in the files and from 0 in the library, hence
        // `slot - 1` in the message.
        if (!city.getPlacedEntry(k).getMesh() && meshFailed(city.getPlacedEntry(k))) {
            add(problems, kPlacementFile, line,
                name + "'s model (library slot " + std::to_string(slot) + ", " +
                    city.getLibraryMeshPath(slot - 1) + ") did not load: it collides but is not drawn");
        }
        updateCorners(e);
        for (const auto& start : starts) {
            // A footprint of no size is a fault of its own, said above.
            if (hasFootprint && footprintsOverlap(e, start.body)) {
                add(problems, kPlacementFile, line,
                    name + " overlaps the " + start.who + "'s start place");
            }
        }
    }
}

std::string describeLoadProblem(const SceneObject::LoadProblem& p) {
    return describeProblem(p);
}

void addModelProblems(const SceneObject& model, const char* what, const char* file,
                      MapProblems& problems) {
    // Same filter as in checkLibraryLoads: equal texts are listed once, though several materials
    // may have failed on the same texture.
    std::vector<std::string> said;
    for (const auto& p : model.getLoadProblems()) {
        std::string text = std::string(what) + ": " + describeProblem(p);
        if (std::find(said.begin(), said.end(), text) != said.end()) continue;
        said.push_back(text);
        add(problems, file, 0, std::move(text));
    }
}

// A car parked in a wall is pushed out of it at its first touch, one on a
// start place knocks the player's car or walker at the first frame, and two
// in one another fly apart.
void checkParkedCars(const CityMap& city, MapProblems& problems) {
    const struct {
        const char* who;
        CollisionBody body;
    } starts[] = {{"car", startBody(kCarStart)}, {"walker", startBody(kWalkerStart)}};
    for (int i = 0; i < city.getParkedCarCount(); ++i) {
        const ParkedCarRecord& r = city.getParkedCar(i);
        const CollisionBody car = parkedCarBody(r);
        // Numbered from 1 among the records kept, which need not match the line number; messages
        // therefore give the line as well.
        const std::string name = "parked car " + std::to_string(i + 1);
        if (!city.footprintClearOfSolids(car))
            add(problems, kParkedCarFile, r.line, name + " stands inside a solid entry's footprint");
        for (const auto& start : starts) {
            if (footprintsOverlap(car, start.body))
                add(problems, kParkedCarFile, r.line,
                    name + " stands on the " + start.who + "'s start place");
        }
        // Looking only at earlier cars tells each pair once, on the later car's line: three cars
        // give 2 with 1, 3 with 1 and 3 with 2.
        for (int j = 0; j < i; ++j) {
            if (footprintsOverlap(car, parkedCarBody(city.getParkedCar(j)))) {
                add(problems, kParkedCarFile, r.line,
                    name + " overlaps parked car " + std::to_string(j + 1) + " (line " +
                        std::to_string(city.getParkedCar(j).line) + ")");
            }
        }
    }
}

// The table has static storage, so the span stays valid for as long as the program runs.
std::span<const CityCheck> cityChecks() {
    return kChecks;
}

void checkCity(const CityMap& city, MapProblems& problems) {
    for (CityCheck check : cityChecks()) check(city, problems);
}

void sortMapProblems(MapProblems& problems) {
    // Stability matters: problems with the same file rank and line compare equal, and must stay in
    // the order the readers and then the checks added them.
    std::stable_sort(problems.begin(), problems.end(),
                     [](const MapProblem& a, const MapProblem& b) {
                         const int fa = fileOrder(a.file), fb = fileOrder(b.file);
                         return fa != fb ? fa < fb : a.line < b.line;
                     });
}
