/*
 * Puts different things at a path, reads each with readSmallFile under a 64-byte limit, and checks
 * the refusal, the exact reason text and whether bytes came back. The rows share one scratch path,
 * which the loop clears before each row sets up its own case.
 */
#include "gfx/files/small_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "tests/app/test_support.h"

namespace fs = std::filesystem;

namespace {

// Whatever stands in a file's place, the read ends at once with a reason,
// and only a regular file small enough is ever read.
TEST(SmallFile, OnlyARegularFileOfBoundedSizeIsRead) {
    TempFolder tmp;
    const fs::path path = tmp.path() / "thing";
    using Refusal = SmallFileRead::Refusal;
    const struct {
        const char* name;
        // Called inside the loop, once the path is cleared; run up front, the rows would overwrite
        // one another.
        std::function<std::string()> make;  // the path to read
        Refusal refusal;
        const char* reason;
    } cases[] = {
        {"file", [&] { std::ofstream(path) << "1234"; return path.string(); }, Refusal::None, ""},
        {"as large as allowed",
         [&] { std::ofstream(path) << std::string(64, 'x'); return path.string(); },
         Refusal::None, ""},
        {"missing", [&] { return path.string(); }, Refusal::Missing, "no such file"},
        {"in a missing folder", [&] { return (path / "below").string(); }, Refusal::Missing,
         "no such file"},
        {"folder", [&] { fs::create_directories(path); return path.string(); },
         Refusal::NotAFile, "not a file but a folder"},
        {"pipe with no writer", [&] { ::mkfifo(path.c_str(), 0644); return path.string(); },
         Refusal::NotAFile, "not a file but a pipe"},
        {"endless device", [] { return std::string("/dev/zero"); }, Refusal::NotAFile,
         "not a file but a device"},
        {"one byte too large",
         [&] { std::ofstream(path) << std::string(65, 'x'); return path.string(); },
         Refusal::TooLarge, "larger than such a file can be (65 bytes, at most 64 bytes)"},
        {"a sparse gigabyte",
         [&] {
             std::ofstream(path) << "x";
             // Grows the one-byte file to 2^30 bytes without writing them out; 2^30 / 2^20 gives
             // the 1024 MB in the reason.
             fs::resize_file(path, 1ull << 30);
             return path.string();
         },
         Refusal::TooLarge, "larger than such a file can be (1024 MB, at most 64 bytes)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A leftover folder would make mkfifo fail, and opening a leftover pipe for writing would
        // block with no reader.
        fs::remove_all(path);
        const std::string target = c.make();
        // The limit is inclusive: 64 bytes are read, 65 refused.
        const SmallFileRead read = readSmallFile(target, 64);
        EXPECT_EQ(read.refusal, c.refusal);
        EXPECT_EQ(read.reason, c.reason);
        if (c.refusal == Refusal::None) {
            EXPECT_FALSE(read.bytes.empty());
        } else {
            EXPECT_TRUE(read.bytes.empty());
            // The reasons above never name the file, so the full message must contain the path as
            // passed in.
            const std::string said = describeRefusal(target, read);
            EXPECT_NE(said.find(target), std::string::npos) << said;
        }
    }
}

}  // namespace
