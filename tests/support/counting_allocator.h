#pragma once

// Benchmarks that link the counting allocator replace the global operator
// new, so every allocation of the program is counted. Read the count before
// and after the code under test.
long allocationCount();
