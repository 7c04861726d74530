#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "gfx/xfile/x_reader.h"
#include "tests/xfile/mesh_checks.h"

// Inputs that once crashed the reader or made it misbehave under the fuzzer.
// Each must now be read or refused cleanly; sanitizer builds catch the rest.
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
        if (r.ok) {
            xtest::expectConsistent(r.mesh);
        } else {
            EXPECT_FALSE(r.error.empty()) << entry.path();
        }
        ++seen;
    }
    EXPECT_GT(seen, 0);
}
