#pragma once

#include <string>

// What a time earns against the route's author time, both in steps: gold at
// or under it, silver within 10 % over it, bronze within 25 %.
enum class Medal { None, Bronze, Silver, Gold };

Medal medalFor(int steps, int authorSteps);
const char* medalName(Medal medal);  // "gold", "silver", "bronze", "none"

// A time in steps of 1/60 s as the player reads it, to the hundredth:
// 741 steps is "12.35". Hundredths are cut, never rounded up, so a time shown
// is never better than the one run.
inline constexpr int kStepsPerSecond = 60;
std::string formatSteps(int steps);
// A difference of two times, signed: "+0.42", "-1.10" (a true minus sign
// would not be in the HUD's font).
std::string formatSplit(int stepsDifference);
