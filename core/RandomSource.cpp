#include "RandomSource.h"

#include <random>
#include <time.h>

namespace {
std::mt19937 generator;
std::function<int(int)> testDraw;
}

void seedRandomSource(quint32 seed)
{
    generator.seed(seed);
}

quint32 clockSeed()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const quint64 nanoseconds = quint64(now.tv_sec) * 1000000000u + quint64(now.tv_nsec);
    return quint32(nanoseconds);
}

int randomBelow(int n)
{
    if (testDraw)
        return testDraw(n);
    return std::uniform_int_distribution<int>(0, n - 1)(generator);
}

void setRandomSourceForTesting(std::function<int(int)> draw)
{
    testDraw = std::move(draw);
}
