#include "BankText.h"
#include "QuizReaders.h"

// Not read yet.
ParsedQuiz quiz::readSpreadsheet(QuizFormat, const ImportSource &, const ImportOptions &)
{
    ParsedQuiz quiz;
    quiz.places = ParsedQuiz::Places::Cells;
    quiz.problems.push_back({{}, BankText::tr("spreadsheets are not read yet")});
    return quiz;
}

ParsedQuiz quiz::readCsv(const SourceText &, const ImportOptions &)
{
    ParsedQuiz quiz;
    quiz.places = ParsedQuiz::Places::Cells;
    quiz.problems.push_back({{}, BankText::tr("CSV is not read yet")});
    return quiz;
}

bool quiz::looksLikeCsv(const SourceText &, std::string &)
{
    return false;
}
