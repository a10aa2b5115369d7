#include "TestRun.h"

#include "RandomSource.h"

#include <algorithm>
#include <array>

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

void startTest(TestWindowControls &window, const TestTables &tables, const std::function<void()> &loadBank)
{
    for (int i = 1; i <= QuestionCount; ++i) {
        tables.correctPositions[i] = 5;
        tables.state.AskedQuestions[i] = 0;
    }
    loadBank();
    tables.state.TaskNumber = 1;
    const auto first = std::uint8_t(randomBelow(QuestionCount) + 1);
    tables.state.AskedQuestions[1] = first;
    tables.state.CurrentQuestion = first;
    window.markOption(1);
    showTask(window, tables);
}

void showTask(TestWindowControls &window, const TestTables &tables)
{
    const int task = tables.state.TaskNumber;
    const int question = tables.state.CurrentQuestion;
    const TQuestionBank &bank = tables.bank;

    window.setCounterText(std::to_string(task));
    window.setQuestionText(bank.QuestionTexts[question]);

    const int rightBox = randomBelow(OptionCount) + 1;
    tables.correctPositions[task] = std::int16_t(rightBox);
    const QuestionTable *const answers[OptionCount] = {&bank.CorrectAnswers, &bank.OtherAnswers1, &bank.OtherAnswers2,
                                                       &bank.OtherAnswers3};
    for (int box = 1; box <= OptionCount; ++box)
        window.setAnswerText(box, (*answers[answerIndexForBox(box, rightBox)])[question]);

    if (task == EndTaskNumber) {
        window.setQuestionText({});
        for (int box = 1; box <= OptionCount; ++box)
            window.setAnswerText(box, {});
        window.setCounterText("XX");
    }
}

void saveAnswer(TestWindowControls &window, const TestTables &tables)
{
    TTestState &state = tables.state;
    for (int option = 1; option <= OptionCount; ++option) {
        // There is no task 0 (a save after a failed first activation): nothing to record.
        if (window.isOptionMarked(option) && state.TaskNumber >= 1)
            tables.givenAnswers[state.TaskNumber] = std::int16_t(option);
    }
    state.TaskNumber += 1;
    state.CurrentQuestion = drawQuestionExcluding(state);
    if (state.TaskNumber == EndTaskNumber) {
        window.showFinishButton();
        window.setCounterRed();
        window.hideSaveButton();
    }
    showTask(window, tables);
}
