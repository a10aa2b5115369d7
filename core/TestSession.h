#pragma once

// One student's test, from the start window's boxes to the block in the
// results log: the record, the bank, the task tables and the counters, and
// the steps of the test run on them. Each front end makes one session and
// hands it to its windows; they keep only their controls and boxes, and show
// what the session tells them through TestWindowControls.

#include "ResultsLog.h"
#include "SharedTables.h"
#include "WorkingFolder.h"

#include <cstdint>
#include <string>
#include <string_view>

// The counters of the test window.
struct TTestState
{
    std::uint8_t TaskNumber = 0;       // 0 before the first activation, 1..34 in a test, 35 at the end
    std::uint8_t CurrentQuestion = 0;  // bank slot of the task on the window
    OneBasedTable<std::uint8_t, QuestionCount> AskedQuestions;  // questions the next draw excludes; 0 = empty
};

inline constexpr int EndTaskNumber = QuestionCount + 1;  // 35

// What the counter (Label1) shows: a task's number, or, in the end state,
// that all tasks are saved.
class TaskCounter
{
public:
    static TaskCounter task(int number) { return TaskCounter(number); }
    static TaskCounter allSaved() { return TaskCounter(AllSaved); }

    bool isAllSaved() const { return m_number == AllSaved; }
    // The label's text: the number in decimal ("5"), or "XX".
    std::string text() const;
    // What a screen reader says for it: "Задание 5 из 34", or that all 34
    // tasks are saved; Windows-1251.
    std::string spokenName() const;

private:
    static constexpr int AllSaved = -1;
    explicit TaskCounter(int number)
        : m_number(number)
    {
    }
    int m_number;
};

// The test window's controls as the test run uses them. The Qt window and the
// Win32 window each implement it over their own controls; the steps of a
// test are written once, in TestSession.
class TestWindowControls
{
public:
    virtual ~TestWindowControls() = default;
    virtual void showCounter(const TaskCounter &counter) = 0;                 // Label1
    virtual void setQuestionText(const std::string &windows1251) = 0;         // Memo1: emptied, then this one line
    virtual void setAnswerText(int box, const std::string &windows1251) = 0;  // Edit1..Edit4
    virtual bool isOptionMarked(int option) const = 0;                        // RadioButton26..29
    virtual void markOption(int option) = 0;                                  // clears the other three
    virtual void showFinishButton() = 0;                                      // Button2
    virtual void setCounterRed() = 0;                                         // Label1 on red
    virtual void hideSaveButton() = 0;                                        // Button1
};

// The answer shown in box `box` (1..4) when the right answer stands in box
// `rightBox`: 0 is the right answer, 1..3 the other answers in order.
int answerIndexForBox(int box, int rightBox);

// Draws a question 1..34 for task `taskNumber` (already advanced), drawing
// again while it matches an entry of the exclusion list: 0 followed by the
// non-zero AskedQuestions[1 .. taskNumber-1].
std::uint8_t drawQuestionExcluding(const TTestState &state);

// The first `maxChars` characters of a box's first line (nothing after a line
// break counts); text in Windows-1251, one byte per character.
std::string studentField(std::string_view boxText, int maxChars);

// What a screen reader says for the radio button of an option ("Ответ 2: "
// and the answer, or "Ответ 2" alone while the box is empty); Windows-1251.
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
    // The same with the right answer in box `rightBox` (1 to 4) rather than
    // a box drawn at random: the question editor's preview.
    void showTaskWithRightAnswerIn(TestWindowControls &window, int rightBox);
    // "Сохранить": records the marked option, draws the next question, enters
    // the end state after the 34th task and shows the next task.
    void save(TestWindowControls &window);
    bool ended() const { return TestState.TaskNumber == EndTaskNumber; }
    // "ЗАВЕРШИТЬ" up to the score box: hides "Сохранить", scores the test and
    // appends its block to ResultsLogName. Returns the score box's text
    // (Windows-1251); throws IoError when the log refuses the block.
    std::string finish(TestWindowControls &window);

    // The file steps the finish appends with (tests put failing ones in place).
    void setLogFileOps(const LogFileOps &ops) { m_logOps = &ops; }

private:
    const LogFileOps *m_logOps = &systemLogFileOps();
};
