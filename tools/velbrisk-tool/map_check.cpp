#include "tools/velbrisk-tool/map_check.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "app/start_places.h"
#include "collision/collision_response.h"
#include "collision/contact_tests.h"
#include "collision/solid_bodies.h"
#include "gfx/headless/null_device.h"
#include "gfx/files/stored_file_name.h"
#include "gfx/image/image_file.h"
#include "gfx/mesh_file/mesh_file.h"
#include "report/message_box.h"

namespace {

// The readers' messages name the path they opened; the problem already names
// the mesh or texture, so the path is said once.
std::string reasonFor(const std::string& name, const std::string& resolved, std::string reason) {
    const std::string tail = " " + resolved;
    if (reason.size() > tail.size() &&
        reason.compare(reason.size() - tail.size(), tail.size(), tail) == 0) {
        reason.replace(reason.size() - tail.size(), tail.size(), " file");
    } else if (reason.rfind(resolved, 0) == 0) {
        reason.replace(0, resolved.size(), "it");
    }
    return name + ": " + reason;
}

// What the mesh loader found for one library record.
struct SlotLoad {
    std::vector<std::string> reasons;  // mesh and texture problems of the latest record
};

class LoadingChecker {
  public:
    // `problems` takes the slots filled again as they are read, in line order.
    LoadingChecker(const CityMap& city, MapProblems& problems)
        : city_(city), problems_(problems) {}

    std::int32_t load(SceneObject& entry, Device* dev, const char* path) {
        const auto slot = static_cast<int>(&entry - &city_.getLibraryEntry(0));
        SlotLoad& s = slots_[slot];
        // The reader fills in the entry's line after loading: now it still
        // names the record this one replaces, and only the next load (or the
        // end) knows the line of this one.
        noteReplacement();
        if (city_.isLibraryFilled(slot)) replacing_ = {slot, city_.getLibraryLine(slot)};
        s.reasons.clear();
        const std::string resolved = resolveStoredFileName(path);
        const MeshReadResult read = readMeshFile(resolved);
        if (!read.ok) {
            s.reasons.push_back(reasonFor(path, resolved, read.error));
        } else {
            for (const MeshMaterial& m : read.mesh.materials) {
                std::string error;
                if (!m.embeddedTexture.empty() && !decodeImage(m.embeddedTexture, &error)) {
                    s.reasons.push_back("texture embedded in " + resolved + ": " + error);
                }
                if (!m.textureFilename || m.textureFilename->empty()) continue;
                const std::string& name = *m.textureFilename;
                auto known = textures_.find(name);
                if (known == textures_.end()) {
                    std::string error;
                    const std::string where = resolveStoredFileName(name);
                    const bool ok = loadImageFile(where, &error).has_value();
                    known = textures_.emplace(name, ok ? "" : reasonFor(name, where, error)).first;
                }
                if (!known->second.empty()) {
                    const std::string said = "texture " + known->second;
                    if (std::find(s.reasons.begin(), s.reasons.end(), said) == s.reasons.end())
                        s.reasons.push_back(said);
                }
            }
        }
        // The game's own load, on a device that keeps what it is given.
        return entry.load(dev, path);
    }

    const std::map<int, SlotLoad>& slots() const { return slots_; }

    // A slot written twice keeps only its last record: said as they are read,
    // so the list stays in line order and as short as it is told to be.
    void noteReplacement() {
        if (replacing_.slot < 0) return;
        const int slot = replacing_.slot;
        problems_.push_back(MapProblem{kLibraryFile, city_.getLibraryLine(slot),
                                       "slot " + std::to_string(slot + 1) +
                                           " is filled again: line " +
                                           std::to_string(replacing_.line) + " no longer counts"});
        replacing_ = {};
    }

  private:
    struct Replacement {
        int slot = -1;
        int line = 0;  // of the record replaced
    };

    const CityMap& city_;
    MapProblems& problems_;
    Replacement replacing_;
    std::map<int, SlotLoad> slots_;
    std::map<std::string, std::string> textures_;  // name -> problem, empty when fine
};

void add(MapProblems& problems, const char* file, int line, std::string message) {
    problems.push_back(MapProblem{file, line, std::move(message)});
}

bool allFinite(std::initializer_list<float> values) {
    return std::all_of(values.begin(), values.end(), [](float v) { return std::isfinite(v); });
}

std::string number(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(v));
    return text;
}

