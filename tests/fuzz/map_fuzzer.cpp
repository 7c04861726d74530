// libFuzzer harness for the map file readers, with meshes stubbed: any bytes
// must read without a crash or an access outside the city's arrays, and what
// was kept must be safe to draw and to collide with. The input is a library
// text, a zero byte, a placement text, then (when there is a second zero
// byte) a solid-entry text.
//
// Each input is read twice: as the game reads it (from a FILE, no problem
// list) and as the tools do (from memory, listing problems). Both must keep
// the same city.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "map/city_map.h"

namespace {

void require(bool condition) {
    if (!condition) std::abort();
}

std::int32_t stubMesh(SceneObject&, Device*, const char* path) {
    require(path[0] != '\0');
    return 0;
}

// Reads `text` through the game's FILE-based source; an empty text is an
// empty file.
void readLibraryAsGame(CityMap& city, std::string_view text) {
    std::FILE* file =
        text.empty() ? std::tmpfile() : fmemopen(const_cast<char*>(text.data()), text.size(), "r");
    require(file != nullptr);
    FileTextSource source(file);
    city.readLibrary(source, "maps/city.ldo", nullptr, nullptr, stubMesh);
    std::fclose(file);
}

void readPlacementsAsGame(CityMap& city, std::string_view text) {
    std::FILE* file =
        text.empty() ? std::tmpfile() : fmemopen(const_cast<char*>(text.data()), text.size(), "r");
    require(file != nullptr);
    FileTextSource source(file);
    city.readPlacements(source, "maps/city.map", nullptr);
    std::fclose(file);
}

void readSolidsAsGame(CityMap& city, std::string_view text) {
    std::FILE* file =
        text.empty() ? std::tmpfile() : fmemopen(const_cast<char*>(text.data()), text.size(), "r");
    require(file != nullptr);
    FileTextSource source(file);
    city.readSolids(source, "maps/city.solid", nullptr);
    std::fclose(file);
}

void checkConsistent(const CityMap& city) {
    for (int k = 0; k < kPlacedEntries; ++k) {
        if (!city.isPlacedFilled(k)) {
            require(!city.isPlacedActive(k));
            continue;
        }
        const int slot = city.getPlacedSlot(k);
        require(slot >= 1 && slot <= kLibrarySlots);
        require(city.isPlacedActive(k) == city.isLibraryFilled(slot - 1));
    }
    // The five fixed entries lead the collision list; every other listed
    // entry holds a model and is listed once, by increasing index.
    require(city.getSolidCount() >= 5 && city.getSolidCount() <= kPlacedEntries);
    for (int rank = 5; rank < city.getSolidCount(); ++rank) {
        const int k = city.getSolidEntry(rank);
        require(city.isPlacedActive(k) && city.isPlacedSolid(k));
        require(rank == 5 || city.getSolidEntry(rank - 1) < k);
    }
}

void requireSameCity(const CityMap& a, const CityMap& b) {
    require(a.getLibraryCount() == b.getLibraryCount());
    require(a.getPlacedCount() == b.getPlacedCount());
    for (int i = 0; i < kLibrarySlots; ++i) {
        require(a.isLibraryFilled(i) == b.isLibraryFilled(i));
        require(a.getLibraryLine(i) == b.getLibraryLine(i));
    }
    for (int k = 0; k < kPlacedEntries; ++k) {
        require(a.isPlacedFilled(k) == b.isPlacedFilled(k));
        require(a.getPlacedSlot(k) == b.getPlacedSlot(k));
        require(a.getPlacedLine(k) == b.getPlacedLine(k));
        require(a.getSolidLine(k) == b.getSolidLine(k));
    }
    require(a.getSolidCount() == b.getSolidCount());
}

// The car and the walker where they start, driven through the whole list.
void collideAtTheStart(CityMap& city) {
    SceneObject car;
    car.setPosition(Vector3(0, 2, 2));
    car.setBoundingRadius(6.5f);
    car.setFootprintLength(11.4f);
    car.setFootprintWidth(4.8f);
    car.setSpeed(20);
    city.collideWithCity(car);
    city.footprintClearOfSolids(car);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view all(reinterpret_cast<const char*>(data), size);
    const std::size_t split = all.find('\0');
    const std::string_view library = all.substr(0, split);
    const std::string_view rest =
        split == std::string_view::npos ? std::string_view() : all.substr(split + 1);
    const std::size_t second = rest.find('\0');
    const std::string_view placements = rest.substr(0, second);
    const std::string_view solids =
        second == std::string_view::npos ? std::string_view() : rest.substr(second + 1);

    // The city is large; it lives across runs, as the game's does across loads.
    static auto game = std::make_unique<CityMap>();
    static auto tool = std::make_unique<CityMap>();

    readLibraryAsGame(*game, library);
    readPlacementsAsGame(*game, placements);
    readSolidsAsGame(*game, solids);

    MapProblems problems;
    BufferTextSource libraryText(library);
    tool->readLibrary(libraryText, "maps/city.ldo", nullptr, &problems, stubMesh);
    BufferTextSource placementText(placements);
    tool->readPlacements(placementText, "maps/city.map", &problems);
    BufferTextSource solidText(solids);
    tool->readSolids(solidText, "maps/city.solid", &problems);

    checkConsistent(*game);
    requireSameCity(*game, *tool);
    for (const MapProblem& p : problems) require(p.line >= 0 && !p.message.empty());
    game->draw();
    collideAtTheStart(*game);
    return 0;
}
