// Every file the game reads, damaged one at a time: the game tells the player
// with its usual boxes, runs its frames and ends normally. Each case runs in a
// child process so that a crash or a hang shows as that case's failure.
#include <gtest/gtest.h>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/globals.h"
#include "tests/app/test_support.h"

namespace fs = std::filesystem;

namespace {

constexpr int kFrames = 30;
constexpr int kTimeoutSeconds = 60;

const std::string kNoObject = "Impossible de trouver l'Objet";
const std::string kNoTexture = "Impossible de trouver le fichier de texture.";
const std::string kNoLibrary = "Impossible d'ouvrir le fichier maps/city.ldo";
const std::string kNoPlacements = "Impossible d'ouvrir le fichier maps/city.map";
const std::string kNoSolids = "Impossible d'ouvrir le fichier maps/city.solid";
const std::string kNoParkedCars = "Impossible d'ouvrir le fichier maps/city.cars";

enum class Damage {
    Missing,
    Empty,
    Truncated,      // the first half of the file
    Garbage,        // bytes that are no known format
    Unreadable,     // no read permission
    FolderInPlace,  // a folder where the file should be
    FileInPlace,    // a plain file where the folder should be
    AllLinesMalformed,
    BmpHeaderOnly,
    TgaHeaderOnly,
    JpegWithoutEnd,
    PngSignatureOnly,
    DdsHeaderOnly,
};

struct FaultRow {
    std::string name;
    std::string file;  // relative to the data folder; empty: the folder itself
    Damage damage;
    std::map<std::string, int> boxes;  // text -> how many times; caption is "Erreur"
};

// Test logs name the row, not its bytes.
void PrintTo(const FaultRow& row, std::ostream* os) {
    *os << row.name;
}

std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeAll(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

// How many materials of the game's meshes name this texture: one box each.
int textureUses(const std::string& texture) {
    int uses = 0;
    const std::string quoted = "\"" + texture + "\"";
    for (const auto& e : fs::recursive_directory_iterator(fs::path(VELBRISK_DATA_DIR) / "objets")) {
        if (e.path().extension() != ".x") continue;
        const std::string text = readAll(e.path());
        for (auto at = text.find(quoted); at != std::string::npos; at = text.find(quoted, at + 1)) {
            ++uses;
        }
    }
    return uses;
}

std::string garbage() {
    std::string bytes = "JUNK";
    std::uint32_t state = 12345;
    for (int i = 0; i < 4092; ++i) {
        state = state * 1664525u + 1013904223u;
        bytes.push_back(static_cast<char>(state >> 24));
    }
    return bytes;
}

std::string bytes(std::initializer_list<int> values, std::size_t size) {
    std::string s(size, '\0');
    std::size_t i = 0;
    for (int v : values) s[i++] = static_cast<char>(v);
    return s;
}

std::string damagedContent(Damage damage, const std::string& original) {
    switch (damage) {
        case Damage::Empty:
            return "";
        case Damage::Truncated:
            return original.substr(0, original.size() / 2);
        case Damage::Garbage:
            return garbage();
        case Damage::AllLinesMalformed:
            return "lots\nno commas at all\n,,,,,\nslot,objets/city/brick.x,radius,\n"
                   "2 objets/city/brick.x 17 24 20\n\n-5,\n999,1,2,3,4,\n";
        case Damage::BmpHeaderOnly:  // 256x256, 24 bits, no pixels
            return bytes({'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,  40,
                          0,   0,   0, 0, 1, 0, 0, 0, 1, 0, 0,  1, 0, 24, 0},
                         54);
        case Damage::TgaHeaderOnly:  // 256x256 true colour, no pixels
            return bytes({0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 24, 0}, 18);
        case Damage::JpegWithoutEnd:
            return bytes({0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F', 0}, 64);
        case Damage::PngSignatureOnly:
            return bytes({0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}, 8);
        case Damage::DdsHeaderOnly:
            return bytes({'D', 'D', 'S', ' ', 124}, 128);
        default:
            return original;
    }
}

// A child's report of its run: one line per field, boxes last.
struct Outcome {
    bool finished = false;  // false: killed after the time limit
    int signal = 0;         // non-zero: the run crashed
    int childStatus = -1;
    int exitCode = -1;
    int framesRun = -1;
    std::vector<ScriptedPlatform::Box> boxes;
    std::vector<std::string> said;  // the reasons the game noted for its models
    long peakKilobytes = 0;         // the child's largest resident size
};

// What the game noted of each model it could not read, mesh or texture:
// "reason" lines of the report, after the boxes.
std::vector<std::string> g_loadProblems;

void noteLoadProblems(const SceneObject& object) {
    for (const auto& p : object.getLoadProblems()) g_loadProblems.push_back(p.reason);
}

void noteEveryLoadProblem() {
    g_loadProblems.clear();
    noteLoadProblems(g_car);
    noteLoadProblems(g_walker);
    noteLoadProblems(g_skyDome);
    for (int slot = 0; slot < kLibrarySlots; ++slot) noteLoadProblems(g_cityMap.getLibraryEntry(slot));
}

void writeReport(int fd, const ScriptedRunResult& r) {
    std::ostringstream out;
    out << r.exitCode << '\n' << r.framesRun << '\n';
    for (const auto& b : r.boxes) out << b.text << '\t' << b.caption << '\n';
    for (const auto& reason : g_loadProblems) out << "said\t" << reason << '\n';
    const std::string s = out.str();
    for (std::size_t done = 0; done < s.size();) {
        const ssize_t n = ::write(fd, s.data() + done, s.size() - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
}

Outcome parseReport(const std::string& text) {
    Outcome o;
    std::istringstream in(text);
    std::string line;
    if (std::getline(in, line)) o.exitCode = std::atoi(line.c_str());
    if (std::getline(in, line)) o.framesRun = std::atoi(line.c_str());
    while (std::getline(in, line)) {
        const auto tab = line.find('\t');
        if (line.rfind("said\t", 0) == 0) {
            o.said.push_back(line.substr(5));
            continue;
        }
        o.boxes.push_back(
            {false, line.substr(0, tab), tab == std::string::npos ? "" : line.substr(tab + 1)});
    }
    return o;
}

constexpr int kChildCannotEnter = 3;
constexpr int kChildCannotDropRoot = 4;

// Permissions stop everyone but root, and CI runs as root: a child that is
// root becomes `nobody` before the game starts, so an unreadable file is
// unreadable to it too. False when that fails; root must not stay.
bool dropRoot() {
    if (::geteuid() != 0) return true;
    const passwd* nobody = ::getpwnam("nobody");
    if (!nobody) return false;
    if (::setgroups(0, nullptr) != 0 || ::setgid(nobody->pw_gid) != 0 ||
        ::setuid(nobody->pw_uid) != 0)
        return false;
    return ::setuid(0) != 0;  // must be for good
}

// So that `nobody` can read the copy it runs in: folders open to all, files
// readable by all (whatever the umask or the checkout gave them).
void openToEveryone(const fs::path& root) {
    const auto all = fs::perms::others_read | fs::perms::group_read;
    fs::permissions(root, all | fs::perms::others_exec | fs::perms::group_exec,
                    fs::perm_options::add);
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        const bool folder = e.is_directory();
        fs::permissions(e.path(),
                        folder ? all | fs::perms::others_exec | fs::perms::group_exec : all,
                        fs::perm_options::add);
    }
}

// Runs the game in `dir` in a child process; `lockFolder` takes every
// permission from the folder once the child stands in it, `unprivileged`
// runs the child as `nobody` when the test runs as root.
Outcome runIsolated(const fs::path& dir, bool lockFolder, bool unprivileged,
                    int timeoutSeconds = kTimeoutSeconds) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return {};
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipeFds[0]);
        if (::chdir(dir.c_str()) != 0) ::_exit(kChildCannotEnter);
        if (lockFolder) ::chmod(".", 0);
        if (unprivileged && !dropRoot()) ::_exit(kChildCannotDropRoot);
        ScriptedRunOptions options;
        options.frames = kFrames;
        options.afterStartUp = [](ScriptedPlatform&) { noteEveryLoadProblem(); };
        writeReport(pipeFds[1], runScripted(options));
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    std::string text;
    bool timedOut = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd p{pipeFds[0], POLLIN, 0};
        if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) <= 0) {
            timedOut = true;
            break;
        }
        char buf[4096];
        const ssize_t n = ::read(pipeFds[0], buf, sizeof buf);
        if (n <= 0) break;
        text.append(buf, static_cast<std::size_t>(n));
    }
    ::close(pipeFds[0]);
    if (timedOut) ::kill(pid, SIGKILL);
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    Outcome o = parseReport(text);
    o.peakKilobytes = usage.ru_maxrss;
    o.finished = !timedOut;
    o.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    o.childStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return o;
}

