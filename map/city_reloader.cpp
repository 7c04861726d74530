#include "map/city_reloader.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <system_error>

#include "gfx/device.h"
#include "gfx/files/stored_file_name.h"
#include "map/checked_city_read.h"
#include "map/map_files.h"
#include "report/message_box.h"
#include "report/status_line.h"

namespace {

// Every mesh and texture a scene object holds, to tell which are still used.
void collectResources(const SceneObject& entry, std::vector<const Mesh*>& meshes,
                      std::vector<const Texture*>& textures) {
    if (entry.getMesh()) meshes.push_back(entry.getMesh());
    Texture* const* held = entry.getTextures();
    // The texture array may be null, and so may single places in it for materials without a
    // texture.
    for (std::uint32_t i = 0; held && i < entry.getMaterialCount(); ++i) {
        if (held[i]) textures.push_back(held[i]);
    }
}

template <typename T>
bool holds(const std::vector<const T*>& list, const T* item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

// The problems are already on the report: a box each would stop the game.
void noBox(bool, const char*, const char*) {}

}  // namespace

CityReloader::FileTime CityReloader::timeOf(const std::filesystem::path& path) {
    std::error_code error;
    FileTime t;
    // The error_code overload does not throw, so a missing file simply comes back as not existing.
    t.time = std::filesystem::last_write_time(path, error);
    t.exists = !error;
    return t;
}

CityReloader::WatchedFile CityReloader::watch(std::filesystem::path path) {
    const FileTime now = timeOf(path);
    return WatchedFile{std::move(path), now, now};
}

bool CityReloader::differs(const std::filesystem::path& path, const FileTime& then) {
    const FileTime now = timeOf(path);
    // Appearing or vanishing counts as a change, but a file missing both times does not, so a city
    // without the optional solid-entry file does not look changed at each poll.
    return now.exists != then.exists || (now.exists && now.time != then.time);
}

// Leaves `read` alone: after a failed reload, a model edited meanwhile still differs from its
// `read` time and is loaded at the next attempt.
void CityReloader::noteSeen() {
    for (WatchedFile& file : mapFiles_) file.seen = timeOf(file.path);
    for (auto& files : modelFiles_)
        for (WatchedFile& file : files) file.seen = timeOf(file.path);
}

void CityReloader::noteLoaded(const CityMap& city) {
    mapFiles_.clear();
    for (const char* name : {kLibraryFile, kPlacementFile, kSolidFile, kParkedCarFile})
        mapFiles_.push_back(watch(resolveStoredFileName(name)));
    for (int slot = 0; slot < kLibrarySlots; ++slot) {
        std::vector<WatchedFile>& files = modelFiles_[slot];
        files.clear();
        if (!city.isLibraryFilled(slot)) continue;
        for (const std::string& path : city.getLibraryEntry(slot).getSourceFiles())
            files.push_back(watch(path));
    }
}

// Updates nothing, so a change keeps being reported until reload() notes the new times.
bool CityReloader::filesChanged() const {
    for (const WatchedFile& file : mapFiles_)
        if (differs(file.path, file.seen)) return true;
    for (const auto& files : modelFiles_)
        for (const WatchedFile& file : files)
            if (differs(file.path, file.seen)) return true;
    return false;
}

// A model that loaded whole and whose files are as they were is the same
// model: reading it again would only cost time. One with problems is always
// read again, so that mending a texture shows.
bool CityReloader::keptAsIs(const CityMap& city, int slot) const {
    const SceneObject& entry = city.getLibraryEntry(slot);
    if (!entry.getMesh() || !entry.getLoadProblems().empty()) return false;
    const std::vector<WatchedFile>& files = modelFiles_[slot];
    // Without known source files there is nothing to compare, so the model is read again.
    if (files.empty()) return false;
    return std::none_of(files.begin(), files.end(),
                        [](const WatchedFile& file) { return differs(file.path, file.read); });
}

const CityReloadResult& CityReloader::reload(CityMap& city, Device* dev, std::FILE* report) {
    const MessageBoxSink boxes = messageBoxSink();
    setMessageBoxSink(noBox);
    ++result_.reloads;
    result_.modelsRead = 0;

    // Whatever the new city's models were made of, and what it freshly made.
    std::vector<const Mesh*> made;
    std::vector<const Texture*> madeTextures;
    CityMap::MeshLoader loader = [&](SceneObject& entry, Device* device, const char* path) {
        for (int slot = 0; slot < kLibrarySlots; ++slot) {
            if (!city.isLibraryFilled(slot) ||
                std::strcmp(city.getLibraryMeshPath(slot), path) != 0 || !keptAsIs(city, slot))
                continue;
            entry = city.getLibraryEntry(slot);
            return std::int32_t{kOk};
        }
        ++result_.modelsRead;
        const std::int32_t loaded = entry.load(device, path);
        collectResources(entry, made, madeTextures);
        return loaded;
    };
    // Some hundred kilobytes: built on the heap, beside the city in play.
    auto fresh = std::make_unique<CityMap>();
    bool everyFileRead = false;
    MapProblems problems = readCityChecked(*fresh, dev, loader, &everyFileRead,
                                           CityChecksWhen::EveryFileRead);
    setMessageBoxSink(boxes);

    // A file that could not be read leaves the city as it was, and what the
    // checks find in a city without that file is no news: only the files
    // themselves are reported then.
    result_.problemCount = 0;
    for (const MapProblem& p : problems) {
        if (!everyFileRead && p.line != 0) continue;
        std::fprintf(report, "%s:%d: %s\n", p.file.c_str(), p.line, p.message.c_str());
        ++result_.problemCount;
    }
    result_.replaced = everyFileRead;

    std::vector<const Mesh*> unused = std::move(made);
    std::vector<const Texture*> unusedTextures = std::move(madeTextures);
    if (everyFileRead) {
        for (int slot = 0; slot < kLibrarySlots; ++slot)
            collectResources(city.getLibraryEntry(slot), unused, unusedTextures);
        city = *fresh;
    }
    fresh.reset();
    // Whatever the city in place now uses stays; the rest goes.
    std::vector<const Mesh*> kept;
    std::vector<const Texture*> keptTextures;
    for (int slot = 0; slot < kLibrarySlots; ++slot)
        collectResources(city.getLibraryEntry(slot), kept, keptTextures);
    std::sort(unused.begin(), unused.end());
    unused.erase(std::unique(unused.begin(), unused.end()), unused.end());
    std::sort(unusedTextures.begin(), unusedTextures.end());
    unusedTextures.erase(std::unique(unusedTextures.begin(), unusedTextures.end()),
                         unusedTextures.end());
    if (dev) {
        for (const Mesh* mesh : unused)
            if (!holds(kept, mesh)) dev->destroyMesh(mesh);
        for (const Texture* texture : unusedTextures)
            if (!holds(keptTextures, texture)) dev->destroyTexture(texture);
    }

    if (everyFileRead) {
        noteLoaded(city);
        std::fprintf(report, "city reloaded: %d problem%s, %d model%s read again\n",
                     result_.problemCount, result_.problemCount == 1 ? "" : "s",
                     result_.modelsRead, result_.modelsRead == 1 ? "" : "s");
        char line[kStatusLineCapacity];
        std::snprintf(line, sizeof line, "city reloaded: %d problem%s", result_.problemCount,
                      result_.problemCount == 1 ? "" : "s");
        showStatusLine(line);
    } else {
        // Said once: watching waits for the files to change again.
        noteSeen();
        std::fprintf(report, "city not reloaded: the city stays as it was\n");
        showStatusLine("city not reloaded: a map file could not be read");
    }
    return result_;
}
