#include "map/city_map.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <cstring>
#include <string>

#include "gfx/device.h"
#include "map/map_file.h"
#include "map/map_files.h"
#include "report/message_box.h"

namespace {

// A map file the game cannot read is worth telling the player about once;
// the game still runs, without the part of the city that file would give.
void showUnreadable(const char* path) {
    char text[320];
    std::snprintf(text, sizeof text, "Impossible d'ouvrir le fichier %s", path);
    showMessageBox(false, text, "Erreur");
}

}  // namespace

CityMap& CityMap::operator=(const CityMap& other) {
    if (this == &other) return *this;
    SceneObject::operator=(other);
    libraryCount = other.libraryCount;
    placedCount = other.placedCount;
    std::copy(std::begin(other.library), std::end(other.library), library);
    std::copy(std::begin(other.placed), std::end(other.placed), placed);
    std::copy(std::begin(other.libraryInfo), std::end(other.libraryInfo), libraryInfo);
    std::copy(std::begin(other.placedInfo), std::end(other.placedInfo), placedInfo);
    solidFileRead = other.solidFileRead;
    std::copy(std::begin(other.solidLine), std::end(other.solidLine), solidLine);
    parkedCarFileRead = other.parkedCarFileRead;
    parkedCarCount = other.parkedCarCount;
    std::copy(std::begin(other.parkedCars), std::end(other.parkedCars), parkedCars);
    rebuildSolidList();
    return *this;
}

void CityMap::loadMap(Device* dev) {
    readLibraryFile(kLibraryFile, dev);
    readPlacementFile(kPlacementFile);
    readSolidFile(kSolidFile);
    readParkedCarFile(kParkedCarFile);
}

std::int32_t CityMap::readLibraryFile(const char* path, Device* dev, MapProblems* problems,
                                      const MeshLoader& loader) {
    clearLibrary();
    const MapFileText file = openMapFile(path, problems);
    BufferTextSource source = file.source();
    if (!file.opened || fillLibrary(source, path, dev, problems, loader).readFailed) {
        clearLibrary();
        showUnreadable(path);
        return kFail;
    }
    return kOk;
}

std::int32_t CityMap::readPlacementFile(const char* path, MapProblems* problems) {
    clearPlacements();
    const MapFileText file = openMapFile(path, problems);
    BufferTextSource source = file.source();
    if (!file.opened || fillPlacements(source, path, problems).readFailed) {
        clearPlacements();
        showUnreadable(path);
        return kFail;
    }
    return kOk;
}

std::int32_t CityMap::readSolidFile(const char* path, MapProblems* problems) {
    clearSolids();
    // Cities from before the file existed have none: that is no problem.
    const MapFileText file = openMapFile(path, problems, MapFileNeed::Optional);
    BufferTextSource source = file.source();
    bool failed = !file.opened && !file.missing;
    if (file.opened) {
        solidFileRead = true;
        failed = fillSolids(source, path, problems).readFailed;
    }
    if (failed) {
        clearSolids();
        showUnreadable(path);
    }
    rebuildSolidList();
    return failed ? kFail : kOk;
}

std::int32_t CityMap::readParkedCarFile(const char* path, MapProblems* problems) {
    clearParkedCars();
    const MapFileText file = openMapFile(path, problems, MapFileNeed::Optional);
    BufferTextSource source = file.source();
    bool failed = !file.opened && !file.missing;
    if (file.opened) {
        parkedCarFileRead = true;
        failed = fillParkedCars(source, path, problems).readFailed;
    }
    if (failed) {
        clearParkedCars();
        showUnreadable(path);
    }
    return failed ? kFail : kOk;
}

void CityMap::readParkedCars(MapTextSource& in, const char* fileName, MapProblems* problems) {
    clearParkedCars();
    parkedCarFileRead = true;
    fillParkedCars(in, fileName, problems);
}

MapTextSummary CityMap::fillParkedCars(MapTextSource& in, const char* fileName,
                                       MapProblems* problems) {
    return readParkedCarText(in, fileName, problems, [&](const ParkedCarRecord& r) {
        parkedCars[parkedCarCount++] = r;  // the reader hands on kMaxParkedCars at most
    });
}

void CityMap::clearParkedCars() {
    parkedCarFileRead = false;
    parkedCarCount = 0;
}

void CityMap::readLibrary(MapTextSource& in, const char* fileName, Device* dev,
                          MapProblems* problems, const MeshLoader& loader) {
    clearLibrary();
    fillLibrary(in, fileName, dev, problems, loader);
}

void CityMap::readPlacements(MapTextSource& in, const char* fileName, MapProblems* problems) {
    clearPlacements();
    fillPlacements(in, fileName, problems);
}

void CityMap::readSolids(MapTextSource& in, const char* fileName, MapProblems* problems) {
    clearSolids();
    solidFileRead = true;
    fillSolids(in, fileName, problems);
    rebuildSolidList();
}

