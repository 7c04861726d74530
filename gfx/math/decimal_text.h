#pragma once

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <system_error>
#include <version>

// Reads the whole of `text` as a decimal number in double precision, as
// std::from_chars does: no leading space or '+', no hexadecimal, the nearest
// double (a value beyond the double's range is refused, as there). False
// when the text is not such a number.
//
// A standard library without from_chars for floating point (the browser
// build's) falls back on strtod, which rounds as correctly but takes more:
// those extras are refused first.
inline bool parseDecimal(std::string_view text, double& value) {
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
#else
    if (text.empty() || text.front() == '+' || text.front() == ' ' || text.front() == '\t')
        return false;
    for (char c : text)
        if (c == 'x' || c == 'X' || c == ' ' || c == '\t' || c == '\n' || c == '\r') return false;
    const std::string copy(text);
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(copy.c_str(), &end);
    if (end != copy.c_str() + copy.size()) return false;
    if (errno == ERANGE && std::isinf(v)) return false;
    value = v;
    return true;
#endif
}

// The shortest decimal text that reads back as the same float. Without
// std::to_chars for floating point it tries 1 to 9 significant digits in
// turn (nine always do), which may come out in %g's form rather than the
// shortest of the two forms to_chars picks.
inline std::string shortestFloatText(float value) {
    char text[48];
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
    const auto written = std::to_chars(text, text + sizeof text, value);
    return std::string(text, written.ptr);
#else
    for (int digits = 1; digits <= 9; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(value));
        if (std::strtof(text, nullptr) == value) break;
    }
    return text;
#endif
}
