#include "tools/velbrisk-tool/map_check.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "collision/collision_response.h"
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
    std::vector<int> replacedLines;    // lines of earlier records of the same slot
};

class LoadingChecker {
  public:
    explicit LoadingChecker(const CityMap& city) : city_(city) {}

    std::int32_t load(SceneObject& entry, Device* dev, const char* path) {
        const auto slot = static_cast<int>(&entry - &city_.getLibraryEntry(0));
        SlotLoad& s = slots_[slot];
        // The reader fills the entry's line after loading: it still names the
        // record this one replaces.
        if (city_.isLibraryFilled(slot)) s.replacedLines.push_back(city_.getLibraryLine(slot));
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

  private:
    const CityMap& city_;
    std::map<int, SlotLoad> slots_;
    std::map<std::string, std::string> textures_;  // name -> problem, empty when fine
};

void add(MapProblems& problems, const char* file, int line, std::string message) {
    problems.push_back(MapProblem{file, line, std::move(message)});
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
        // A slot written twice keeps only its last record.
        std::vector<int> lines = load.replacedLines;
        lines.push_back(line);
        for (std::size_t i = 1; i < lines.size(); ++i) {
            add(problems, kLibraryFile, lines[i],
                "slot " + std::to_string(slot + 1) + " is filled again: line " +
                    std::to_string(lines[i - 1]) + " no longer counts");
        }
    }
}

void checkPlacements(const CityMap& city, MapProblems& problems) {
    for (int k = 0; k < kPlacedEntries; ++k) {
        if (!city.isPlacedFilled(k)) continue;
        // Yaws are radians; a right angle written as 90 spins the model
        // to some odd angle instead.
        const float yaw = city.getPlacedEntry(k).getYaw();
        if (std::fabs(yaw) > 6.2832f) {
            add(problems, kPlacementFile, city.getPlacedLine(k),
                "yaw " + number(yaw) + " is in radians, more than a full turn; degrees?");
        }
    }
}

// Only a handful of entries are solid; each must hold a model with a real
// footprint, or the player drives through what the map meant as a wall.
void checkSolidEntries(const CityMap& city, MapProblems& problems) {
    std::array<int, kCollidableEntries.size()> entries = kCollidableEntries;
    std::sort(entries.begin(), entries.end());
    for (int k : entries) {
        const std::string name = "solid entry " + std::to_string(k);
        if (!city.isPlacedFilled(k)) {
            add(problems, kPlacementFile, 0,
                name + " is not placed: the file holds fewer than " + std::to_string(k + 1) +
                    " good placements");
            continue;
        }
        const int line = city.getPlacedLine(k);
        const int slot = city.getPlacedSlot(k);
        if (!city.isPlacedActive(k)) {
            add(problems, kPlacementFile, line,
                name + " copies empty library slot " + std::to_string(slot) +
                    ": nothing collides there");
            continue;
        }
        const SceneObject& e = city.getPlacedEntry(k);
        if (!(e.getFootprintLength() > 0) || !(e.getFootprintWidth() > 0)) {
            add(problems, kPlacementFile, line,
                name + " has no footprint: library slot " + std::to_string(slot) + " gives " +
                    number(e.getFootprintLength()) + " by " + number(e.getFootprintWidth()));
        }
        if (k >= city.getPlacedCount()) {
            add(problems, kPlacementFile, line,
                name + " lies past the count line's " + std::to_string(city.getPlacedCount()) +
                    ": it collides but is not drawn");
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
    return file == kLibraryFile ? 0 : 1;
}

void swallowMessageBox(bool, const char*, const char*) {}

}  // namespace

MapCheck checkMap(bool loadMeshes) {
    MapCheck check;
    check.city = std::make_unique<CityMap>();
    CityMap& city = *check.city;
    // The game would show a box for every file it cannot open; here each of
    // those is a problem in the list already.
    setMessageBoxSink(swallowMessageBox);
    check.device = std::make_unique<NullDevice>();
    LoadingChecker checker(city);
    CityMap::MeshLoader loader;
    if (loadMeshes) {
        loader = [&checker](SceneObject& entry, Device* dev, const char* path) {
            return checker.load(entry, dev, path);
        };
    } else {
        loader = [](SceneObject&, Device*, const char*) { return std::int32_t{0}; };
    }
    city.readLibraryFile(kLibraryFile, check.device.get(), &check.problems, loader);
    city.readPlacementFile(kPlacementFile, &check.problems);
    checkLibraryLoads(city, checker, check.problems);
    checkPlacements(city, check.problems);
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
        const bool active = city.isPlacedActive(k);
        const bool solid = std::find(kCollidableEntries.begin(), kCollidableEntries.end(), k) !=
                           kCollidableEntries.end();
        placed.push_back({{"index", k},
                          {"slot", city.getPlacedSlot(k)},
                          {"x", jsonNumber(e.getPosition().x)},
                          {"y", jsonNumber(e.getPosition().y)},
                          {"z", jsonNumber(e.getPosition().z)},
                          {"yaw", jsonNumber(e.getYaw())},
                          {"drawn", active && k < drawnBelow},
                          {"collidable", active && solid}});
    }
    out["placed"] = std::move(placed);
    auto problems = nlohmann::ordered_json::array();
    for (const MapProblem& p : check.problems)
        problems.push_back({{"file", p.file}, {"line", p.line}, {"message", p.message}});
    out["problems"] = std::move(problems);
    return out;
}