std::vector<FaultRow> faultRows() {
    std::vector<FaultRow> rows;
    const std::vector<Damage> fileDamages = {Damage::Missing,    Damage::Empty,
                                             Damage::Truncated,  Damage::Garbage,
                                             Damage::Unreadable, Damage::FolderInPlace};
    const char* damageNames[] = {"Missing", "Empty",      "Truncated",
                                 "Garbage", "Unreadable", "FolderInPlace"};

    const std::vector<std::pair<std::string, std::string>> meshes = {
        {"Car", "objets/cars/mycar.x"},
        {"Walker", "objets/personnages/myman.x"},
        {"SkyDome", "objets/skybox/skydome.x"},
        {"CityBlock", "objets/city/brick.x"},
    };
    for (const auto& [name, file] : meshes) {
        for (std::size_t d = 0; d < fileDamages.size(); ++d) {
            rows.push_back(
                {name + "Mesh" + damageNames[d], file, fileDamages[d], {{kNoObject, 1}}});
        }
    }

    const std::vector<std::pair<std::string, std::string>> textures = {
        {"CarBody", "objets/cars/carbody.png"},
        {"CarPlate", "objets/cars/carplate.png"},
        {"WalkerFace", "objets/personnages/manface.png"},
        {"Sky", "objets/skybox/sky.png"},
        {"Brick", "objets/city/brick.png"},
        {"Road", "objets/city/road.png"},
    };
    for (const auto& [name, file] : textures) {
        const std::map<std::string, int> boxes = {{kNoTexture, textureUses(file)}};
        for (std::size_t d = 0; d < fileDamages.size(); ++d) {
            rows.push_back({name + "Texture" + damageNames[d], file, fileDamages[d], boxes});
        }
    }
    // Short files that start like each picture format the game can read.
    const std::vector<std::pair<std::string, Damage>> headers = {
        {"Bmp", Damage::BmpHeaderOnly},   {"Tga", Damage::TgaHeaderOnly},
        {"Jpeg", Damage::JpegWithoutEnd}, {"Png", Damage::PngSignatureOnly},
        {"Dds", Damage::DdsHeaderOnly},
    };
    for (const auto& [name, damage] : headers) {
        rows.push_back({"CarBodyTextureShort" + name,
                        "objets/cars/carbody.png",
                        damage,
                        {{kNoTexture, textureUses("objets/cars/carbody.png")}}});
    }

    rows.push_back({"LibraryMissing", "maps/city.ldo", Damage::Missing, {{kNoLibrary, 1}}});
    rows.push_back({"LibraryUnreadable", "maps/city.ldo", Damage::Unreadable, {{kNoLibrary, 1}}});
    rows.push_back(
        {"LibraryFolderInPlace", "maps/city.ldo", Damage::FolderInPlace, {{kNoLibrary, 1}}});
    rows.push_back({"LibraryEmpty", "maps/city.ldo", Damage::Empty, {}});
    rows.push_back({"LibraryTruncated", "maps/city.ldo", Damage::Truncated, {}});
    rows.push_back({"LibraryGarbage", "maps/city.ldo", Damage::Garbage, {}});
    rows.push_back({"LibraryAllLinesMalformed", "maps/city.ldo", Damage::AllLinesMalformed, {}});
    rows.push_back({"PlacementsMissing", "maps/city.map", Damage::Missing, {{kNoPlacements, 1}}});
    rows.push_back(
        {"PlacementsUnreadable", "maps/city.map", Damage::Unreadable, {{kNoPlacements, 1}}});
    rows.push_back(
        {"PlacementsFolderInPlace", "maps/city.map", Damage::FolderInPlace, {{kNoPlacements, 1}}});
    rows.push_back({"PlacementsEmpty", "maps/city.map", Damage::Empty, {}});
    rows.push_back({"PlacementsTruncated", "maps/city.map", Damage::Truncated, {}});
    rows.push_back({"PlacementsGarbage", "maps/city.map", Damage::Garbage, {}});
    rows.push_back({"PlacementsAllLinesMalformed", "maps/city.map", Damage::AllLinesMalformed, {}});
    // The parked cars' file may be missing; one that is there and cannot be
    // read is said, and a damaged one only loses its bad lines.
    rows.push_back({"ParkedCarsMissing", "maps/city.cars", Damage::Missing, {}});
    rows.push_back(
        {"ParkedCarsUnreadable", "maps/city.cars", Damage::Unreadable, {{kNoParkedCars, 1}}});
    rows.push_back({"ParkedCarsFolderInPlace", "maps/city.cars", Damage::FolderInPlace,
                    {{kNoParkedCars, 1}}});
    rows.push_back({"ParkedCarsGarbage", "maps/city.cars", Damage::Garbage, {}});
    rows.push_back({"ParkedCarsTruncated", "maps/city.cars", Damage::Truncated, {}});

    const std::map<std::string, int> nothingFound = {
        {kNoObject, 3}, {kNoLibrary, 1}, {kNoPlacements, 1}};
    rows.push_back({"DataFolderMissing", "", Damage::Missing, nothingFound});
    // The solid-entry file may be missing, but one that cannot be looked at is said.
    std::map<std::string, int> nothingReadable = nothingFound;
    nothingReadable[kNoSolids] = 1;
    nothingReadable[kNoParkedCars] = 1;
    rows.push_back({"DataFolderUnreadable", "", Damage::Unreadable, nothingReadable});
    rows.push_back(
        {"MapsFolderMissing", "maps", Damage::Missing, {{kNoLibrary, 1}, {kNoPlacements, 1}}});
    // One box for each model: the car, the walker, the sky and the town's 11.
    rows.push_back({"ObjectsFolderIsAFile", "objets", Damage::FileInPlace, {{kNoObject, 14}}});
    return rows;
}

