/*
 * Covers the text form of a trial record and the replacing of a file on disk. A record is written
 * and read back, then its header is damaged one line at a time to see that parsing names the right
 * line. The last test writes real files in a temporary folder of its own.
 */
#include "trial/trial_record.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {

// The city value starts with a zero digit on purpose: the text must keep all 16 hex digits, since
// a shorter fingerprint is refused.
const TrialRecord kRecord{"sprint", 0x0123456789abcdefULL, 1, 741, "0-120 Up\n121-130 Up Left\n"};

TEST(TrialRecord, ReadsBackWhatItWrites) {
    const std::string text = recordText(kRecord);
    EXPECT_EQ(text,
              "#:fixed-step\n# velbrisk trial record\n# route: sprint\n# city: 0123456789abcdef\n"
              "# simulation: 1\n# steps: 741\n0-120 Up\n121-130 Up Left\n");
    TrialRecord back;
    ASSERT_TRUE(parseRecord(text, back));
    EXPECT_EQ(back.route, "sprint");
    EXPECT_EQ(back.city, kRecord.city);
    EXPECT_EQ(back.simulation, 1);
    EXPECT_EQ(back.steps, 741);
    EXPECT_EQ(back.script, kRecord.script);
}

// Each case swaps one piece of a good record for another. The refused values include a digit
// outside hex, a negative count, a number with a letter behind it and one of twenty nines, which
// is beyond 64 bits.
TEST(TrialRecord, RefusesAHeaderThatIsNotWhole) {
    const std::string good = recordText(kRecord);
    const struct {
        std::string from, to;
        const char* why;
    } cases[] = {
        {"# velbrisk trial record", "# a script", "not a trial record (its first line)"},
        {"#:fixed-step\n", "", ""},
        {"# route: sprint", "# route: ", "no route line"},
        {"0123456789abcdef", "0123456789abcdeg", "no city fingerprint line"},
        {"0123456789abcdef", "123", "no city fingerprint line"},
        {"# simulation: 1", "# simulation: one", "no simulation version line"},
        {"# steps: 741", "# steps: -5", "no steps line"},
        {"# steps: 741", "# steps: 741x", "no steps line"},
        {"# steps: 741", "# steps: 99999999999999999999", "no steps line"},
    };
    for (const auto& c : cases) {
        // An empty `why` in the table also means that the record must still parse, and that no
        // reason may be given.
        std::string text = good;
        text.replace(text.find(c.from), c.from.size(), c.to);
        TrialRecord r;
        std::string why;
        // Only the step line may go: a record without it is still one.
        EXPECT_EQ(parseRecord(text, r, &why), *c.why == '\0') << c.to;
        EXPECT_EQ(why, c.why) << c.to;
    }
    TrialRecord r;
    EXPECT_FALSE(parseRecord("", r));
    // Cut just before the step count, the header is whole up to there and must still be refused.
    // These two calls also leave out the reason, which is optional.
    EXPECT_FALSE(parseRecord(good.substr(0, good.find("# steps")), r));
}

// Reads in binary so that the bytes compare exactly as written; a file that cannot be opened gives
// an empty string.
std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(TrialRecord, ReplacesAFileWholeOrNotAtAll) {
    const fs::path dir = fs::path(::testing::TempDir()) / ("records_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string path = (dir / "sprint.record").string();
    std::string why;
    ASSERT_TRUE(writeFileReplacing(path, "old", &why)) << why;
    // The second write goes over an existing file, which must then hold the new text alone.
    ASSERT_TRUE(writeFileReplacing(path, "new text", &why)) << why;
    EXPECT_EQ(readAll(path), "new text");
    // No file with the added ".new" ending may be left behind after a successful write.
    EXPECT_FALSE(fs::exists(path + ".new"));
    // A folder that cannot take a new file (here a file stands where the
    // folder should be, which holds even for root): nothing is written.
    std::string none = (dir / "sprint.record" / "x.record").string();
    EXPECT_FALSE(writeFileReplacing(none, "lost?", &why));
    EXPECT_NE(why.find("cannot create"), std::string::npos) << why;
    // The file standing in the way of the failed write must keep its content.
    EXPECT_EQ(readAll(path), "new text");
    fs::remove_all(dir);
}

}  // namespace
