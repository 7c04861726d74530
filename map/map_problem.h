#pragma once

#include <cstddef>
#include <limits>
#include <string>
#include <vector>

// A line of a map file that was rejected or skipped, or a file that could not
// be read (line 0). The game itself passes no list and shows none of these;
// tools print them so a level designer can mend the files.
struct MapProblem {
    std::string file;
    int line = 0;  // 1-based; 0 for the file as a whole
    std::string message;
};

// The problems in the order they were found. A file can hold millions of bad
// lines, so a tool can cap the list: it then keeps the first `limit` and only
// counts the others, and its memory stays flat whatever the file.
class MapProblems {
  public:
    MapProblems() = default;
    explicit MapProblems(std::size_t limit) : limit_(limit) {}

    void push_back(MapProblem p) {
        if (kept_.size() < limit_) {
            kept_.push_back(std::move(p));
            return;
        }
        if (dropped_++ == 0) firstDroppedLine_ = p.line;
    }

    std::vector<MapProblem>::const_iterator begin() const { return kept_.begin(); }
    std::vector<MapProblem>::const_iterator end() const { return kept_.end(); }
    std::vector<MapProblem>::iterator begin() { return kept_.begin(); }
    std::vector<MapProblem>::iterator end() { return kept_.end(); }
    std::size_t size() const { return kept_.size(); }
    bool empty() const { return kept_.empty() && dropped_ == 0; }
    const MapProblem& operator[](std::size_t i) const { return kept_[i]; }

    // Problems found past the limit, and the line of the first of them.
    std::size_t dropped() const { return dropped_; }
    int firstDroppedLine() const { return firstDroppedLine_; }

  private:
    std::vector<MapProblem> kept_;
    std::size_t limit_ = std::numeric_limits<std::size_t>::max();
    std::size_t dropped_ = 0;
    int firstDroppedLine_ = 0;
};

// Adds a problem when a list is given; the message is only built then.
template <typename MakeMessage>
void reportMapProblem(MapProblems* problems, const char* file, int line, MakeMessage&& make) {
    if (problems) problems->push_back(MapProblem{file ? file : "", line, make()});
}
