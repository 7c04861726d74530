#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "gfx/image/image_file.h"

// Inputs that once crashed or overran the image decoders (see
// regressions/README.md). Each must be refused with a reason, unless its name
// starts with "valid_": then it must decode into a whole picture.
TEST(ImageRegressions, EveryKeptInputIsDecodedOrRefusedCleanly) {
    const std::filesystem::path folder = "regressions";
    ASSERT_TRUE(std::filesystem::is_directory(folder));
    int seen = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (!entry.is_regular_file() || entry.path().extension() == ".md") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                              std::istreambuf_iterator<char>());
        std::string error;
        const auto image = decodeImage(bytes, &error);
        if (entry.path().filename().string().starts_with("valid_")) {
            ASSERT_TRUE(image) << entry.path() << ": " << error;
            EXPECT_EQ(image->rgba.size(), std::size_t(image->width) * image->height * 4);
        } else {
            EXPECT_FALSE(image) << entry.path();
            EXPECT_FALSE(error.empty()) << entry.path();
        }
        ++seen;
    }
    EXPECT_GT(seen, 0);
}