// Naming an entry twice does no harm, but one of the two lines is probably
// meant for another entry.
MapTextSummary CityMap::fillSolids(MapTextSource& in, const char* fileName,
                                   MapProblems* problems) {
    return readSolidText(in, fileName, problems, [&](const SolidRecord& r) {
        int& first = solidLine[r.entry];
        if (first == 0) {
            first = r.line;
            return;
        }
        reportMapProblem(problems, fileName, r.line, [&] {
            return "entry " + std::to_string(r.entry) + " is named again: line " +
                   std::to_string(first) + " already did";
        });
    });
}

void CityMap::clearLibrary() {
    libraryCount = 0;
    for (int i = 0; i < kLibrarySlots; ++i) {
        library[i] = SceneObject();
        libraryInfo[i] = LibraryInfo();
    }
}

void CityMap::clearPlacements() {
    placedCount = 0;
    for (int k = 0; k < kPlacedEntries; ++k) {
        placed[k] = SceneObject();
        placedInfo[k] = PlacedInfo();
    }
    rebuildSolidList();
}

void CityMap::clearSolids() {
    solidFileRead = false;
    for (int& line : solidLine) line = 0;
}

// The five fixed entries keep their places at the head of the list whatever
// they hold, so a city without the file collides exactly as it always has;
// the named entries follow by index. Named entries that hold no model, and
// names of the fixed ones, add nothing.
void CityMap::rebuildSolidList() {
    CollisionBody* bodies[kPlacedEntries];
    solidCount = 0;
    for (bool& listed : solidListed) listed = false;
    auto list = [&](int k) {
        solidOrder[solidCount] = k;
        bodies[solidCount++] = placedInfo[k].active ? &placed[k] : nullptr;
        solidListed[k] = true;
    };
    for (int k : kCollidableEntries) list(k);
    for (int k = 0; k < kPlacedEntries; ++k) {
        if (solidLine[k] != 0 && !solidListed[k] && placedInfo[k].active) list(k);
    }
    static_assert(kPlacedEntries <= SolidBodies::kMaxBodies, "every entry fits the list");
    solids.assign(bodies, solidCount);
}

MapTextSummary CityMap::fillLibrary(MapTextSource& in, const char* fileName, Device* dev,
                                    MapProblems* problems, const MeshLoader& loader) {
    const MapTextSummary summary =
        readLibraryText(in, fileName, problems, [&](const LibraryRecord& r) {
            // A repeated slot loads again from scratch: the later record wins whole.
            const LibraryInfo& before = libraryInfo[r.slot - 1];
            if (before.filled) {
                reportMapProblem(problems, fileName, r.line, [&] {
                    return "slot " + std::to_string(r.slot) + " is filled again: line " +
                           std::to_string(before.line) + " no longer counts";
                });
            }
            SceneObject& entry = library[r.slot - 1];
            entry = SceneObject();
            if (loader) {
                loader(entry, dev, r.meshPath);
            } else {
                entry.load(dev, r.meshPath);
            }
            // Sizes are set even when the mesh failed: its copies still collide.
            entry.setPosition(Vector3(0, 0, 0));
            entry.setBoundingRadius(r.boundingRadius);
            entry.setFootprintLength(r.footprintLength);
            entry.setFootprintWidth(r.footprintWidth);
            LibraryInfo& info = libraryInfo[r.slot - 1];
            info.filled = true;
            info.line = r.line;
            std::memcpy(info.meshPath, r.meshPath, sizeof info.meshPath);
        });
    libraryCount = summary.count;
    return summary;
}

MapTextSummary CityMap::fillPlacements(MapTextSource& in, const char* fileName,
                                       MapProblems* problems) {
    int k = 0;  // the reader hands on at most kPlacedEntries records
    const MapTextSummary summary =
        readPlacementText(in, fileName, problems, [&](const PlacementRecord& r) {
            const int i = r.slot - 1;
            placed[k] = library[i];
            placed[k].setPosition(Vector3(r.x, r.y, r.z));
            placed[k].setYaw(r.yaw);
            placedInfo[k] = PlacedInfo{true, libraryInfo[i].filled, r.slot, r.line};
            if (!libraryInfo[i].filled) {
                reportMapProblem(problems, fileName, r.line, [&] {
                    return "library slot " + std::to_string(r.slot) + " is empty";
                });
            }
            ++k;
        });
    placedCount = summary.count;
    rebuildSolidList();
    return summary;
}

