/*
 * Exercises the image entry points: writePng and encodePng on the way out, loadImageFile and
 * decodeImage on the way in. Tests that need real files use the ImageFileOnDisk fixture and its
 * temporary folder, while the others decode bytes from memory. Every successful decode is expected
 * as RGBA with the top row first, whatever the source format stored.
 */
#include "gfx/image/image_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/gfx/image/dds_builder.h"

namespace fs = std::filesystem;

namespace {

// Tests that write files get a fresh folder, unique per test and process
// (other build folders may run the same tests at the same time).
class ImageFileOnDisk : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = fs::path(::testing::TempDir()) /
              ("velbrisk_image_" + std::to_string(getpid()) + "_" + info->name());
        // Process ids get reused, so a folder left by an interrupted run could still be here;
        // clearing it first guarantees an empty start.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    fs::path dir;
};

void writeBytes(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    // Binary mode keeps the bytes unchanged. The stream closes when the function returns, so the
    // file is complete before a test loads it.
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// An uncompressed 24-bit TGA; `descriptor` 0 stores the bottom row first,
// 0x20 the top row first. Pixels are given as B, G, R in storage order.
std::vector<std::uint8_t> tga(int w, int h, std::uint8_t descriptor,
                              std::initializer_list<std::uint8_t> bgr) {
    // The header is 18 bytes; fields left at zero mean no image ID and no colour map.
    std::vector<std::uint8_t> b(18, 0);
    b[2] = 2;
    b[12] = std::uint8_t(w), b[13] = std::uint8_t(w >> 8);
    b[14] = std::uint8_t(h), b[15] = std::uint8_t(h >> 8);
    b[16] = 24;
    b[17] = descriptor;
    b.insert(b.end(), bgr);
    return b;
}

TEST_F(ImageFileOnDisk, PngRoundTripKeepsEveryPixel) {
    // Alpha differs from pixel to pixel, and the third pixel is blue with alpha 0, so a path that
    // drops alpha or clears the colour of transparent pixels fails the comparison.
    const std::vector<std::uint8_t> rgba = {255, 0,  0,  255, 0,  255, 0,  128, 0,  0,   255, 0,
                                            10,  20, 30, 40,  50, 60,  70, 80,  90, 100, 110, 120};
    ASSERT_TRUE(writePng((dir / "rgba.png").string(), 3, 2, rgba.data(), 4));
    std::string error;
    auto img = loadImageFile((dir / "rgba.png").string(), &error);
    ASSERT_TRUE(img) << error;
    EXPECT_EQ(img->width, 3);
    EXPECT_EQ(img->height, 2);
    EXPECT_EQ(img->rgba, rgba);

    // Three channels come back opaque.
    const std::vector<std::uint8_t> rgb = {1, 2, 3, 4, 5, 6};
    ASSERT_TRUE(writePng((dir / "rgb.png").string(), 1, 2, rgb.data(), 3));
    img = loadImageFile((dir / "rgb.png").string(), &error);
    ASSERT_TRUE(img) << error;
    EXPECT_EQ(img->rgba, (std::vector<std::uint8_t>{1, 2, 3, 255, 4, 5, 6, 255}));

    // Two channels must be refused, and a missing folder must make the write fail rather than be
    // created.
    EXPECT_FALSE(writePng((dir / "bad.png").string(), 1, 1, rgb.data(), 2));
    EXPECT_FALSE(writePng((dir / "no-such-folder" / "x.png").string(), 1, 1, rgb.data(), 3));
}

TEST_F(ImageFileOnDisk, DecoderFollowsTheContentNotTheExtension) {
    DdsBuilder dds(1, 1);
    // Stored as B, G, R and a padding byte, so 3, 2, 1, 0 must load as 1, 2, 3 with alpha 255.
    dds.masks(0x40, 32, 0xFF0000, 0xFF00, 0xFF, 0).data({3, 2, 1, 0});
    writeBytes(dir / "really_dds.png", dds.bytes);
    const std::uint8_t red[] = {255, 0, 0};
    writeBytes(dir / "really_png.dds", encodePng(1, 1, red, 3));

    std::string error;
    auto img = loadImageFile((dir / "really_dds.png").string(), &error);
    ASSERT_TRUE(img) << error;
    EXPECT_EQ(img->rgba, (std::vector<std::uint8_t>{1, 2, 3, 255}));
    img = loadImageFile((dir / "really_png.dds").string(), &error);
    ASSERT_TRUE(img) << error;
    EXPECT_EQ(img->rgba, (std::vector<std::uint8_t>{255, 0, 0, 255}));
}

TEST(ImageFile, TgaRowsComeOutTopFirstWhateverTheStoredOrder) {
    // Stored: first pixel blue, second red.
    const auto bottomUp = decodeImage(tga(1, 2, 0x00, {255, 0, 0, 0, 0, 255}), nullptr);
    // Only the descriptor differs between the two files. With 0x20 the first stored pixel, blue,
    // is the top one; with 0 it is the bottom one, so red comes out first.
    const auto topDown = decodeImage(tga(1, 2, 0x20, {255, 0, 0, 0, 0, 255}), nullptr);
    ASSERT_TRUE(bottomUp && topDown);
    EXPECT_EQ(bottomUp->rgba, (std::vector<std::uint8_t>{255, 0, 0, 255, 0, 0, 255, 255}));
    EXPECT_EQ(topDown->rgba, (std::vector<std::uint8_t>{0, 0, 255, 255, 255, 0, 0, 255}));
}

TEST(ImageFile, BrokenFilesAreRejectedWithAReason) {
    const std::uint8_t grey[] = {9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9};
    auto png = encodePng(2, 2, grey, 3);
    // Half the file still holds the PNG signature, so it is recognised as PNG and must fail later,
    // while decoding.
    png.resize(png.size() / 2);
    // TGA has no signature at its start, and the empty input is expected to be reported as one.
    // The 4000x4000 claim needs 48,000,000 bytes of pixels and the file has 3.
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* mentions;
    } cases[] = {
        {"empty", {}, "TGA"},
        {"PNG cut in half", png, "decode"},
        {"TGA claiming 4000x4000 with one pixel", tga(4000, 4000, 0, {1, 2, 3}), "truncated"},
        {"TGA of an unknown type",
         {0, 0, 77, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 24, 0},
         "type"},
        {"JPEG without its end marker",
         {0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F'},
         "JPEG"},
        {"BMP header only", {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0}, "BMP"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(decodeImage(c.bytes, &error).has_value()) << c.name;
        EXPECT_NE(error.find(c.mentions), std::string::npos) << c.name << ": " << error;
    }

    std::string error;
    EXPECT_FALSE(loadImageFile("no/such/texture.png", &error));
    // The message has to name the path, so that a missing texture can be found from the error
    // alone.
    EXPECT_NE(error.find("no/such/texture.png"), std::string::npos) << error;
}

TEST(ImageFile, PublicTgaSamplesLoad) {
    const fs::path dir = VELBRISK_PUBLIC_SAMPLES_DIR;
    // The samples are optional: without the folder the test is reported as skipped and returns
    // here.
    if (!fs::is_directory(dir)) GTEST_SKIP() << "no public samples at " << dir;
    for (const char* name : {"top.tga", "bottom.tga", "updown.tga"}) {
        std::string error;
        const auto img = loadImageFile((dir / name).string(), &error);
        ASSERT_TRUE(img) << error;
        EXPECT_EQ(img->width, 256) << name;
        EXPECT_EQ(img->height, 256) << name;
        EXPECT_EQ(img->rgba.size(), 256u * 256 * 4) << name;
    }

    // updown.tga (stored bottom row first) has a red "UP" at the top and a
    // blue "DOWN" at the bottom: count strongly red and blue pixels per half.
    const auto img = loadImageFile((dir / "updown.tga").string(), nullptr);
    ASSERT_TRUE(img);
    int red[2] = {0, 0}, blue[2] = {0, 0};
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 256; ++x) {
            const std::uint8_t* p = &img->rgba[(std::size_t(y) * 256 + x) * 4];
            // y / 128 is 0 for the top half and 1 for the bottom half, and the comparison adds 1
            // when it holds. The wide gap between 180 and 80 leaves out white, grey and blended
            // edge pixels.
            red[y / 128] += p[0] > 180 && p[1] < 80 && p[2] < 80;
            blue[y / 128] += p[2] > 180 && p[0] < 80 && p[1] < 80;
        }
    }
    EXPECT_GT(red[0], 100);
    // The zero counts catch a flipped picture, which would move the red text into the lower half
    // and the blue into the upper.
    EXPECT_EQ(red[1], 0);
    EXPECT_EQ(blue[0], 0);
    EXPECT_GT(blue[1], 100);
}

}  // namespace
