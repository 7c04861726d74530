/*
 * Grades step counts and prints them as seconds, in whole numbers throughout so that no
 * floating-point rounding can move a limit or a digit.
 */
#include "trial/medal.h"

#include <cstdio>
#include <cstdlib>

Medal medalFor(int steps, int authorSteps) {
    if (steps <= 0 || authorSteps <= 0) return Medal::None;
    // Whole numbers only: 10 % and 25 % over are 11/10 and 5/4 of the time.
    const long long t = steps, a = authorSteps;
    if (t <= a) return Medal::Gold;
    // With an author time of 600 steps, silver goes up to 660 (6600 <= 6600) and bronze up to 750.
    if (t * 10 <= a * 11) return Medal::Silver;
    if (t * 4 <= a * 5) return Medal::Bronze;
    return Medal::None;
}

const char* medalName(Medal medal) {
    switch (medal) {
        case Medal::Gold:
            return "gold";
        case Medal::Silver:
            return "silver";
        case Medal::Bronze:
            return "bronze";
        case Medal::None:
            break;
    }
    return "none";
}

namespace {

// Expects steps of zero or more; both callers remove the sign first.
void writeTime(char* text, std::size_t size, long long steps) {
    const long long hundredths = steps * 100 / kStepsPerSecond;
    std::snprintf(text, size, "%lld.%02lld", hundredths / 100, hundredths % 100);
}

}  // namespace

std::string formatSteps(int steps) {
    char text[32];
    writeTime(text, sizeof text, steps < 0 ? 0 : steps);
    return text;
}

std::string formatSplit(int stepsDifference) {
    char text[32];
    // Leaves the first character for the sign: -66 steps gives "1.10" here and "-1.10" in the end.
    // No difference reads "+0.00".
    writeTime(text + 1, sizeof text - 1, std::llabs(stepsDifference));
    text[0] = stepsDifference < 0 ? '-' : '+';
    return text;
}
