// The question editors' model (tools/bank/BankDocument): opening the files a
// teacher has, the rules after each change, undo and redo, and a bank saved
// byte for byte as the bank tool builds it.

#include "BankDocument.h"
#include "BankFiles.h"
#include "Cp1251.h"

#include <doctest.h>

#include <string>
#include <vector>

namespace {

std::string readFile(const std::string &path)
{
    std::string data, error;
    REQUIRE_MESSAGE(BankFiles::read(path, data, error), error);
    return data;
}

const std::string &shippedBank()
{
    static const std::string bank = readFile(TESTER_DATA_DIR "/rainbow.bmp");
    return bank;
}

const std::string &shippedSource()
{
    static const std::string source = readFile(TESTER_DATA_DIR "/questions.txt");
    return source;
}

BankDocument openedShippedBank(const TextMeasure *measure = nullptr)
{
    BankDocument document(measure);
    std::string error;
    REQUIRE(document.openBank(shippedBank(), "rainbow.bmp", error));
    return document;
}

// The test window as a rough rule of thumb: ten pixels a character, and a
// question line for every hundred characters.
class RuleOfThumb : public TextMeasure
{
public:
    int questionLines(std::u16string_view text) const override { return int(text.size() + 99) / 100; }
    int shownQuestionLines() const override { return 6; }
    int answerWidth(std::u16string_view text) const override { return int(text.size()) * 10; }
};

int sumOfEntries(const BankDocument &document)
{
    int bytes = 0;
    for (int q = 0; q < BankDocument::Questions; ++q) {
        for (int f = 0; f < BankDocument::Fields; ++f)
            bytes += int(document.characters(q, f).size()) + 2;
    }
    return bytes;
}

}  // namespace

TEST_CASE("the shipped bank opens whole and saves byte for byte")
{
    BankDocument document = openedShippedBank();
    CHECK(document.faults().empty());
    CHECK(document.text(0, 1) == "Четыре");
    CHECK(document.canSave());
    CHECK_FALSE(document.modified());
    CHECK(document.bankFile() == shippedBank());
    CHECK(document.usedBytes() == sumOfEntries(document));

    // Its source opens to the same bank, and the bank's source is that text.
    BankDocument fromSource;
    std::string error;
    REQUIRE(fromSource.openSource(shippedSource(), "questions.txt", error));
    CHECK(fromSource.faults().empty());
    CHECK(fromSource.bankFile() == shippedBank());
    CHECK(document.sourceText() == shippedSource());
}

TEST_CASE("each change keeps the rules and the budget up to date")
{
    BankDocument document = openedShippedBank();
    const int before = document.usedBytes();
    document.setText(4, 1, "Пять спутников");
    CHECK(document.usedBytes() == sumOfEntries(document));
    CHECK(document.usedBytes() != before);
    CHECK(document.modified());

    struct Case
    {
        const char *name;
        std::string text;
        std::ptrdiff_t index;  // of the problem's character, -1 for the entry
    };
    const Case cases[] = {
        {"a character with no Windows-1251 byte", "Ответ ✓", 6},
        {"an empty entry", "", -1},
        {"blanks only", "   ", -1},
        {"a control character", std::string("a\tb"), 1},
    };
    for (const Case &c : cases) {
        INFO(c.name);
        document.setText(7, 2, c.text);
        REQUIRE(document.problems(7).size() == 1);
        CHECK(document.problems(7)[0].field == 2);
        CHECK(document.problems(7)[0].index == c.index);
        CHECK(document.problems(7)[0].blocksSaving);
        CHECK_FALSE(document.canSave());
        CHECK(document.questionsBlockingSave() == std::vector<int>{7});
    }
    document.setText(7, 2, "Исправлено");
    CHECK_FALSE(document.hasProblems(7));
    CHECK(document.canSave());

    // A pasted line break becomes a blank, and says so.
    CHECK(document.setText(3, 0, "Первая строка\r\nвторая\nтретья"));
    CHECK(document.text(3, 0) == "Первая строка вторая третья");
    CHECK_FALSE(document.setText(3, 0, "Одна строка"));

    // Over the text window's 8,600 bytes: refused, and said by how much.
    document.setText(0, 0, std::string(8000, 'x'));
    CHECK(document.usedBytes() > BankDocument::byteBudget());
    REQUIRE(document.budgetProblem());
    CHECK(document.budgetProblem()->find("8600") != std::string::npos);
    CHECK_FALSE(document.canSave());
}

TEST_CASE("what the test window cuts is said, and does not keep the bank from being saved")
{
    const RuleOfThumb measure;
    BankDocument document = openedShippedBank(&measure);
    document.setText(2, 3, std::string(200, 'w'));  // 2,000 pixels, wider than an answer box
    REQUIRE(document.problems(2).size() == 1);
    CHECK_FALSE(document.problems(2)[0].blocksSaving);
    document.setText(2, 0, std::string(700, 'q'));  // seven lines of a six-line box
    CHECK(document.problems(2).size() == 2);
    CHECK(document.canSave());
}

