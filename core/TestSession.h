#pragma once

// One student's test, from the start window's boxes to the block in the
// results log: the record, the bank, the task tables and the counters, with
// the steps both windows take on them. Each front end makes one session and
// hands it to its windows; they keep only their controls and boxes.

#include "ResultsLog.h"
#include "SharedTables.h"
#include "TestRun.h"

#include <string>
#include <string_view>

inline constexpr char QuestionFileName[] = "rainbow.bmp";  // in the working folder
inline constexpr char ResultsLogName[] = "temp.txt";

// The first `maxChars` characters of a box's first line (nothing after a line
// break counts); text in Windows-1251, one byte per character.
std::string studentField(std::string_view boxText, int maxChars);

// What a screen reader says for the counter ("Задание 5 из 34", or that all
// tasks are saved at "XX") and for the radio button of an option ("Ответ 2: "
// and the answer, or "Ответ 2" alone while the box is empty); Windows-1251.
std::string taskName(std::string_view counterText);
std::string answerName(int option, std::string_view answer);

class TestSession
{
public:
    TStudentRecord StudentRecord;
    TQuestionBank QuestionBank;
    TaskTable CorrectPositions;
    TaskTable GivenAnswers;
    TTestState TestState;

    // The start window's name and group boxes (Windows-1251), cut to their limits.
    void storeStudent(std::string_view nameBox, std::string_view groupBox);

    // Refills the bank from QuestionFileName in the working folder; throws IoError.
    void LoadQuestionBank();
    // The test window's activation: a test afresh at task 1 (throws IoError
    // when the bank cannot be loaded; the steps after the load then do not run).
    void start(TestWindowControls &window);
    // Puts task TaskNumber, with question CurrentQuestion, on the window.
    void ShowTask(TestWindowControls &window);
    // "Сохранить": records the marked option and shows the next task, or the end state.
    void save(TestWindowControls &window);
    bool ended() const { return TestState.TaskNumber == EndTaskNumber; }
    // "ЗАВЕРШИТЬ" up to the score box: hides "Сохранить", scores the test and
    // appends its block to ResultsLogName. Returns the score box's text
    // (Windows-1251); throws IoError when the log refuses the block.
    std::string finish(TestWindowControls &window);

    // The file steps the finish appends with (tests put failing ones in place).
    void setLogFileOps(const LogFileOps &ops) { m_logOps = &ops; }

private:
    TestTables tables() { return {TestState, QuestionBank, CorrectPositions, GivenAnswers}; }

    const LogFileOps *m_logOps = &systemLogFileOps();
};
