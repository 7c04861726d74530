#pragma once

#include <cstdint>
#include <functional>
#include <span>

#include "collision/solid_bodies.h"
#include "map/map_problem.h"
#include "map/map_records.h"
#include "map/map_text_source.h"
#include "map/parked_cars.h"
#include "render/scene_object.h"
#include "render/view_frustum.h"

class Device;

// The city: a library of up to 100 models, each loaded once, and up to 150
// placed copies of them. Copies share their model's mesh, materials and
// textures (a member-wise copy does) and own none of them. All storage lives
// inside the object; drawing is one pass over the placed entries.
class CityMap : public SceneObject {
  public:
    // How a library entry gets its mesh. The game loads the named .x file with
    // its textures on the device; tools and tests can stub it.
    using MeshLoader =
        std::function<std::int32_t(SceneObject& entry, Device* device, const char* path)>;

    CityMap() = default;
    // The collision list points into the city's own entries, so a copy
    // builds its own list rather than pointing into the original.
    CityMap(const CityMap& other) : SceneObject(other) { *this = other; }
    CityMap& operator=(const CityMap& other);

    // Fills the city from the library file, then the placement file, then
    // the optional solid-entry file (map/map_files.h names them).
    void loadMap(Device* dev);

    // Each reads one file. A file that cannot be opened or read is shown in a
    // message box naming it; the city it would have filled stays empty. 0 when
    // the file was read, kFail when not. Malformed lines are skipped; they go
    // to `problems` when a list is given.
    std::int32_t readLibraryFile(const char* path, Device* dev, MapProblems* problems = nullptr,
                                 const MeshLoader& loader = {});
    std::int32_t readPlacementFile(const char* path, MapProblems* problems = nullptr);
    // The solid-entry file names placed entries that collide besides the
    // five that always do. A city without one keeps to those five: a missing
    // file is no problem and shows nothing. kFail only when it exists and
    // cannot be read.
    std::int32_t readSolidFile(const char* path, MapProblems* problems = nullptr);
    // The parked cars' file (map/parked_cars.h) is optional in the same way:
    // without it the town has none.
    std::int32_t readParkedCarFile(const char* path, MapProblems* problems = nullptr);

    // The same readers on text from anywhere (no message box: the caller has
    // the text already). `fileName` only names the problems.
    void readLibrary(MapTextSource& in, const char* fileName, Device* dev,
                     MapProblems* problems = nullptr, const MeshLoader& loader = {});
    void readPlacements(MapTextSource& in, const char* fileName, MapProblems* problems = nullptr);
    void readSolids(MapTextSource& in, const char* fileName, MapProblems* problems = nullptr);
    void readParkedCars(MapTextSource& in, const char* fileName, MapProblems* problems = nullptr);

    // The picture of drawing `drawnBefore` (the car and the walker), then
    // placed entries 0 to placedCount - 1 that hold a model, then
    // `drawnWithTown` (the world's further cars, as if the file went on with
    // them). Only entries the camera (its view and projection) can see are
    // drawn, nearest first where that leaves the picture the same. A ground
    // holding the camera at the head of the file, then `drawnBefore`, are
    // drawn after the rest, under it (RenderSetting::DrawUnder), so that
    // what stands on the ground hides its pixels before they are shaded.
    static constexpr int kMaxDrawnWithTown = kMaxParkedCars;
    void draw(const Matrix& view, const Matrix& projection,
              std::span<SceneObject* const> drawnBefore = {},
              std::span<SceneObject* const> drawnWithTown = {});
    // Every entry that holds a model, in file order, whatever the camera sees.
    void draw();
    // Off: every entry in file order, each frame, as the picture's reference.
    void setViewOrdering(bool on) { viewOrdering = on; }
    // Entries the last draw() sent to the device.
    int getDrawnCount() const { return drawnCount; }
    // Pushes the mover out of the city's solid objects; true when the last
    // of them touched it.
    bool collideWithCity(SceneObject& mover);
    // True when a footprint put there (position, yaw, length and width)
    // overlaps no solid entry's footprint: a place the car can be set down.
    bool footprintClearOfSolids(const CollisionBody& footprint) const {
        return solids.footprintClear(footprint);
    }
    // The solid entries, for bodies the city pass does not move (the
    // world's further cars).
    const SolidBodies& solidBodies() const { return solids; }

