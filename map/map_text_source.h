#pragma once

#include <cstddef>
#include <cstdio>
#include <istream>
#include <string_view>

// Where the text of a map file comes from: an open file, a stream or a buffer
// in memory. The line reader on top of it is the same for all three, so a
// tool or a fuzzer reads exactly what the game reads.
class MapTextSource {
  public:
    virtual ~MapTextSource() = default;
    // The next byte (0..255), or -1 at the end of the text or on a read error.
    virtual int nextByte() = 0;
    // True when the end came from a read error rather than the end of the text.
    virtual bool failed() const { return false; }
};

class FileTextSource : public MapTextSource {
  public:
    explicit FileTextSource(std::FILE* file) : file_(file) {}
    int nextByte() override;
    bool failed() const override;

  private:
    std::FILE* file_;
};

class StreamTextSource : public MapTextSource {
  public:
    explicit StreamTextSource(std::istream& in) : in_(in) {}
    int nextByte() override;
    bool failed() const override;

  private:
    std::istream& in_;
};

class BufferTextSource : public MapTextSource {
  public:
    explicit BufferTextSource(std::string_view text) : text_(text) {}
    int nextByte() override;

  private:
    std::string_view text_;
    std::size_t next_ = 0;
};

// One line of a map file. A line is read the way a 256-byte fgets reads it:
// one read holds at most 255 characters, the line end included, so at most
// 254 characters of text fit before the line feed. A longer line is marked,
// never split: its continuation belongs to it, not to a new line.
struct MapLine {
    static constexpr int kMaxText = 254;

    char text[256] = {};  // the text before the line end, NUL-terminated, cut at 255
    int length = 0;       // characters before the line end, counted up to kMaxText + 1
    int number = 0;       // 1-based line number in the file
    bool tooLong() const { return length > kMaxText; }
};

// Splits a map text into lines. A carriage return right before a line feed
// belongs to the line end (the game's files were written with either ending),
// so both endings read alike.
class MapLineReader {
  public:
    explicit MapLineReader(MapTextSource& source) : source_(source) {}
    // False at the end of the text, when no character is left.
    bool next(MapLine& line);
    bool failed() const { return source_.failed(); }

  private:
    int get();

    MapTextSource& source_;
    int pending_ = -2;  // a byte read ahead after a lone carriage return
    int lineNumber_ = 0;
};
