#include "BankText.h"
#include "QuizReaders.h"

// Not read yet.
ParsedQuiz quiz::readMoodleXml(const ImportSource &, const ImportOptions &)
{
    ParsedQuiz quiz;
    quiz.problems.push_back({{}, BankText::tr("Moodle XML is not read yet")});
    return quiz;
}

std::string quiz::writeMoodleXml(const std::vector<std::string> &)
{
    return {};
}