class FaultTable : public ::testing::TestWithParam<FaultRow> {};

TEST_P(FaultTable, GameReportsTheFaultAndRunsOn) {
    const FaultRow& row = GetParam();
    DataFolderWithout data({});
    const fs::path target = data.path() / row.file;
    bool lockFolder = false;
    bool unprivileged = false;

    if (row.file.empty() && row.damage == Damage::Missing) {
        fs::remove_all(data.path());
        fs::create_directories(data.path());
    } else if (row.damage == Damage::Missing) {
        fs::remove_all(target);
    } else if (row.damage == Damage::FolderInPlace || row.damage == Damage::FileInPlace) {
        fs::remove_all(target);
        if (row.damage == Damage::FolderInPlace) {
            fs::create_directories(target / "inside");
        } else {
            writeAll(target, "not a folder\n");
        }
    } else if (row.damage == Damage::Unreadable) {
        const bool folder = row.file.empty();
        unprivileged = true;
        if (::geteuid() == 0) {
            openToEveryone(data.path());
        } else {
            // Some users read past permissions without being root (capabilities).
            ::chmod(target.c_str(), 0);
            const bool stillReadable = ::access(target.c_str(), folder ? X_OK : R_OK) == 0;
            ::chmod(target.c_str(), folder ? 0755 : 0644);
            if (stillReadable) GTEST_SKIP() << "permissions do not stop this user from reading";
        }
        if (folder) {
            lockFolder = true;
        } else {
            ::chmod(target.c_str(), 0);
        }
    } else {
        writeAll(target, damagedContent(row.damage, readAll(target)));
    }

    const Outcome o = runIsolated(data.path(), lockFolder, unprivileged);
    ::chmod(data.path().c_str(), 0755);  // so that the copy can be removed

    ASSERT_TRUE(o.finished) << "the run did not end within " << kTimeoutSeconds << " s";
    ASSERT_EQ(o.signal, 0) << "the run crashed";
    ASSERT_NE(o.childStatus, kChildCannotEnter) << "the child could not enter " << data.path();
    ASSERT_NE(o.childStatus, kChildCannotDropRoot) << "the child could not become nobody";
    ASSERT_EQ(o.childStatus, 0);
    EXPECT_EQ(o.exitCode, 0);
    EXPECT_EQ(o.framesRun, kFrames);
    std::map<std::string, int> seen;
    for (const auto& b : o.boxes) {
        EXPECT_EQ(b.caption, "Erreur") << b.text;
        ++seen[b.text];
    }
    EXPECT_EQ(seen, row.boxes);
}

