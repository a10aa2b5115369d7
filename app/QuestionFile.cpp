#include "QuestionFile.h"

#include "FileSteps.h"
#include "IoError.h"

#include <cstring>

int storeWindowLines(QByteArrayView window, BankLineTable &lines)
{
    int completed = 0;
    QByteArray line;
    const char *p = window.data();
    const char *const end = p + window.size();
    while (p < end) {
        const char *cr = static_cast<const char *>(std::memchr(p, '\r', size_t(end - p)));
        if (!cr)
            break;  // an unfinished last line is dropped
        line.clear();
        for (const char *q = p; q < cr; ++q) {
            if (*q != '\n')
                line.append(*q);
        }
        ++completed;
        if (completed <= BankLineCount)
            lines[completed] = line;
        p = cr + 1;
    }
    return completed;
}

void dealBankLines(TQuestionBank &bank)
{
    QuestionTable *const tables[LinesPerQuestion] = {
        &bank.OtherAnswers3,  // i mod 5 == 0
        &bank.QuestionTexts,  // 1
        &bank.CorrectAnswers, // 2
        &bank.OtherAnswers1,  // 3
        &bank.OtherAnswers2,  // 4
    };
    for (int i = 1; i <= DealtLineCount; ++i)
        (*tables[i % LinesPerQuestion])[(i + 4) / LinesPerQuestion] = bank.BankLines[i];
}

void loadQuestionFile(const char *path, TQuestionBank &bank)
{
    FileHandle file = openExistingForWriting(path);
    seekTo(file, TextWindowOffset);

    // One read of the whole window; the outcome is that of reading a byte at a
    // time: the lines finished before the end or a failing read are stored,
    // then the load fails.
    char window[TextWindowSize];
    int failure = 0;
    const qint64 got = readUpTo(file, window, TextWindowSize, failure);
    storeWindowLines(QByteArrayView(window, got), bank.BankLines);
    if (failure != 0)
        throw IoError(failure);
    if (got < TextWindowSize)
        throw IoError(IoCodes::ReadBeyondEnd);
    file.close();
    dealBankLines(bank);
}
