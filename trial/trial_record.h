#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// A finished run kept as proof of its time: a header, then the run's inputs
// as a replay script of fixed steps whose step 0 is "go". Replaying the
// script on the route gives the time again, exactly, in the same city.
//
//     # velbrisk trial record
//     # route: sprint
//     # city: 0123456789abcdef
//     # simulation: 1
//     # steps: 741
//     0-120 Up
//     ...
//
// The header lines are script comments, so the file replays as it is.
struct TrialRecord {
    std::string route;
    std::uint64_t city = 0;  // the city's fingerprint (trial/city_fingerprint.h)
    int simulation = 0;
    int steps = 0;
    std::string script;  // everything after the header
};

std::string recordText(const TrialRecord& record);

// False, with the reason in `why`, when the text is not a record: a header
// line missing, out of its order or unreadable.
bool parseRecord(std::string_view text, TrialRecord& record, std::string* why = nullptr);

// Writes the text to a new file beside `path`, flushes it to the disk and
// renames it into place, so `path` holds either the old record or the new
// one whatever happens meanwhile (a crash, a full disk). False, with the
// reason in `why`, when any of that failed; `path` is then untouched.
bool writeFileReplacing(const std::string& path, std::string_view text, std::string* why);

// A record holds a line a step: an hour's run stays far below this, and a
// file past it is no record.
inline constexpr std::size_t kRecordFileLimit = 16 * 1024 * 1024;

// The whole text of a record or script file, read only when it is a regular
// file within kRecordFileLimit; false with the reason in `why` when not.
bool readRecordFile(const std::string& path, std::string& text, std::string* why = nullptr);
