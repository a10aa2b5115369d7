#pragma once

#include <QtGlobal>

#include <functional>

// The program's one random source, seeded once at start-up.
void seedRandomSource(quint32 seed);

// The seed the program uses: the low 32 bits of the monotonic high-resolution clock.
quint32 clockSeed();

// A uniform integer in 0 to n-1.
int randomBelow(int n);

// Tests replace the draws with their own sequence; an empty function restores the generator.
void setRandomSourceForTesting(std::function<int(int)> draw);