void CityMap::draw(const Matrix& view, const Matrix& projection,
                   std::span<SceneObject* const> drawnBefore,
                   std::span<SceneObject* const> drawnWithTown) {
    if (drawnWithTown.size() > kMaxDrawnWithTown) drawnWithTown = drawnWithTown.first(kMaxDrawnWithTown);
    if (!viewOrdering) {
        for (SceneObject* object : drawnBefore) object->draw();
        draw();
        for (SceneObject* object : drawnWithTown) object->draw();
        return;
    }
    int order[kPlacedEntries + kMaxDrawnWithTown];
    int under = 0;
    const int count = orderForView(ViewFrustum(view, projection), drawnWithTown, order, under);
    drawnCount = count;
    auto entry = [&](int k) -> SceneObject& {
        return k < kPlacedEntries ? placed[k] : *drawnWithTown[k - kPlacedEntries];
    };
    // The rest first; then, under them, what came before them, last first.
    // `drawnBefore` goes under whether or not a ground does, so that each
    // object is always drawn with the same depth test: a driver compiles a
    // pipeline for each combination the first time it meets it, and that
    // should happen at the first frame, not at the first change of camera.
    for (int i = under; i < count; ++i) entry(order[i]).draw();
    Device* device = nullptr;
    if (under > 0) device = placed[order[0]].getDevice();
    for (SceneObject* object : drawnBefore) device = device ? device : object->getDevice();
    if (!device) return;
    device->setRenderSetting(RenderSetting::DrawUnder, 1);
    for (int i = under; i-- > 0;) placed[order[i]].drawUnder();
    for (std::size_t i = drawnBefore.size(); i-- > 0;) drawnBefore[i]->drawUnder();
    device->setRenderSetting(RenderSetting::DrawUnder, 0);
}

void CityMap::draw() {
    // The count comes from the file: it may be negative or exceed the array,
    // and entries inside it may hold no model.
    const int n = placedCount < kPlacedEntries ? placedCount : kPlacedEntries;
    drawnCount = 0;
    for (int k = 0; k < n; ++k) {
        if (!placedInfo[k].active) continue;
        placed[k].draw();
        ++drawnCount;
    }
}

// Fills `order` with the entries to draw and returns how many. An entry
// whose sphere lies wholly outside the view shows no pixel and is left out.
//
// The first `under` of them, in file order, are the entries at the head of
// the file whose sphere holds the eye: a ground the camera stands on.
// Drawn first, such an entry has every pixel of it shaded, and most are
// then covered; so it is drawn last, under the rest (see
// RenderSetting::DrawUnder), which gives the same pixels because nothing
// of the town came before it.
//
// The rest go nearest first, so that the depth test turns away what they
// hide before it is shaded. The depth test keeps the later of two draws at
// the same depth, so two entries whose depths could meet anywhere (within a
// few steps of the 16-bit depth buffer) keep their file order; only entries
// wholly in front of one another change places. That keeps every pixel as
// the file order draws it.
int CityMap::orderForView(const ViewFrustum& view, std::span<SceneObject* const> drawnWithTown,
                          int* order, int& under) const {
    const int n = placedCount < kPlacedEntries ? placedCount : kPlacedEntries;
    under = 0;
    bool head = true;
    struct Candidate {
        int entry;
        float distance;          // to the centre, the sort key
        float nearest, farthest;  // depth buffer values the sphere spans
        int waitingFor;          // earlier entries whose depths it may meet
    };
    Candidate c[kPlacedEntries + kMaxDrawnWithTown];
    int count = 0;
    auto consider = [&](int k, const BoundingSphere& s) {
        const float d = view.viewDistance(s.centre);
        c[count++] = {k, d, view.depthAt(d - s.radius), view.depthAt(d + s.radius), 0};
    };
    for (int k = 0; k < n; ++k) {
        if (!placedInfo[k].active) continue;
        const BoundingSphere s = placed[k].worldBounds();
        if (view.outside(s)) continue;
        head = head && view.holdsEye(s);
        if (head) {
            order[under++] = k;
            continue;
        }
        consider(k, s);
    }
    for (std::size_t i = 0; i < drawnWithTown.size(); ++i) {
        const BoundingSphere s = drawnWithTown[i]->worldBounds();
        if (!drawnWithTown[i]->getMesh() || view.outside(s)) continue;
        consider(kPlacedEntries + static_cast<int>(i), s);
    }
    // A few steps of 1/65536 on each side, for the rounding of the
    // rasterizer's interpolated depths.
    constexpr float kDepthSlack = 8.0f / 65536.0f;
    auto mayMeet = [&](const Candidate& a, const Candidate& b) {
        // Not a number anywhere (a sphere from broken placements) meets all.
        return !(a.farthest + kDepthSlack < b.nearest || b.farthest + kDepthSlack < a.nearest);
    };
    for (int j = 0; j < count; ++j) {
        for (int i = 0; i < j; ++i) c[j].waitingFor += mayMeet(c[i], c[j]);
    }
    // Nearest first among those no earlier entry waits for.
    bool done[kPlacedEntries + kMaxDrawnWithTown] = {};
    for (int placedSoFar = 0; placedSoFar < count; ++placedSoFar) {
        int best = -1;
        for (int j = 0; j < count; ++j) {
            if (done[j] || c[j].waitingFor != 0) continue;
            if (best < 0 || c[j].distance < c[best].distance) best = j;
        }
        done[best] = true;
        order[under + placedSoFar] = c[best].entry;
        for (int j = best + 1; j < count; ++j) {
            if (!done[j] && mayMeet(c[best], c[j])) --c[j].waitingFor;
        }
    }
    return under + count;
}

// An entry that no good record filled (or that copies an empty library
// slot) is left out rather than tested as a zero-sized box at the origin.
bool CityMap::collideWithCity(SceneObject& mover) {
    return solids.collide(mover);
}
