#pragma once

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
using MapProblems = std::vector<MapProblem>;

// Adds a problem when a list is given; the message is only built then.
template <typename MakeMessage>
void reportMapProblem(MapProblems* problems, const char* file, int line, MakeMessage&& make) {
    if (problems) problems->push_back(MapProblem{file ? file : "", line, make()});
}
