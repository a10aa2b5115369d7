#pragma once

#include "SharedTables.h"

#include <cstdint>
#include <functional>
#include <string>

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

// The test window's controls as the test run uses them. The Qt window and the
// Win32 window each implement it over their own controls; the steps of a
// test below are written once, here.
class TestWindowControls
{
public:
    virtual ~TestWindowControls() = default;
    virtual void setCounterText(const std::string &text) = 0;                 // Label1
    virtual void setQuestionText(const std::string &windows1251) = 0;         // Memo1: emptied, then this one line
    virtual void setAnswerText(int box, const std::string &windows1251) = 0;  // Edit1..Edit4
    virtual bool isOptionMarked(int option) const = 0;                        // RadioButton26..29
    virtual void markOption(int option) = 0;                                  // clears the other three
    virtual void showFinishButton() = 0;                                      // Button2
    virtual void setCounterRed() = 0;                                         // Label1 on red
    virtual void hideSaveButton() = 0;                                        // Button1
};

// The tables a test reads and writes; a TestSession owns them.
struct TestTables
{
    TTestState &state;
    TQuestionBank &bank;
    TaskTable &correctPositions;
    TaskTable &givenAnswers;
};

// Activation: a test afresh at task 1, the bank loaded by `loadBank` (which
// throws IoError; the steps after it then do not run).
void startTest(TestWindowControls &window, const TestTables &tables, const std::function<void()> &loadBank);

// Puts task TaskNumber, with question CurrentQuestion, on the window.
void showTask(TestWindowControls &window, const TestTables &tables);

// Save: records the marked option, draws the next question, enters the end
// state after the 34th task and shows the next task.
void saveAnswer(TestWindowControls &window, const TestTables &tables);
