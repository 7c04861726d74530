#include "trial/city_fingerprint.h"

#include <cstring>
#include <string>

#include "gfx/files/stored_file_name.h"
#include "map/map_records.h"
#include "map/map_files.h"
#include "map/parked_cars.h"
#include "map/start_places.h"
#include "trial/route.h"
#include "gfx/files/small_file.h"
#include "map/map_file.h"

namespace {

// 64-bit FNV-1a: small, stable on every platform, and plenty to tell one
// city from another (it guards against change, not against forgery).
class Hash {
  public:
    void bytes(const void* data, std::size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            value_ ^= p[i];
            value_ *= 0x100000001b3ULL;
        }
    }
    void text(std::string_view s) {
        number(s.size());
        bytes(s.data(), s.size());
    }
    void number(std::uint64_t n) {
        unsigned char b[8];
        for (int i = 0; i < 8; ++i) b[i] = static_cast<unsigned char>(n >> (8 * i));
        bytes(b, sizeof b);
    }
    void real(float f) {
        std::uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        number(bits);
    }
    std::uint64_t value() const { return value_; }

  private:
    std::uint64_t value_ = 0xcbf29ce484222325ULL;
};

// A file that is missing hashes differently from an empty one.
void hashFile(Hash& hash, const std::string& path) {
    hash.text(path);
    const SmallFileRead read = readSmallFile(resolveStoredFileName(path), kMaxMapFileBytes);
    if (read.ok()) {
        hash.number(1);
        hash.text(read.bytes);
    } else {
        hash.number(0);
    }
}

void hashStart(Hash& hash, const StartPlace& place) {
    hash.real(place.footprintLength);
    hash.real(place.footprintWidth);
    hash.real(place.boundingRadius);
}

}  // namespace

std::uint64_t cityFingerprint(std::string_view routeName) {
    Hash hash;
    for (const char* file : {kLibraryFile, kPlacementFile, kSolidFile, kParkedCarFile})
        hashFile(hash, file);
    hashFile(hash, routeFilePath(routeName));
    // The sizes as the collision code gets them: the library's records, as
    // the city's reader reads them.
    const SmallFileRead library = readSmallFile(resolveStoredFileName(kLibraryFile), kMaxMapFileBytes);
    if (library.ok()) {
        BufferTextSource source(library.bytes);
        readLibraryText(source, kLibraryFile, nullptr, [&](const LibraryRecord& r) {
            hash.number(static_cast<std::uint64_t>(r.slot));
            hash.real(r.boundingRadius);
            hash.real(r.footprintLength);
            hash.real(r.footprintWidth);
        });
    }
    hashStart(hash, kCarStart);
    hashStart(hash, kWalkerStart);
    return hash.value();
}
