#include "TestSession.h"

#include "Cp1251.h"
#include "QuestionFile.h"
#include "RandomSource.h"
#include "ResultBlock.h"
#include "Score.h"

#include <algorithm>
#include <array>

std::string TaskCounter::text() const
{
    return isAllSaved() ? "XX" : std::to_string(m_number);
}

std::string TaskCounter::spokenName() const
{
    if (isAllSaved())
        return toWindows1251(u"Все ") + std::to_string(QuestionCount) + toWindows1251(u" задания сохранены");
    return toWindows1251(u"Задание ") + std::to_string(m_number) + toWindows1251(u" из ")
        + std::to_string(QuestionCount);
}

int answerIndexForBox(int box, int rightBox)
{
    return ((box - rightBox) % OptionCount + OptionCount) % OptionCount;
}

std::uint8_t drawQuestionExcluding(const TTestState &state)
{
    std::array<std::uint8_t, QuestionCount + 1> excluded{};  // 0 is always excluded
    std::size_t count = 1;
    for (int i = 1; i <= int(state.TaskNumber) - 1 && i <= QuestionCount; ++i) {
        if (state.AskedQuestions[i] != 0)
            excluded[count++] = state.AskedQuestions[i];
    }
    const auto end = excluded.begin() + std::ptrdiff_t(count);
    for (;;) {
        const auto candidate = std::uint8_t(randomBelow(QuestionCount) + 1);
        if (std::find(excluded.begin(), end, candidate) == end)
            return candidate;
    }
}

std::string studentField(std::string_view boxText, int maxChars)
{
    const std::string_view line = boxText.substr(0, boxText.find_first_of("\r\n"));
    return std::string(line.substr(0, std::size_t(maxChars)));
}

std::string answerName(int option, std::string_view answer)
{
    std::string name = toWindows1251(u"Ответ ") + std::to_string(option);
    if (!answer.empty())
        name += ": " + std::string(answer);
    return name;
}

void TestSession::storeStudent(std::string_view nameBox, std::string_view groupBox)
{
    StudentRecord.StudentName = studentField(nameBox, ResultBlock::NameChars);
    StudentRecord.GroupNumber = studentField(groupBox, ResultBlock::GroupChars);
}

void TestSession::LoadQuestionBank()
{
    loadQuestionFile(QuestionFileName, QuestionBank);
}

void TestSession::start(TestWindowControls &window)
{
    // 5 is no box (the boxes are 1..4): until ShowTask draws a task's box,
    // no saved option matches it.
    for (int i = 1; i <= QuestionCount; ++i) {
        CorrectPositions[i] = 5;
        TestState.AskedQuestions[i] = 0;
    }
    LoadQuestionBank();  // an IoError leaves the window as it was
    TestState.TaskNumber = 1;
    const auto first = std::uint8_t(randomBelow(QuestionCount) + 1);
    TestState.AskedQuestions[1] = first;
    TestState.CurrentQuestion = first;
    window.markOption(1);
    ShowTask(window);
}

void TestSession::ShowTask(TestWindowControls &window)
{
    showTaskWithRightAnswerIn(window, randomBelow(OptionCount) + 1);
}

void TestSession::showTaskWithRightAnswerIn(TestWindowControls &window, int rightBox)
{
    const int task = TestState.TaskNumber;
    const int question = TestState.CurrentQuestion;

    window.showCounter(TaskCounter::task(task));
    window.setQuestionText(QuestionBank.QuestionTexts[question]);

    CorrectPositions[task] = std::int16_t(rightBox);
    const QuestionTable *const answers[OptionCount] = {&QuestionBank.CorrectAnswers, &QuestionBank.OtherAnswers1,
                                                       &QuestionBank.OtherAnswers2, &QuestionBank.OtherAnswers3};
    for (int box = 1; box <= OptionCount; ++box)
        window.setAnswerText(box, (*answers[answerIndexForBox(box, rightBox)])[question]);

    if (task == EndTaskNumber) {
        window.setQuestionText({});
        for (int box = 1; box <= OptionCount; ++box)
            window.setAnswerText(box, {});
        window.showCounter(TaskCounter::allSaved());
    }
}

void TestSession::save(TestWindowControls &window)
{
    for (int option = 1; option <= OptionCount; ++option) {
        // There is no task 0 (a save after a failed first activation): nothing to record.
        if (window.isOptionMarked(option) && TestState.TaskNumber >= 1)
            GivenAnswers[TestState.TaskNumber] = std::int16_t(option);
    }
    TestState.TaskNumber += 1;
    TestState.CurrentQuestion = drawQuestionExcluding(TestState);
    if (TestState.TaskNumber == EndTaskNumber) {
        window.showFinishButton();
        window.setCounterRed();
        window.hideSaveButton();
    }
    ShowTask(window);
}

std::string TestSession::finish(TestWindowControls &window)
{
    window.hideSaveButton();
    const std::uint8_t score = countRightAnswers(GivenAnswers, CorrectPositions);
    const std::uint8_t percent = percentRight(score);
    appendToResultsLog(ResultsLogName, ResultBlock::write(StudentRecord, score, percent), *m_logOps);
    return scoreMessage(score, percent);
}