INSTANTIATE_TEST_SUITE_P(EveryFileTheGameReads, FaultTable, ::testing::ValuesIn(faultRows()),
                         [](const auto& info) { return info.param.name; });

// Something that is no file at all, or a file far larger than its format
// can hold, in the place of each file the game reads: a pipe nobody writes
// to, an endless device, a folder, a sparse gigabyte. The game must not wait
// on it, read it or fill memory with it: each run ends within a few seconds,
// stays small, and says which file it could not use.
enum class Hostile { Pipe, EndlessDevice, Folder, SparseGigabyte };

struct HostileRow {
    std::string name;
    std::string file;  // relative to the data folder
    Hostile kind;
};

void PrintTo(const HostileRow& row, std::ostream* os) {
    *os << row.name;
}

constexpr int kHostileSeconds = 10;
// AddressSanitizer's shadow memory and quarantine add about a quarter to the
// game's own peak; a file read whole would still be far above either bound.
#if defined(__SANITIZE_ADDRESS__)
constexpr long kHostilePeakKilobytes = 400 * 1024;
#else
constexpr long kHostilePeakKilobytes = 200 * 1024;
#endif

const char* expectedReason(Hostile kind) {
    switch (kind) {
        case Hostile::Pipe:
            return "not a file but a pipe";
        case Hostile::EndlessDevice:
            return "not a file but a device";
        case Hostile::Folder:
            return "not a file but a folder";
        case Hostile::SparseGigabyte:
            return "larger than such a file can be (1024 MB";
    }
    return "";
}

