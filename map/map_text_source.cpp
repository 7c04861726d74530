/*
 * Feeds map text to the line reader one byte at a time, from a file, stream or buffer, and cuts it
 * into numbered lines, with each source turning its own end or error into -1.
 */
#include "map/map_text_source.h"

int FileTextSource::nextByte() {
    const int c = std::fgetc(file_);
    return c == EOF ? -1 : c;
}

bool FileTextSource::failed() const {
    return std::ferror(file_) != 0;
}

int StreamTextSource::nextByte() {
    const auto c = in_.get();
    return in_ ? static_cast<unsigned char>(c) : -1;
}

bool StreamTextSource::failed() const {
    return in_.bad();
}

int BufferTextSource::nextByte() {
    if (next_ >= text_.size()) return -1;
    return static_cast<unsigned char>(text_[next_++]);
}

// Looks one byte past a carriage return and keeps it in pending_ unless it is a line feed; -2
// means none waits, since -1 is a real end.
int MapLineReader::get() {
    int c;
    if (pending_ != -2) {
        c = pending_;
        pending_ = -2;
    } else {
        c = source_.nextByte();
    }
    if (c != '\r') return c;
    const int after = source_.nextByte();
    if (after == '\n') return '\n';
    pending_ = after;
    return c;
}

bool MapLineReader::next(MapLine& line) {
    int c = get();
    if (c < 0) return false;
    line.length = 0;
    line.number = ++lineNumber_;
    int stored = 0;
    while (c >= 0 && c != '\n') {
        if (stored < 255) line.text[stored++] = static_cast<char>(c);
        if (line.length <= MapLine::kMaxText) ++line.length;  // enough to know it is long
        c = get();
    }
    line.text[stored] = '\0';
    return true;
}
