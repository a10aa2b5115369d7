#pragma once

#include <cstdint>
#include <functional>

// The program's one random source, seeded once at start-up.
void seedRandomSource(std::uint32_t seed);

// A seed from the clock: the low 32 bits of the monotonic high-resolution
// clock's count. A front end with a performance counter of its own may use
// that instead.
std::uint32_t clockSeed();

// A uniform integer in 0 to n-1.
int randomBelow(int n);

// Tests replace the draws with their own sequence; an empty function restores the generator.
void setRandomSourceForTesting(std::function<int(int)> draw);