void checkLibraryLoads(const CityMap& city, const LoadingChecker& checker, MapProblems& problems) {
    for (const auto& [slot, load] : checker.slots()) {
        const int line = city.getLibraryLine(slot);
        for (const std::string& reason : load.reasons) add(problems, kLibraryFile, line, reason);
    }
}

void checkPlacements(const CityMap& city, MapProblems& problems) {
    for (int k = 0; k < kPlacedEntries; ++k) {
        if (!city.isPlacedFilled(k)) continue;
        // Yaws are radians; a right angle written as 90 spins the model
        // to some odd angle instead.
        const float yaw = city.getPlacedEntry(k).getYaw();
        if (std::isfinite(yaw) && std::fabs(yaw) > 6.2832f) {
            add(problems, kPlacementFile, city.getPlacedLine(k),
                "yaw " + number(yaw) + " is in radians, more than a full turn; degrees?");
        }
    }
}

bool isFixedSolid(int k) {
    return std::find(kCollidableEntries.begin(), kCollidableEntries.end(), k) !=
           kCollidableEntries.end();
}

// The five fixed entries must be there; each must hold a model.
void checkFixedSolidsPlaced(const CityMap& city, MapProblems& problems) {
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

// What the solid-entry file names that adds nothing: entries no placement
// fills or that copy an empty slot, and entries named again.
void checkSolidFileNames(const CityMap& city, MapProblems& problems) {
    if (!city.hasSolidFile()) return;
    std::FILE* file = std::fopen(resolveStoredFileName(kSolidFile).c_str(), "r");
    if (!file) return;
    std::vector<SolidRecord> records;
    FileTextSource source(file);
    readSolidText(source, kSolidFile, nullptr,
                  [&records](const SolidRecord& r) { records.push_back(r); });
    std::fclose(file);
    for (const SolidRecord& r : records) {
        const std::string name = "entry " + std::to_string(r.entry);
        const int first = city.getSolidLine(r.entry);
        if (first != r.line) {
            add(problems, kSolidFile, r.line,
                name + " is named again: line " + std::to_string(first) + " already did");
        } else if (!isFixedSolid(r.entry) && !city.isPlacedFilled(r.entry)) {
            add(problems, kSolidFile, r.line,
                name + " is not placed: nothing collides there");
        } else if (!isFixedSolid(r.entry) && !city.isPlacedActive(r.entry)) {
            add(problems, kSolidFile, r.line,
                name + " copies empty library slot " + std::to_string(city.getPlacedSlot(r.entry)) +
                    ": nothing collides there");
        }
    }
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

// Every entry that collides must have a real footprint, or the player drives
// through what the map meant as a wall; it should be drawn; and it must leave
// the car and the walker room to start, or they are pushed from the first frame.
void checkSolidEntries(const CityMap& city, MapProblems& problems) {
    std::vector<int> entries;
    for (int rank = 0; rank < city.getSolidCount(); ++rank) {
        const int k = city.getSolidEntry(rank);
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
        CollisionBody e = city.getPlacedEntry(k);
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
        if (k >= city.getPlacedCount()) {
            add(problems, kPlacementFile, line,
                name + " lies past the count line's " + std::to_string(city.getPlacedCount()) +
                    ": it collides but is not drawn");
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

// Floats as the shortest decimal that reads back as the same float, so the
// dump says 1.570796 where the file did, not the double nearest the float.
double jsonNumber(float v) {
    char text[32];
    for (int digits = 6; digits < 9; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(v));
        if (std::strtof(text, nullptr) == v) return std::strtod(text, nullptr);
    }
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(v));
    return std::strtod(text, nullptr);
}

int fileOrder(const std::string& file) {
    return file == kLibraryFile ? 0 : file == kPlacementFile ? 1 : 2;
}

void swallowMessageBox(bool, const char*, const char*) {}

// Hands on what a capped list kept, and a line saying how many more it
// found, placed where the first of those was.
void takeReadProblems(const MapProblems& read, const char* file, MapProblems& problems) {
    for (const MapProblem& p : read) problems.push_back(p);
    if (read.dropped() > 0) {
        add(problems, file, read.firstDroppedLine(),
            std::to_string(read.dropped()) + " more problems from this line on are not listed");
    }
}

}  // namespace

MapCheck checkMap(bool loadMeshes) {
    MapCheck check;
    check.city = std::make_unique<CityMap>();
    CityMap& city = *check.city;
    // The game would show a box for every file it cannot open; here each of
    // those is a problem in the list already.
    setMessageBoxSink(swallowMessageBox);
    check.device = std::make_unique<NullDevice>();
    // A line can be bad only once, but a file can hold millions of lines:
    // each file keeps the problems of its first lines.
    MapProblems libraryRead(kListedReadProblems), placementRead(kListedReadProblems);
    LoadingChecker checker(city, libraryRead);
    CityMap::MeshLoader loader;
    if (loadMeshes) {
        loader = [&checker](SceneObject& entry, Device* dev, const char* path) {
            return checker.load(entry, dev, path);
        };
    } else {
        loader = [](SceneObject&, Device*, const char*) { return std::int32_t{0}; };
    }
    MapProblems solidRead(kListedReadProblems);
    city.readLibraryFile(kLibraryFile, check.device.get(), &libraryRead, loader);
    checker.noteReplacement();
    city.readPlacementFile(kPlacementFile, &placementRead);
    city.readSolidFile(kSolidFile, &solidRead);
    takeReadProblems(libraryRead, kLibraryFile, check.problems);
    takeReadProblems(placementRead, kPlacementFile, check.problems);
    takeReadProblems(solidRead, kSolidFile, check.problems);
    checkLibraryLoads(city, checker, check.problems);
    checkPlacements(city, check.problems);
    checkFixedSolidsPlaced(city, check.problems);
    checkSolidFileNames(city, check.problems);
    checkSolidEntries(city, check.problems);
    setMessageBoxSink(nullptr);
    std::stable_sort(check.problems.begin(), check.problems.end(),
                     [](const MapProblem& a, const MapProblem& b) {
                         const int fa = fileOrder(a.file), fb = fileOrder(b.file);
                         return fa != fb ? fa < fb : a.line < b.line;
                     });
    return check;
}

nlohmann::ordered_json mapDumpJson(const MapCheck& check) {
    const CityMap& city = *check.city;
    nlohmann::ordered_json out;
    out["libraryCount"] = city.getLibraryCount();
    out["placedCount"] = city.getPlacedCount();
    auto library = nlohmann::ordered_json::array();
    for (int i = 0; i < kLibrarySlots; ++i) {
        if (!city.isLibraryFilled(i)) continue;
        const SceneObject& e = city.getLibraryEntry(i);
        // JSON has no number for nan or inf; the problems say why it is missing.
        if (!allFinite({e.getBoundingRadius(), e.getFootprintLength(), e.getFootprintWidth()}))
            continue;
        library.push_back({{"slot", i + 1},
                           {"mesh", city.getLibraryMeshPath(i)},
                           {"loaded", e.getMesh() != nullptr},
                           {"materials", e.getMaterialCount()},
                           {"boundingRadius", jsonNumber(e.getBoundingRadius())},
                           {"footprintLength", jsonNumber(e.getFootprintLength())},
                           {"footprintWidth", jsonNumber(e.getFootprintWidth())}});
    }
    out["library"] = std::move(library);
    auto placed = nlohmann::ordered_json::array();
    const int drawnBelow = std::min(city.getPlacedCount(), kPlacedEntries);
    for (int k = 0; k < kPlacedEntries; ++k) {
        if (!city.isPlacedFilled(k)) continue;
        const SceneObject& e = city.getPlacedEntry(k);
        const Vector3 p = e.getPosition();
        if (!allFinite({p.x, p.y, p.z, e.getYaw()})) continue;
        const bool active = city.isPlacedActive(k);
        placed.push_back({{"index", k},
                          {"slot", city.getPlacedSlot(k)},
                          {"x", jsonNumber(p.x)},
                          {"y", jsonNumber(p.y)},
                          {"z", jsonNumber(p.z)},
                          {"yaw", jsonNumber(e.getYaw())},
                          {"drawn", active && k < drawnBelow},
                          {"collidable", city.isPlacedSolid(k)}});
    }
    out["placed"] = std::move(placed);
    auto problems = nlohmann::ordered_json::array();
    for (const MapProblem& p : check.problems)
        problems.push_back({{"file", p.file}, {"line", p.line}, {"message", p.message}});
    out["problems"] = std::move(problems);
    return out;
}
