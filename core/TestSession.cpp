#include "TestSession.h"

#include "Cp1251.h"
#include "QuestionFile.h"

std::string studentField(std::string_view boxText, int maxChars)
{
    const std::string_view line = boxText.substr(0, boxText.find_first_of("\r\n"));
    return std::string(line.substr(0, std::size_t(maxChars)));
}

std::string taskName(std::string_view counterText)
{
    if (counterText == "XX")
        return toWindows1251(u"Все ") + std::to_string(QuestionCount) + toWindows1251(u" задания сохранены");
    return toWindows1251(u"Задание ") + std::string(counterText) + toWindows1251(u" из ")
        + std::to_string(QuestionCount);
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
    startTest(window, tables(), [this] { LoadQuestionBank(); });
}

void TestSession::ShowTask(TestWindowControls &window)
{
    showTask(window, tables());
}

void TestSession::save(TestWindowControls &window)
{
    saveAnswer(window, tables());
}

std::string TestSession::finish(TestWindowControls &window)
{
    window.hideSaveButton();
    const std::uint8_t score = countRightAnswers(GivenAnswers, CorrectPositions);
    const std::uint8_t percent = percentRight(score);
    appendToResultsLog(ResultsLogName, ResultBlock::write(StudentRecord, score, percent), *m_logOps);
    return scoreMessage(score, percent);
}
