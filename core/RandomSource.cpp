#include "RandomSource.h"

#include <chrono>
#include <random>

namespace {
std::mt19937 generator;
std::function<int(int)> testDraw;
}  // namespace

void seedRandomSource(std::uint32_t seed)
{
    generator.seed(seed);
}

std::uint32_t clockSeed()
{
    const auto ticks = std::chrono::steady_clock::now().time_since_epoch();
    return std::uint32_t(std::chrono::duration_cast<std::chrono::nanoseconds>(ticks).count());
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
