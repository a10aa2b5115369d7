#pragma once

// Scoring a finished test: the right answers, the percentage and the text of
// the box that shows them. Appending the test's block is ResultsLog's.

#include "SharedTables.h"

#include <cstdint>
#include <string>

// Tasks 1 to 34 whose saved option equals the box of the right answer.
std::uint8_t countRightAnswers(const TaskTable &givenAnswers, const TaskTable &correctPositions);

// The score as a percentage of 34, rounded to the nearest whole number.
std::uint8_t percentRight(std::uint8_t score);

// The text of the information box that shows the score, in Windows-1251.
std::string scoreMessage(std::uint8_t score, std::uint8_t percent);