TEST_CASE("undo and redo walk the edits, typing in one entry being one edit")
{
    BankDocument document = openedShippedBank();
    const std::string original = document.bankFile();
    for (const char *typed : {"Ч", "Че", "Чет", "Четы"})
        document.setText(0, 1, typed);
    document.setText(1, 1, "Европе");
    document.moveQuestion(0, 33);
    CHECK(document.text(33, 1) == "Четы");
    CHECK(document.text(0, 1) == "Европе");

    CHECK(document.undo() == BankDocument::Position{0, 0, 0});  // the move
    CHECK(document.text(0, 1) == "Четы");
    CHECK(document.undo() == BankDocument::Position{1, 1, 0});
    CHECK(document.undo() == BankDocument::Position{0, 1, 0});  // all the typing at once
    CHECK_FALSE(document.canUndo());
    CHECK(document.bankFile() == original);
    CHECK_FALSE(document.modified());

    CHECK(document.redo());
    CHECK(document.text(0, 1) == "Четы");
    CHECK(document.modified());
    // A new edit drops what could be redone.
    document.setText(5, 0, "Новый вопрос?");
    CHECK_FALSE(document.canRedo());

    document.markSaved();
    CHECK_FALSE(document.modified());
    document.setText(5, 0, "Новый вопрос?!");  // after a save, a new edit
    CHECK(document.modified());
    document.undo();
    CHECK_FALSE(document.modified());
    CHECK(document.text(5, 0) == "Новый вопрос?");
}

TEST_CASE("a bank the program would show wrongly opens with each fault named")
{
    const std::size_t window = std::size_t(TextWindowOffset);
    SUBCASE("a line that ends in LF alone")
    {
        // Line 1's CR gone, and line 2 ending in CR CR LF: still 170 lines,
        // the first two of them one to the program.
        std::string bank = shippedBank();
        const std::size_t first = bank.find("\r\n", window);
        bank.replace(first, 2, "\n");
        const std::size_t second = bank.find("\r\n", first);
        bank.replace(second, 2, "\r\r\n");
        REQUIRE(bank.size() == shippedBank().size());
        BankDocument document;
        std::string error;
        REQUIRE(document.openBank(bank, "rainbow.bmp", error));
        REQUIRE(document.faults().size() == 1);
        CHECK(document.faults()[0].message.find("line 1 ") != std::string::npos);
        CHECK(document.faults()[0].questions == std::vector<int>{0});
        CHECK(document.text(0, 0).ends_with("высоты?Четыре"));
    }
    SUBCASE("a bank of LF line ends, as a Linux editor saves it")
    {
        std::string bank = shippedBank();
        for (std::size_t at = bank.find("\r\n", window); at != std::string::npos; at = bank.find("\r\n", at))
            bank.replace(at, 2, "\n");
        bank.resize(shippedBank().size(), '\x01');
        BankDocument document;
        std::string error;
        REQUIRE(document.openBank(bank, "rainbow.bmp", error));
        REQUIRE(document.faults().size() == 1);
        CHECK(document.faults()[0].questions.size() == 34);
        CHECK(document.text(0, 1) == "Четыре");
        CHECK(document.canSave());  // saving writes CR LF
        CHECK(document.bankFile() == shippedBank());
    }
    SUBCASE("a NUL byte in an entry")
    {
        std::string bank = shippedBank();
        bank[window + 3] = '\0';
        BankDocument document;
        std::string error;
        REQUIRE(document.openBank(bank, "rainbow.bmp", error));
        REQUIRE(document.hasProblems(0));
        CHECK(document.problems(0)[0].index == 3);
    }
    SUBCASE("fewer lines than the program deals")
    {
        std::string bank = shippedBank();
        // Question 34's last answer loses its line end: 169 whole lines.
        const std::size_t last = bank.rfind("\r\n", window + std::size_t(sumOfEntries(openedShippedBank())));
        bank.replace(last, 2, "  ");
        BankDocument document;
        std::string error;
        REQUIRE(document.openBank(bank, "rainbow.bmp", error));
        REQUIRE(document.faults().size() == 1);
        CHECK(document.faults()[0].questions == std::vector<int>{33});
        CHECK(document.hasProblems(33));  // its last entry is empty
    }
    SUBCASE("a file that is no bank is refused")
    {
        BankDocument document;
        std::string error;
        CHECK_FALSE(document.openBank("BM short", "x.bmp", error));
        CHECK(error.find("x.bmp") != std::string::npos);
        CHECK(document.text(0, 0).empty());
    }
}

