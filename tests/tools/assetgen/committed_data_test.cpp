/*
 * Runs the asset generator as a child process into an empty temporary folder and compares what it
 * leaves with the committed data folder: first the sets of file names, then the bytes of each
 * generated file. Both sides are listed by the same walk over the owned folders, so a file
 * elsewhere in the data folder is not compared.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

namespace fs = std::filesystem;

namespace {

std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The folders the generator owns inside data/.
const char* const kOwnedFolders[] = {"objets/cars", "objets/personnages", "objets/skybox",
                                     "objets/city", "maps", "sounds"};

std::set<std::string> filesUnder(const fs::path& root) {
    std::set<std::string> names;
    for (const char* folder : kOwnedFolders) {
        // The directory iterator would throw on a missing folder. Skipped, it shows up as missing
        // names in the comparison instead.
        if (!fs::is_directory(root / folder)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
            if (entry.is_regular_file())
                names.insert(fs::relative(entry.path(), root).generic_string());
        }
    }
    return names;
}

// Running the generator reproduces every committed model and texture byte
// for byte, and the committed folders hold nothing it no longer makes.
TEST(CommittedData, GeneratorReproducesDataFolderExactly) {
    const fs::path out =
        fs::path(::testing::TempDir()) / ("velbrisk_assetgen_output_" + std::to_string(getpid()));
    // Leftovers of an earlier process with the same id would otherwise be listed as generated.
    fs::remove_all(out);
    const std::string command =
        std::string("\"") + VELBRISK_ASSETGEN + "\" \"" + out.string() + "\" > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    const fs::path data = VELBRISK_DATA_DIR;
    const auto generated = filesUnder(out);
    ASSERT_FALSE(generated.empty());
    EXPECT_EQ(filesUnder(data), generated);
    for (const auto& name : generated) {
        const std::string fresh = readAll(out / name);
        EXPECT_FALSE(fresh.empty()) << name;
        // Compared inside EXPECT_TRUE so that a mismatch does not print two binary files.
        EXPECT_TRUE(fresh == readAll(data / name))
            << name << " differs from the committed copy: rerun velbrisk-assetgen data";
    }
    fs::remove_all(out);
}

TEST(CommittedData, GeneratorNeedsAnOutputFolder) {
    const std::string command = std::string("\"") + VELBRISK_ASSETGEN + "\" > /dev/null 2>&1";
    EXPECT_NE(std::system(command.c_str()), 0);
}

}  // namespace
