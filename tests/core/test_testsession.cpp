// A whole test through TestSession over a window that only records what it is
// told: the same steps both programs take, without either toolkit.

#include "Cp1251.h"
#include "IoError.h"
#include "QuestionFile.h"
#include "RandomSource.h"
#include "ResultBlock.h"
#include "Score.h"
#include "Support.h"
#include "TestSession.h"

#include <doctest.h>

#include <map>

namespace {

std::string cp1251(std::u16string_view text)
{
    return toWindows1251(text);
}

// The test window's controls as plain values.
class FakeWindow final : public TestWindowControls
{
public:
    std::string counter = "0", question;  // the counter as the label shows it
    std::string counterName;              // and as a screen reader says it
    std::map<int, std::string> answers;
    int marked = 0;
    bool finishShown = false, counterRed = false, saveHidden = false;

    void showCounter(const TaskCounter &shown) override
    {
        counter = shown.text();
        counterName = shown.spokenName();
    }
    void setQuestionText(const std::string &text) override { question = text; }
    void setAnswerText(int box, const std::string &text) override { answers[box] = text; }
    bool isOptionMarked(int option) const override { return marked == option; }
    void markOption(int option) override { marked = option; }
    void showFinishButton() override { finishShown = true; }
    void setCounterRed() override { counterRed = true; }
    void hideSaveButton() override { saveHidden = true; }
};

// A working folder with a bank whose question j reads "Qj", right answer
// "Rj", others "Aj", "Bj", "Cj", and an empty results log; the test runs in it.
class WorkingFolder
{
public:
    WorkingFolder()
        : m_previous(fs::current_path())
    {
        std::string file(TextWindowOffset, 'H');
        for (int j = 1; j <= QuestionCount; ++j) {
            for (const char *prefix : {"Q", "R", "A", "B", "C"})
                file += prefix + std::to_string(j) + "\r\n";
        }
        file.resize(TextWindowOffset + TextWindowSize, ' ');
        writeFile(m_folder.file(QuestionFileName), file);
        writeFile(m_folder.file(ResultsLogName), "");
        fs::current_path(m_folder.path());
        // Every draw cycles through 0, 1, 2, ...: a fixed test.
        setRandomSourceForTesting([next = 0](int below) mutable { return next++ % below; });
    }
    ~WorkingFolder()
    {
        setRandomSourceForTesting({});
        fs::current_path(m_previous);
    }

    std::string log() const { return readFile(m_folder.file(ResultsLogName)); }
    void remove(const char *name) const { fs::remove(m_folder.file(name)); }

private:
    fs::path m_previous;
    ScratchFolder m_folder;
};

// The box that shows the right answer of the task on the window.
int rightBox(const FakeWindow &window)
{
    for (const auto &[box, text] : window.answers) {
        if (!text.empty() && text[0] == 'R')
            return box;
    }
    return 0;
}

}  // namespace

TEST_CASE("a whole test: start, 34 saves, the end state and the finish")
{
    WorkingFolder folder;
    TestSession session;
    FakeWindow window;
    session.storeStudent(cp1251(u"Иванов И.И."), cp1251(u"ТС21"));

    session.start(window);
    CHECK(session.TestState.TaskNumber == 1);
    CHECK(window.counter == "1");
    CHECK(window.marked == 1);
    CHECK(window.question == "Q" + std::to_string(session.TestState.CurrentQuestion));
    CHECK(session.CorrectPositions[1] == rightBox(window));

    std::map<int, int> asked;
    int right = 0;
    for (int task = 1; task <= QuestionCount; ++task) {
        REQUIRE(window.counter == std::to_string(task));
        ++asked[session.TestState.CurrentQuestion];
        // Right in every task but every fourth.
        const int box = task % 4 == 0 ? rightBox(window) % 4 + 1 : rightBox(window);
        right += box == rightBox(window);
        window.marked = box;
        CHECK_FALSE(session.ended());
        session.save(window);
        CHECK(session.GivenAnswers[task] == box);
    }
    CHECK(asked.size() == std::size_t(QuestionCount));  // each question once

    CHECK(session.ended());
    CHECK(window.counter == "XX");
    CHECK(window.counterName == cp1251(u"Все 34 задания сохранены"));
    CHECK(window.question.empty());
    for (int box = 1; box <= OptionCount; ++box)
        CHECK(window.answers[box].empty());
    CHECK((window.finishShown && window.counterRed && window.saveHidden));

    const std::string message = session.finish(window);
    const auto percent = percentRight(std::uint8_t(right));
    CHECK(right == 26);
    CHECK(message == scoreMessage(std::uint8_t(right), percent));
    CHECK(folder.log() == ResultBlock::write(session.StudentRecord, std::uint8_t(right), percent));
    CHECK(folder.log().rfind(cp1251(u"Студент Иванов И.И.\r\nгруппа ТС21\r\n"), 0) == 0);
}