    std::int32_t getLibraryCount() const { return libraryCount; }
    std::int32_t getPlacedCount() const { return placedCount; }

    // Library entry i holds slot i + 1.
    const SceneObject& getLibraryEntry(int i) const { return library[i]; }
    bool isLibraryFilled(int i) const { return libraryInfo[i].filled; }
    const char* getLibraryMeshPath(int i) const { return libraryInfo[i].meshPath; }
    int getLibraryLine(int i) const { return libraryInfo[i].line; }

    const SceneObject& getPlacedEntry(int k) const { return placed[k]; }
    SceneObject& getPlacedEntry(int k) { return placed[k]; }
    bool isPlacedFilled(int k) const { return placedInfo[k].filled; }
    // Filled from a library slot that holds a model: such an entry is drawn
    // (while inside the count) and can be collided with. A copy of an empty
    // slot has no device and no sizes, so it is neither.
    bool isPlacedActive(int k) const { return placedInfo[k].active; }
    int getPlacedSlot(int k) const { return placedInfo[k].slot; }
    int getPlacedLine(int k) const { return placedInfo[k].line; }

    // Whether a solid-entry file was read, and the line that first named
    // entry k in it (0 when none did).
    bool hasSolidFile() const { return solidFileRead; }
    int getSolidLine(int k) const { return solidLine[k]; }
    // The collision list, in test order: the five fixed entries first, then
    // the named ones that hold a model, by index. A fixed entry that holds
    // no model keeps its place but never collides.
    int getSolidCount() const { return solidCount; }
    int getSolidEntry(int rank) const { return solidOrder[rank]; }
    bool isPlacedSolid(int k) const { return placedInfo[k].active && solidListed[k]; }

    // The cars the parked cars' file puts in the town, in file order; the
    // world makes them from the player's car when it is filled.
    bool hasParkedCarFile() const { return parkedCarFileRead; }
    int getParkedCarCount() const { return parkedCarCount; }
    const ParkedCarRecord& getParkedCar(int i) const { return parkedCars[i]; }

  protected:
    struct LibraryInfo {
        bool filled = false;
        int line = 0;
        char meshPath[256] = {};
    };
    struct PlacedInfo {
        bool filled = false;
        bool active = false;
        int slot = 0;
        int line = 0;
    };

    // Entries from kPlacedEntries on stand for drawnWithTown's objects.
    int orderForView(const ViewFrustum& view, std::span<SceneObject* const> drawnWithTown,
                     int* order, int& under) const;

    void clearLibrary();
    void clearPlacements();
    void clearSolids();
    void rebuildSolidList();
    MapTextSummary fillLibrary(MapTextSource& in, const char* fileName, Device* dev,
                               MapProblems* problems, const MeshLoader& loader);
    MapTextSummary fillPlacements(MapTextSource& in, const char* fileName, MapProblems* problems);
    MapTextSummary fillSolids(MapTextSource& in, const char* fileName, MapProblems* problems);
    MapTextSummary fillParkedCars(MapTextSource& in, const char* fileName, MapProblems* problems);
    void clearParkedCars();

    std::int32_t libraryCount = 0;
    std::int32_t placedCount = 0;
    SceneObject library[kLibrarySlots];
    SceneObject placed[kPlacedEntries];
    LibraryInfo libraryInfo[kLibrarySlots];
    PlacedInfo placedInfo[kPlacedEntries];

    bool solidFileRead = false;
    int solidLine[kPlacedEntries] = {};
    bool solidListed[kPlacedEntries] = {};
    int solidOrder[kPlacedEntries] = {};
    int solidCount = 0;
    SolidBodies solids;
    bool parkedCarFileRead = false;
    int parkedCarCount = 0;
    ParkedCarRecord parkedCars[kMaxParkedCars];
    bool viewOrdering = true;
    int drawnCount = 0;
};