TEST_CASE("a source with faults opens as far as it reads")
{
    std::string source = shippedSource();
    source.erase(source.rfind('\n', source.size() - 2) + 1);  // 169 lines
    source.replace(0, 2, "\xC2\xEE");                         // Windows-1251 "Во" in line 1
    BankDocument document;
    std::string error;
    REQUIRE(document.openSource(source, "questions.txt", error));
    REQUIRE(document.faults().size() == 2);
    CHECK(document.faults()[0].questions == std::vector<int>{0});
    CHECK(document.text(0, 0).starts_with("Во"));
    CHECK(document.faults()[1].questions == std::vector<int>{33});
}

TEST_CASE("a quiz file with more questions than the bank holds asks which")
{
    std::string aiken = readFile(TESTER_TEST_DATA_DIR "/rainbow.aiken.txt");
    BankDocument document;
    std::optional<BankDocument::Choice> choice;
    std::string error;
    REQUIRE(document.openImport(aiken, "rainbow.aiken.txt", choice, error));
    CHECK_FALSE(choice);
    CHECK(document.text(0, 1) == "Четыре");
    CHECK(document.canSave());

    aiken += "\nЕщё вопрос?\nA) Да\nB) Нет\nC) Может быть\nD) Не знаю\nANSWER: B\n";
    REQUIRE(document.openImport(aiken, "more.txt", choice, error));
    REQUIRE(choice);
    CHECK(choice->questions.size() == 35);
    std::vector<ImportedQuestion> picked(choice->questions.begin() + 1, choice->questions.end());
    document.takeQuestions(picked);
    CHECK(document.text(33, 1) == "Нет");
    CHECK(document.text(33, 2) == "Да");

    CHECK_FALSE(document.openImport("nothing to read", "x.txt", choice, error));
    CHECK_FALSE(error.empty());
}

TEST_CASE("an import whose symbols the test cannot show is offered their plain spellings")
{
    // The shipped questions, the first with symbols the bank has no byte for.
    std::string aiken = readFile(TESTER_TEST_DATA_DIR "/rainbow.aiken.txt");
    const std::size_t first = aiken.find('\n');
    aiken.insert(first, " (x² ≤ 4)");
    BankDocument document;
    std::optional<BankDocument::Choice> choice;
    std::string error;
    document.openImport(aiken, "rainbow.aiken.txt", choice, error);
    CHECK(document.substitutable() == 1);

    const ImportSource source(aiken);
    REQUIRE(document.openImport(source, "rainbow.aiken.txt", choice, error, true));
    CHECK(document.substitutable() == 0);
    CHECK(document.text(0, 0).ends_with("(x^2 <= 4)"));
    CHECK(document.canSave());
}

TEST_CASE("finding, whatever the case, round the bank")
{
    BankDocument document = openedShippedBank();
    const auto first = document.find(U"GALILEO", {0, 0, 0});
    REQUIRE(first);
    CHECK(first->question == 1);
    CHECK(document.find(U"ЧЕТЫРЕ", {0, 0, 0}) == BankDocument::Position{0, 1, 0});

    document.setText(10, 3, "Ёлка и ещё одна ёлка");
    CHECK(document.find(U"ёлка", {10, 3, 0}) == BankDocument::Position{10, 3, 0});
    CHECK(document.find(U"ЁЛКА", {10, 3, 1}) == BankDocument::Position{10, 3, 16});
    // From past its last place, round the bank to its first.
    CHECK(document.find(U"ёлка", {10, 3, 17}) == BankDocument::Position{10, 3, 0});
    CHECK(document.find(U"ёлка", {20, 0, 0}) == BankDocument::Position{10, 3, 0});
    CHECK_FALSE(document.find(U"нет такого текста", {5, 0, 0}));
}

TEST_CASE("a file is read as a bank, as the bank tool's text or as an import, as its bytes or name tell")
{
    const std::string aiken = "What is 2+2?\nA. 4\nB. 3\nC. 5\nD. 6\nANSWER: A\n";
    const std::string moodle = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<quiz></quiz>\n";
    struct Case
    {
        const char *what;
        std::string bytes;
        const char *name;
        BankDocument::Reading::Kind kind;
        bool whole;
    };
    const Case cases[] = {
        {"the shipped bank", shippedBank(), "rainbow.bmp", BankDocument::Reading::Bank, true},
        {"a bank's name, whatever its bytes", "not a bank", "OLD.BMP", BankDocument::Reading::Bank, true},
        {"the bank tool's text", shippedSource(), "questions.txt", BankDocument::Reading::Source, true},
        {"Aiken", aiken, "quiz.txt", BankDocument::Reading::Import, true},
        {"Moodle XML, read as needed", moodle, "quiz.xml", BankDocument::Reading::Import, false},
    };
    for (const Case &c : cases) {
        CAPTURE(c.what);
        const ImportSource source(c.bytes);
        const BankDocument::Reading reading = BankDocument::readingOf(source, c.name);
        CHECK(reading.kind == c.kind);
        CHECK(reading.whole == c.whole);
        if (reading.whole)
            CHECK(reading.bytes == c.bytes);
    }
}