void putInPlace(const fs::path& target, Hostile kind) {
    fs::remove_all(target);
    switch (kind) {
        case Hostile::Pipe:
            ASSERT_EQ(::mkfifo(target.c_str(), 0644), 0);
            break;
        case Hostile::EndlessDevice:
            fs::create_symlink("/dev/zero", target);
            break;
        case Hostile::Folder:
            fs::create_directories(target / "inside");
            break;
        case Hostile::SparseGigabyte:
            writeAll(target, "1\n");
            fs::resize_file(target, 1ull << 30);
            break;
    }
}

std::vector<HostileRow> hostileRows() {
    const std::pair<const char*, const char*> places[] = {
        {"Library", "maps/city.ldo"},          {"Placements", "maps/city.map"},
        {"Solids", "maps/city.solid"},         {"CarMesh", "objets/cars/mycar.x"},
        {"CityMesh", "objets/city/brick.x"},   {"SkyMesh", "objets/skybox/skydome.x"},
        {"CarTexture", "objets/cars/carbody.png"}, {"CityTexture", "objets/city/brick.png"},
    };
    const std::pair<const char*, Hostile> kinds[] = {
        {"Pipe", Hostile::Pipe},
        {"DevZero", Hostile::EndlessDevice},
        {"Folder", Hostile::Folder},
        {"SparseGigabyte", Hostile::SparseGigabyte},
    };
    std::vector<HostileRow> rows;
    for (const auto& [place, file] : places)
        for (const auto& [kindName, kind] : kinds) rows.push_back({std::string(place) + kindName, file, kind});
    return rows;
}