TEST_CASE("a new activation starts afresh; one without a bank shows nothing new")
{
    WorkingFolder folder;
    TestSession session;
    FakeWindow window;
    session.start(window);
    for (int task = 1; task <= 5; ++task)
        session.save(window);
    REQUIRE(session.TestState.TaskNumber == 6);

    session.start(window);
    CHECK(session.TestState.TaskNumber == 1);
    CHECK(window.counter == "1");
    for (int task = 2; task <= QuestionCount; ++task) {
        CHECK(session.CorrectPositions[task] == 5);
        CHECK(session.TestState.AskedQuestions[task] == 0);
    }
    CHECK(session.GivenAnswers[3] != 0);  // kept until saved over

    folder.remove(QuestionFileName);
    window.counter = "unchanged";
    CHECK_THROWS_AS(session.start(window), IoError);
    CHECK(window.counter == "unchanged");
    CHECK(session.TestState.TaskNumber == 1);
    for (int task = 1; task <= QuestionCount; ++task)
        CHECK(session.CorrectPositions[task] == 5);
}

TEST_CASE("a finish the log refuses: the error, the log as it was")
{
    WorkingFolder folder;
    TestSession session;
    FakeWindow window;
    session.start(window);
    folder.remove(ResultsLogName);  // the log is never created
    CHECK_THROWS_AS(session.finish(window), IoError);
    CHECK(window.saveHidden);
}

TEST_CASE("the student's fields: the first line, cut to its limit")
{
    struct Row
    {
        const char *name;
        std::u16string nameBox, groupBox, name30, group4;
    };
    const Row rows[] = {
        {"as typed", u"Петров П.П.", u"12", u"Петров П.П.", u"12"},
        {"cut to 30 and 4", u"Константинопольский-Задунайский А.", u"ТС-210", u"Константинопольский-Задунайски",
         u"ТС-2"},
        {"the first line only", u"Сидоров\r\nлишнее", u"7\nx", u"Сидоров", u"7"},
        {"empty", u"", u"", u"", u""},
    };
    for (const Row &row : rows) {
        SUBCASE(row.name)
        {
            TestSession session;
            session.storeStudent(cp1251(row.nameBox), cp1251(row.groupBox));
            CHECK(session.StudentRecord.StudentName == cp1251(row.name30));
            CHECK(session.StudentRecord.GroupNumber == cp1251(row.group4));
        }
    }
}

TEST_CASE("what a screen reader says")
{
    CHECK(TaskCounter::task(5).spokenName() == cp1251(u"Задание 5 из 34"));
    CHECK(TaskCounter::task(0).spokenName() == cp1251(u"Задание 0 из 34"));  // before the first activation
    CHECK(TaskCounter::allSaved().spokenName() == cp1251(u"Все 34 задания сохранены"));
    CHECK(answerName(2, cp1251(u"Шина CAN")) == cp1251(u"Ответ 2: Шина CAN"));
    CHECK(answerName(3, "") == cp1251(u"Ответ 3"));
}
