// What the teacher's Windows program decides without a window: the students'
// rights from an access list, the folder check's verdict, the workbook's
// name, the bank tool's report in a box and the command line of a tool.

#include "TeacherTools.h"

#include <doctest.h>

#include <windows.h>

#include <shellapi.h>

#include <string>
#include <vector>

using namespace teacher;
namespace r = teacher::rights;

namespace {

// What the installer's icacls commands give each of the lab's files.
constexpr std::uint32_t FolderLab = 0x001200A9;    // (RX)
constexpr std::uint32_t BankLab = 0x00120089;      // (R)
constexpr std::uint32_t LogLab = 0x00100084;       // (AD,RA,S)
constexpr std::uint32_t LogReadable = 0x0012008D;  // (RD,RA,REA,RC,S,AD): read and append
constexpr std::uint32_t Modify = 0x001301BF;       // (M)

FolderFacts labFolder()
{
    FolderFacts facts;
    facts.path = "C:\\Tester";
    facts.present = true;
    facts.teacherCanWrite = true;
    facts.students = FolderLab;
    facts.bank = {true, true, BankLab};
    facts.log = {true, true, LogLab};
    return facts;
}

std::vector<std::string> lines(const std::string &text)
{
    std::vector<std::string> out;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        out.push_back(text.substr(start, end - start));
    out.push_back(text.substr(start));
    return out;
}

int countOf(const std::string &text, const std::string &part)
{
    int n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

}  // namespace

TEST_CASE("a student's rights follow the access list in order")
{
    struct Row
    {
        const char *name;
        std::vector<AccessEntry> entries;
        std::uint32_t expected;
    };
    // clang-format off
    const Row rows[] = {
        {"others' entries grant nothing", {{true, r::All, false, false}}, 0},
        {"allowed, then denied: stays allowed", {{true, r::ReadData, true, false}, {false, r::ReadData, true, false}},
         r::ReadData},
        {"denied first: stays denied", {{false, r::WriteData, true, false}, {true, r::WriteData | r::ReadData, true, false}},
         r::ReadData},
        {"inherit-only entries are for what is made inside", {{true, r::All, true, true}}, 0},
        {"generic read maps to the file's read rights", {{true, r::GenericRead, true, false}}, 0x00120089},
        {"generic all is every right", {{true, r::GenericAll, true, false}}, r::All},
    };
    // clang-format on
    for (const Row &row : rows) {
        CAPTURE(row.name);
        CHECK(studentRights(row.entries) == row.expected);
    }
    CHECK(studentRights({}, false) == r::All);
}

TEST_CASE("the folder check: what stops a test, what the rights allow beyond the lab's, what the teacher cannot do")
{
    struct Row
    {
        const char *name;
        void (*change)(FolderFacts &);
        bool ok;
        std::vector<const char *> says;  // each in its own point
    };
    // clang-format off
    const Row rows[] = {
        {"the lab's rights", [](FolderFacts &) {}, true, {}},
        {"open to every user (no lab rights)",
         [](FolderFacts &f) { f.students = f.bank.students = f.log.students = Modify; }, true,
         {"Права для класса не заданы"}},
        {"students may rewrite the log", [](FolderFacts &f) { f.log.students = Modify; }, true,
         {"могут переписать или удалить журнал"}},
        {"students may read the log", [](FolderFacts &f) { f.log.students = LogReadable; }, true,
         {"могут прочитать журнал temp.txt"}},
        {"students may change the bank and the folder",
         [](FolderFacts &f) { f.bank.students = f.students = Modify; }, true,
         {"могут создавать, удалять", "могут изменить файл вопросов"}},
        {"the teacher cannot write", [](FolderFacts &f) { f.teacherCanWrite = false; }, true,
         {"У вас нет права создавать файлы"}},
        {"rights that cannot be read decide nothing",
         [](FolderFacts &f) { f.students = f.log.students = std::nullopt; }, true,
         {"Не удалось прочитать права на папку, temp.txt"}},
        {"students cannot append to the log", [](FolderFacts &f) { f.log.students = LogLab & ~r::AppendData; }, false,
         {"не могут дописать в журнал"}},
        {"students cannot read the bank", [](FolderFacts &f) { f.bank.students = 0; }, false,
         {"не могут прочитать файл вопросов"}},
        {"no bank and no log", [](FolderFacts &f) { f.bank = {}; f.log = {}; }, false,
         {"Файла вопросов rainbow.bmp нет", "Журнала результатов temp.txt нет"}},
        {"a log the teacher cannot read", [](FolderFacts &f) { f.log.readable = false; }, false,
         {"temp.txt не открывается"}},
    };
    // clang-format on
    for (const Row &row : rows) {
        CAPTURE(row.name);
        FolderFacts facts = labFolder();
        row.change(facts);
        const Verdict verdict = checkFolder(facts);
        CAPTURE(verdict.text);
        CHECK(verdict.ok == row.ok);
        // The verdict first: the start of the box is what a glance (and Wine's trace) takes in.
        CHECK(verdict.text.rfind(row.ok ? "Всё в порядке" : "Не всё готово к тесту", 0) == 0);
        CHECK(verdict.notes == (row.ok && !row.says.empty()));
        CHECK(countOf(verdict.text, "\n• ") == int(row.says.size()));
        for (const char *part : row.says)
            CHECK(countOf(verdict.text, part) == 1);
    }

    FolderFacts missing;
    missing.path = "C:\\Нет";
    const Verdict verdict = checkFolder(missing);
    CHECK_FALSE(verdict.ok);
    CHECK(verdict.text.rfind("Рабочей папки «C:\\Нет» нет", 0) == 0);
}

TEST_CASE("the workbook's name: the date, then a number from the second one on")
{
    CHECK(resultsFileName("2026-12-15", 1) == "Результаты 2026-12-15.xlsx");
    CHECK(resultsFileName("2026-12-15", 2) == "Результаты 2026-12-15 (2).xlsx");
}

TEST_CASE("the bank tool's report in a box: warnings and summary, not the listing")
{
    const std::string out =
        "1. (question 1, line 1) Q?\n   + A\n   - B\n"
        "tester-bank: f.gift: questions found: 35; suitable: 34; taken: 34; skipped: 1\r\n"
        "tester-bank: a dry run: no bank written\n";
    const std::string err = "tester-bank: reading f.gift as GIFT\nf.gift:40: skipped (true/false): no options\n";
    CHECK(lines(bankReport(out, err))
          == std::vector<std::string>{"reading f.gift as GIFT", "f.gift:40: skipped (true/false): no options",
                                      "f.gift: questions found: 35; suitable: 34; taken: 34; skipped: 1",
                                      "a dry run: no bank written", ""});
    CHECK(lines(bankReport(out, err, 3))
          == std::vector<std::string>{"reading f.gift as GIFT", "f.gift:40: skipped (true/false): no options",
                                      "… и ещё строк: 2", ""});
}

TEST_CASE("a tool's arguments come back from its command line as they were")
{
    for (const std::string argument : {"plain", "", "with space", "C:\\Lab Work\\", "quote\"inside",
                                       "back\\\\\"slashes", "C:\\a\\b c", "Результаты 2026-12-15.xlsx", "tab\tin"}) {
        CAPTURE(argument);
        const std::string line = "tool.exe " + quoteArgument(argument) + " next";
        const int size = MultiByteToWideChar(CP_UTF8, 0, line.data(), int(line.size()), nullptr, 0);
        std::wstring utf16(size, L'\0');
        MultiByteToWideChar(CP_UTF8, 0, line.data(), int(line.size()), utf16.data(), size);
        int count = 0;
        wchar_t **parsed = CommandLineToArgvW(utf16.c_str(), &count);
        REQUIRE(count == 3);
        const std::wstring back = parsed[1];
        LocalFree(parsed);
        const int bytes = WideCharToMultiByte(CP_UTF8, 0, back.data(), int(back.size()), nullptr, 0, nullptr, nullptr);
        std::string utf8(bytes, '\0');
        WideCharToMultiByte(CP_UTF8, 0, back.data(), int(back.size()), utf8.data(), bytes, nullptr, nullptr);
        CHECK(utf8 == argument);
    }
}
