#include "BankText.h"
#include "QuizReaders.h"

// Not read yet.
ParsedQuiz quiz::readDocument(QuizFormat, const ImportSource &, const ImportOptions &)
{
    ParsedQuiz quiz;
    quiz.places = ParsedQuiz::Places::Paragraphs;
    quiz.problems.push_back({{}, BankText::tr("documents are not read yet")});
    return quiz;
}

ParsedQuiz quiz::readMarkedText(const SourceText &, const ImportOptions &)
{
    ParsedQuiz quiz;
    quiz.problems.push_back({{}, BankText::tr("marked text is not read yet")});
    return quiz;
}

bool quiz::looksLikeMarkedText(const SourceText &, std::string &)
{
    return false;
}
