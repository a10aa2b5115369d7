#include "TestRun.h"

#include "RandomSource.h"

#include <QVarLengthArray>

int answerIndexForBox(int box, int rightBox)
{
    return ((box - rightBox) % OptionCount + OptionCount) % OptionCount;
}

quint8 drawQuestionExcluding(const TTestState &state)
{
    QVarLengthArray<quint8, QuestionCount + 1> excluded;
    excluded.append(0);
    for (int i = 1; i <= int(state.TaskNumber) - 1 && i <= QuestionCount; ++i) {
        if (state.AskedQuestions[i] != 0)
            excluded.append(state.AskedQuestions[i]);
    }
    for (;;) {
        const quint8 candidate = quint8(randomBelow(QuestionCount) + 1);
        if (!excluded.contains(candidate))
            return candidate;
    }
}