class HostileFileTable : public ::testing::TestWithParam<HostileRow> {};

TEST_P(HostileFileTable, GameEndsQuicklyStaysSmallAndNamesTheFile) {
    const HostileRow& row = GetParam();
    DataFolderWithout data({});
    putInPlace(data.path() / row.file, row.kind);

    const auto start = std::chrono::steady_clock::now();
    const Outcome o = runIsolated(data.path(), false, false, kHostileSeconds);
    const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start);

    ASSERT_TRUE(o.finished) << "the run did not end within " << kHostileSeconds << " s";
    ASSERT_EQ(o.signal, 0) << "the run crashed";
    EXPECT_EQ(o.framesRun, kFrames);
    EXPECT_LT(seconds.count(), kHostileSeconds);
    EXPECT_LT(o.peakKilobytes, kHostilePeakKilobytes);
    // A map file is named by its box; a model's file by what the game noted.
    const bool mapFile = row.file.rfind("maps/", 0) == 0;
    bool named = false;
    for (const auto& b : o.boxes)
        named = named || (mapFile && b.text == "Impossible d'ouvrir le fichier " + row.file);
    for (const std::string& said : o.said) {
        if (said.find(row.file) != std::string::npos &&
            said.find(expectedReason(row.kind)) != std::string::npos)
            named = true;
    }
    std::string everything;
    for (const auto& b : o.boxes) everything += "box: " + b.text + "\n";
    for (const auto& s : o.said) everything += "said: " + s + "\n";
    EXPECT_TRUE(named) << everything;
}

INSTANTIATE_TEST_SUITE_P(InEachReadersPlace, HostileFileTable, ::testing::ValuesIn(hostileRows()),
                         [](const auto& info) { return info.param.name; });

// The controls file, read by the game's own start-up: `velbrisk --controls`
// says the file could not be read and why, names it on standard error and
// goes on with the defaults.
TEST(HostileControlsFile, SaidOnStandardErrorAndByTheControlsListing) {
    for (Hostile kind : {Hostile::Pipe, Hostile::EndlessDevice, Hostile::Folder,
                         Hostile::SparseGigabyte}) {
        SCOPED_TRACE(expectedReason(kind));
        TempFolder config;
        fs::create_directories(config.path() / "velbrisk");
        const fs::path file = config.path() / "velbrisk" / "controls";
        putInPlace(file, kind);
        const fs::path out = config.path() / "out.txt", err = config.path() / "err.txt";
        const std::string command = "timeout -s KILL " + std::to_string(kHostileSeconds) +
                                    " env XDG_CONFIG_HOME='" + config.path().string() + "' '" +
                                    VELBRISK_GAME_BINARY + "' --controls >'" + out.string() +
                                    "' 2>'" + err.string() + "'";
        const int status = std::system(command.c_str());
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "137 means it hung and was killed";
        const std::string said = readAll(err), listed = readAll(out);
        EXPECT_NE(said.find(file.string() + ":0: " + expectedReason(kind)), std::string::npos)
            << said;
        EXPECT_NE(listed.find(file.string() + " (unreadable, " + expectedReason(kind)),
                  std::string::npos)
            << listed;
        EXPECT_NE(listed.find("throttle_up = Up"), std::string::npos) << listed;
    }
}

// Without any display the game cannot open its window: it says why on
// standard error and ends with a failure status instead of waiting forever.
TEST(NoDisplay, GameEndsWithItsMessageAndAFailureStatus) {
    TempFolder out;
    const fs::path err = out.path() / "stderr.txt";
    const std::string command = "cd '" + std::string(VELBRISK_DATA_DIR) +
                                "' && timeout -s KILL 30 env -u DISPLAY -u SDL_VIDEODRIVER "
                                "-u WAYLAND_DISPLAY -u VELBRISK_BOXES_TO_STDERR '" +
                                VELBRISK_GAME_BINARY + "' >/dev/null 2>'" + err.string() + "'";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1) << "137 means it hung and was killed";
    EXPECT_NE(readAll(err).find("Impossible d'initialiser Direct3D"), std::string::npos)
        << readAll(err);
}

}  // namespace
