#pragma once

// Included by the code that relies on IEEE infinities and not-a-number values
// propagating (the car's dynamics step, the collision geometry): fast-math
// would quietly fold them away, so a build with it stops here.
#if defined(__FAST_MATH__) || (defined(__FINITE_MATH_ONLY__) && __FINITE_MATH_ONLY__)
#error "this code needs IEEE infinities and not-a-number values: build without fast-math"
#endif
