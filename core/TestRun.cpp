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
