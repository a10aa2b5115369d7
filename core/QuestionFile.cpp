#include "QuestionFile.h"

#include "FileSteps.h"
#include "IoError.h"

#include <cstring>

namespace {

// An entry that already holds these bytes keeps them: reloading an unchanged
// file then writes nothing, and a changed entry reuses its room.
void storeBytes(std::string &entry, const char *p, std::size_t length)
{
    if (std::string_view(entry) != std::string_view(p, length))
        entry.assign(p, length);
}

void storeLineDroppingLf(std::string &entry, const char *p, const char *cr)
{
    char line[TextWindowSize];
    std::size_t n = 0;
    while (const char *lf = static_cast<const char *>(std::memchr(p, '\n', size_t(cr - p)))) {
        std::memcpy(line + n, p, size_t(lf - p));
        n += std::size_t(lf - p);
        p = lf + 1;
    }
    std::memcpy(line + n, p, size_t(cr - p));
    n += std::size_t(cr - p);
    storeBytes(entry, line, n);
}

// LF is dropped wherever it stands. Most lines hold none, or only the LF of
// the previous line's CR LF at their start, and are stored with one copy.
void storeLine(std::string &entry, const char *p, const char *cr)
{
    if (p < cr && *p == '\n')
        ++p;
    if (std::memchr(p, '\n', size_t(cr - p)))
        storeLineDroppingLf(entry, p, cr);
    else
        storeBytes(entry, p, std::size_t(cr - p));
}

}  // namespace

int storeWindowLines(std::string_view window, BankLineTable &lines)
{
    int completed = 0;
    const char *p = window.data();
    const char *const end = p + window.size();
    // An unfinished last line has no CR and is dropped.
    while (const char *cr = static_cast<const char *>(std::memchr(p, '\r', size_t(end - p)))) {
        ++completed;
        if (completed <= BankLineCount)
            storeLine(lines[completed], p, cr);
        p = cr + 1;
    }
    return completed;
}

void dealBankLines(TQuestionBank &bank)
{
    QuestionTable *const tables[LinesPerQuestion] = {
        &bank.OtherAnswers3,   // i mod 5 == 0
        &bank.QuestionTexts,   // 1
        &bank.CorrectAnswers,  // 2
        &bank.OtherAnswers1,   // 3
        &bank.OtherAnswers2,   // 4
    };
    for (int i = 1; i <= DealtLineCount; ++i) {
        std::string &slot = (*tables[i % LinesPerQuestion])[(i + 4) / LinesPerQuestion];
        const std::string &line = bank.BankLines[i];
        if (slot != line)
            slot = line;
    }
}

void loadQuestionFile(const char *path, TQuestionBank &bank)
{
    FileHandle file = openExistingForReading(path);

    // One positioned read of the whole window; the outcome is that of setting
    // the position and reading a byte at a time: the lines finished before the
    // end or a failing read are stored, then the load fails.
    char window[TextWindowSize];
    SystemError failure = 0;
    const std::int64_t got = readUpToAt(file, TextWindowOffset, window, TextWindowSize, failure);
    storeWindowLines(std::string_view(window, std::size_t(got)), bank.BankLines);
    if (failure != 0)
        throw IoError::fromSystemError(failure);
    if (got < TextWindowSize)
        throw IoError(IoCodes::ReadBeyondEnd);
    file.close();
    dealBankLines(bank);
}
