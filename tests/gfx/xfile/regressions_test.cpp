#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "gfx/xfile/x_reader.h"
#include "tests/gfx/xfile/mesh_checks.h"

// Inputs that broke .x loaders, ours or others' (see regressions/README.md).
// Each is malformed and must be refused with a message, unless its name
// starts with "valid_": then it must be read into a mesh that is safe to draw.
TEST(Regressions, EveryKeptInputIsReadOrRefusedCleanly) {
    const std::filesystem::path folder = "regressions";
    ASSERT_TRUE(std::filesystem::is_directory(folder));
    int seen = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (!entry.is_regular_file() || entry.path().extension() == ".md") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                              std::istreambuf_iterator<char>());
        const MeshReadResult r = readXFile(bytes);
        if (entry.path().filename().string().starts_with("valid_")) {
            ASSERT_TRUE(r.ok) << entry.path() << ": " << r.error;
            xtest::expectConsistent(r.mesh);
        } else {
            EXPECT_FALSE(r.ok) << entry.path();
            EXPECT_FALSE(r.error.empty()) << entry.path();
        }
        ++seen;
    }
    EXPECT_GT(seen, 0);
}
