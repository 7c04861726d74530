#pragma once

#include <cstdint>
#include <string>

// Reading a file that came from outside the game (a map, a model, a picture,
// the player's controls): only a regular file is opened, and its size is
// checked before a byte of it is read. A pipe or a device in a file's place
// would block the game or feed it for ever, and a file larger than what its
// format can hold would only exhaust memory; both are refused instead, with
// a reason a player can act on.
struct SmallFileRead {
    enum class Refusal { None, Missing, NotAFile, TooLarge, Unreadable };

    Refusal refusal = Refusal::None;
    std::string bytes;   // the whole file, when refusal is None
    std::string reason;  // why it was refused, without the file's name

    bool ok() const { return refusal == Refusal::None; }
};

// Reads the whole of `path` when it is a regular file of at most `maxBytes`
// bytes. Opening never waits: a pipe with no writer is refused at once.
SmallFileRead readSmallFile(const std::string& path, std::uintmax_t maxBytes);

// The one line every reader reports a refusal with: "cannot open PATH" for
// a missing file, else "PATH: REASON".
std::string describeRefusal(const std::string& path, const SmallFileRead& read);
