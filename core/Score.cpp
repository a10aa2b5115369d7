#include "Score.h"

#include "Cp1251.h"

#include <cmath>

std::uint8_t countRightAnswers(const TaskTable &givenAnswers, const TaskTable &correctPositions)
{
    std::uint8_t score = 0;
    for (int task = 1; task <= QuestionCount; ++task) {
        if (givenAnswers[task] == correctPositions[task])
            ++score;
    }
    return score;
}

std::uint8_t percentRight(std::uint8_t score)
{
    // Divided first, multiplied after; no score lies on a half, so the rounding never ties.
    return std::uint8_t(std::lround(double(score) / QuestionCount * 100));
}

std::string scoreMessage(std::uint8_t score, std::uint8_t percent)
{
    return toWindows1251(u"Число правильных ответов равно = ") + std::to_string(score) + toWindows1251(u"; процент = ")
        + std::to_string(percent);
}
