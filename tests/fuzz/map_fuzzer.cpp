// libFuzzer harness for the map file readers, with meshes stubbed: any bytes
// must read without a crash or an access outside the city's arrays, and what
// was kept must be safe to draw and to collide with. The input is a library
// text, a zero byte, then a placement text.

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "map/city_map.h"

namespace {

void require(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view all(reinterpret_cast<const char*>(data), size);
    const std::size_t split = all.find('\0');
    const std::string_view library = all.substr(0, split);
    const std::string_view placements =
        split == std::string_view::npos ? std::string_view() : all.substr(split + 1);

    static auto city = std::make_unique<CityMap>();
    MapProblems problems;
    BufferTextSource libraryText(library);
    city->readLibrary(libraryText, "maps/city.ldo", nullptr, &problems,
                      [](SceneObject&, Device*, const char* path) {
                          require(path[0] != '\0');
                          return 0;
                      });
    BufferTextSource placementText(placements);
    city->readPlacements(placementText, "maps/city.map", &problems);

    for (int k = 0; k < kPlacedEntries; ++k) {
        if (!city->isPlacedFilled(k)) {
            require(!city->isPlacedActive(k));
            continue;
        }
        const int slot = city->getPlacedSlot(k);
        require(slot >= 1 && slot <= kLibrarySlots);
        require(city->isPlacedActive(k) == city->isLibraryFilled(slot - 1));
    }
    for (const MapProblem& p : problems) require(p.line >= 0 && !p.message.empty());
    city->draw();
    return 0;
}
