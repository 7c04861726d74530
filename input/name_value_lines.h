#pragma once

#include <iosfwd>
#include <string>
#include <vector>

// The player's own text files (the controls, the settings) share one shape:
// one `name = value` a line, `#` starts a comment that runs to the line's
// end, blank lines are skipped. Each reader gives the names their meaning;
// this only splits the lines and words the problems as `file:line: message`.
class NameValueLines {
public:
    NameValueLines(std::istream& in, const std::string& fileName,
                   std::vector<std::string>& problems)
        : in_(in), fileName_(fileName), problems_(problems) {}

    // The next line that has an `=`, with the name and the value trimmed of
    // blanks. A line without one is reported and passed over. False at the
    // end of the text.
    bool next(std::string& name, std::string& value);

    // The line `next` gave last, from 1.
    int lineNumber() const { return lineNo_; }

    // A problem with the line `next` gave last.
    void report(const std::string& message) const;

private:
    std::istream& in_;
    const std::string& fileName_;
    std::vector<std::string>& problems_;
    int lineNo_ = 0;
};

// The text without its leading and trailing blanks (spaces, tabs, the
// carriage return of a file written on Windows).
std::string trimBlanks(const std::string& s);

// Names in these files are the same whatever their case.
bool sameName(const std::string& a, const char* b);
