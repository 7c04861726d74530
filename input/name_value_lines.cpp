/*
 * Splits an open text stream into name and value pairs, one per call, and adds a numbered message
 * to the caller's list for text without an `=`.
 */
#include "input/name_value_lines.h"

#include <strings.h>

#include <istream>

bool NameValueLines::next(std::string& name, std::string& value) {
    std::string raw;
    while (std::getline(in_, raw)) {
        // Counted before anything is skipped, so blank and comment lines keep the reported numbers
        // true to the file.
        ++lineNo_;
        const auto hash = raw.find('#');
        if (hash != std::string::npos) raw.erase(hash);
        const std::string text = trimBlanks(raw);
        if (text.empty()) continue;
        // The first `=` splits: `a = b = c` gives `a` and `b = c`. Either side may come back
        // empty.
        const auto eq = text.find('=');
        if (eq == std::string::npos) {
            report("expected 'name = value'");
            continue;
        }
        name = trimBlanks(text.substr(0, eq));
        value = trimBlanks(text.substr(eq + 1));
        return true;
    }
    return false;
}

void NameValueLines::report(const std::string& message) const {
    problems_.push_back(fileName_ + ":" + std::to_string(lineNo_) + ": " + message);
}

std::string trimBlanks(const std::string& s) {
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

bool sameName(const std::string& a, const char* b) {
    return strcasecmp(a.c_str(), b) == 0;
}
