#pragma once

#include "SharedTables.h"

#include <cstdint>

// The counters of the test window.
struct TTestState
{
    std::uint8_t TaskNumber = 0;       // 0 before the first activation, 1..34 in a test, 35 at the end
    std::uint8_t CurrentQuestion = 0;  // bank slot of the task on the window
    OneBasedTable<std::uint8_t, QuestionCount> AskedQuestions;  // questions the next draw excludes; 0 = empty
};

inline constexpr int EndTaskNumber = QuestionCount + 1;  // 35

// The answer shown in box `box` (1..4) when the right answer stands in box
// `rightBox`: 0 is the right answer, 1..3 the other answers in order.
int answerIndexForBox(int box, int rightBox);

// Draws a question 1..34 for task `taskNumber` (already advanced), drawing
// again while it matches an entry of the exclusion list: 0 followed by the
// non-zero AskedQuestions[1 .. taskNumber-1].
std::uint8_t drawQuestionExcluding(const TTestState &state);
