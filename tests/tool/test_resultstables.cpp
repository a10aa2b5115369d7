// The results reader's own ways, kept where the results benchmark showed
// the standard ones slower: the log parser's texts found by their bytes and
// the few it keeps for the whole log, ByTextData, the table's byte writer
// (against the plain writer's table) and the entry list in huge pages.

#include "Cp1251.h"
#include "LogParser.h"
#include "ResultBlock.h"
#include "ResultsLogReader.h"
#include "ResultsReport.h"
#include "TextData.h"
#include "Utf.h"

#include <doctest.h>

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

namespace {

std::string block(const std::string &name, const std::string &group, int score = 17)
{
    TStudentRecord student;
    student.StudentName = name;
    student.GroupNumber = group;
    student.TicketNumber = 3;
    return ResultBlock::write(student, std::uint8_t(score), std::uint8_t(score * 100 / 34));
}

std::string cp1251(const char16_t *text)
{
    return toWindows1251(std::u16string_view(text));
}

struct ReadEntry
{
    std::string name;
    std::string group;
    LogParser::TextId nameId = 0;
    bool lasting = false;
};

// The log fed `piece` bytes at a time, each entry's texts taken right after
// the feed that read it, as the reader takes them.
std::vector<ReadEntry> readInPieces(LogParser &parser, std::string_view log, std::size_t piece)
{
    std::vector<ReadEntry> read;
    const auto take = [&] {
        for (const LogParser::Entry &e : parser.entries())
            read.push_back({parser.utf8Text(e.name), parser.utf8Text(e.group), e.name, parser.lasting(e.name)});
        parser.entries().clear();
    };
    for (std::size_t at = 0; at < log.size(); at += piece) {
        parser.feed(log.substr(at, piece));
        take();
    }
    parser.finish();
    take();
    return read;
}

}  // namespace

TEST_CASE("the parser finds a name again by its bytes and their encoding")
{
    // A class of 30 taking the test again and again, in pieces that split
    // blocks and characters anywhere; then a block whose name and group are
    // UTF-8 bytes read as Windows-1251, followed by the same texts in a block
    // saved again as UTF-8.
    std::vector<std::string> names;
    std::string log;
    for (int i = 0; i < 3000; ++i) {
        const std::u16string name = u"Ученик-" + std::u16string(1, char16_t(u'А' + i % 30)) + u" А.Б.";
        names.push_back(utf::toUtf8(name));
        log += block(toWindows1251(name), cp1251(u"ТС-21"));
    }
    const std::string ivanov = "Иванов";
    const std::string group = "ТС";
    log += block(ivanov, group);
    log += utf8FromWindows1251(block(cp1251(u"Иванов"), cp1251(u"ТС")));

    LogParser parser;
    const std::vector<ReadEntry> read = readInPieces(parser, log, 777);
    REQUIRE(read.size() == names.size() + 2);
    for (std::size_t i = 0; i < names.size(); ++i) {
        CHECK(read[i].name == names[i]);
        CHECK(read[i].group == "ТС-21");
        CHECK(read[i].lasting);
        CHECK(read[i].nameId == read[i % 30].nameId);
        if (i < 30)
            CHECK(std::count_if(read.begin(), read.begin() + 30,
                                [&](const ReadEntry &r) { return r.nameId == read[i].nameId; })
                  == 1);
    }
    const ReadEntry &asBytes = read[names.size()];
    const ReadEntry &asUtf8 = read[names.size() + 1];
    CHECK(asBytes.name == utf8FromWindows1251(ivanov));
    CHECK(asBytes.group == utf8FromWindows1251(group));
    CHECK(asUtf8.name == ivanov);
    CHECK(asUtf8.group == group);
    CHECK(asBytes.nameId != asUtf8.nameId);
}

TEST_CASE("a log of all different names keeps only so many texts for the whole log")
{
    // More names than the parser keeps, then names from the start and the end
    // again; the pieces split the blocks, so that an open block's name has
    // to outlive the texts dropped at the next piece.
    constexpr int Students = 70000;
    std::string log;
    for (int k = 0; k < Students; ++k)
        log += block("s" + std::to_string(k), "G");
    for (const int k : {0, 7, 60000, Students - 1})
        log += block("s" + std::to_string(k), "G");

    for (const std::size_t piece : {std::size_t(100), std::size_t(1) << 16}) {
        CAPTURE(piece);
        LogParser parser;
        const std::vector<ReadEntry> read = readInPieces(parser, log, piece);
        REQUIRE(read.size() == std::size_t(Students) + 4);
        for (int k = 0; k < Students; ++k)
            REQUIRE(read[std::size_t(k)].name == "s" + std::to_string(k));
        // The lasting ones are the first texts read, not all of them.
        const auto firstPassing = std::find_if(read.begin(), read.end(), [](const ReadEntry &r) { return !r.lasting; });
        REQUIRE(firstPassing != read.end());
        CHECK(firstPassing - read.begin() > 10000);
        CHECK(std::none_of(firstPassing, read.begin() + Students, [](const ReadEntry &r) { return r.lasting; }));
        // Met again, a lasting name is the same text; a passing one is read again.
        const ReadEntry *again = &read[std::size_t(Students)];
        for (const int k : {0, 7, 60000, Students - 1}) {
            CHECK(again->name == "s" + std::to_string(k));
            if (read[std::size_t(k)].lasting)
                CHECK(again->nameId == read[std::size_t(k)].nameId);
            ++again;
        }
        CHECK(read[0].lasting);
        CHECK(!read[std::size_t(Students) - 1].lasting);
    }
}

TEST_CASE("ByTextData keeps a value per text's data, or per pair")
{
    const std::string ivanov = "Иванов";
    const std::string ivanovAgain = ivanov;  // equal, not shared
    const std::string group = "ТС-21";
    ByTextData<int> values;
    bool added = false;

    values.of(ivanov, &added) = 1;
    CHECK(added);
    CHECK(values.of(ivanov, &added) == 1);
    CHECK(!added);
    CHECK(values.of(ivanovAgain, &added) == 0);  // a value of its own
    CHECK(added);
    CHECK(values.of(std::string_view(ivanov).substr(0, 2), &added) == 0);
    CHECK(added);
    values.of(ivanov, group) = 2;
    CHECK(values.of(ivanov, group, &added) == 2);
    CHECK(!added);
    CHECK(values.of(group, ivanov, &added) == 0);  // the pair's order counts
    CHECK(added);
    CHECK(values.of(ivanov) == 1);

    // Many texts: each value stays where it was made and is found again,
    // in either order, after the table has grown many times.
    std::vector<std::string> texts;
    for (int i = 0; i < 20000; ++i)
        texts.push_back("t" + std::to_string(i));
    std::vector<const int *> made;
    for (int i = 0; i < 20000; ++i) {
        int &value = values.of(texts[std::size_t(i)], group, &added);
        REQUIRE(added);
        value = i;
        made.push_back(&value);
    }
    for (int i = 19999; i >= 0; --i) {
        const int &value = values.of(texts[std::size_t(i)], group, &added);
        REQUIRE(!added);
        REQUIRE(&value == made[std::size_t(i)]);
        REQUIRE(value == i);
    }
    // In the order first asked for.
    const std::deque<int> &all = values.values();
    REQUIRE(all.size() == 5 + 20000);
    CHECK(all[0] == 1);
    CHECK(all[3] == 2);
    CHECK(all[5 + 12345] == 12345);
}

namespace {

// The table as the summary writes its own: every cell a string, each column
// as wide as its widest cell, two blanks between columns, the name and group
// left-aligned, no blanks at the end of a line.
std::string plainTable(const std::vector<ResultEntry> &entries, const ReportColumns &columns)
{
    std::vector<std::vector<std::string>> rows{reportHeader(columns)};
    for (std::size_t i = 0; i < entries.size(); ++i) {
        rows.push_back(reportRow(int(i + 1), entries[i], columns));
        rows.back()[1] = printable(rows.back()[1]);
        rows.back()[2] = printable(rows.back()[2]);
    }
    std::vector<std::size_t> width(rows[0].size());
    for (const auto &row : rows) {
        for (std::size_t c = 0; c < row.size(); ++c)
            width[c] = std::max(width[c], characterCount(row[c]));
    }
    std::string table;
    for (const auto &row : rows) {
        std::string line;
        for (std::size_t c = 0; c < row.size(); ++c) {
            const std::string pad(width[c] - characterCount(row[c]), ' ');
            line += (c ? "  " : "") + (c == 1 || c == 2 ? row[c] + pad : pad + row[c]);
        }
        line.erase(line.find_last_not_of(' ') + 1);
        table += line + '\n';
    }
    return table;
}

ResultEntry entry(std::string_view name, std::string_view group, int ticket, int score, int percent, int attempts = 1)
{
    ResultEntry e;
    e.name = name;
    e.group = group;
    e.ticket = std::uint8_t(ticket);
    e.score = std::uint8_t(score);
    e.percent = std::uint8_t(percent);
    e.attempts = attempts;
    return e;
}

}  // namespace

TEST_CASE("the table's byte writer writes what the plain writer does")
{
    // Texts shorter and longer than the words the writer copies, control
    // characters, empty texts; numbers of every width the columns take.
    const std::vector<std::string> names{"",
                                         "Ли",
                                         "Тестов Т.Т.",
                                         "Ёлкин-Щукин Ъ.Ю.",
                                         "Tab\there\x7f",
                                         "Обрывов Обрыв Обрывович Обрывовский",
                                         "Smith, \"J\" №5 €"};
    const std::vector<std::string> groups{"", "2004", "ТС-21", "группа номер сорок два"};
    struct Case
    {
        const char *what;
        std::size_t entries;
        ReportColumns columns;
    };
    const Case cases[] = {
        {"no tests", 0, {}},
        {"one test", 1, {}},
        {"row numbers to four digits, in several pieces", 3000, {}},
        {"grades", 120, {{50, 70, 85}, false}},
        {"grades and attempts", 1200, {{50, 70, 85}, true}},
    };
    for (const Case &c : cases) {
        CAPTURE(c.what);
        std::vector<ResultEntry> entries;
        for (std::size_t i = 0; i < c.entries; ++i) {
            const int n = int(i);
            entries.push_back(entry(names[i % names.size()], groups[i / 3 % groups.size()], n * 7 % 256, n % 35,
                                    n * 13 % 101, i == 1000 ? 300 : n % 12 + 1));
        }
        std::string written;
        int pieces = 0;
        resultsTable(entries, c.columns, [&](std::string_view piece) {
            written += piece;
            ++pieces;
        });
        CHECK(written == plainTable(entries, c.columns));
        if (c.entries >= 3000)
            CHECK(pieces > 2);
    }
}

TEST_CASE("a reserved entry list reads the same and is not moved as it fills")
{
    // Room for more than a few huge pages of entries; a log of fewer.
    constexpr std::size_t Room = 200000;
    std::string log;
    for (int i = 0; i < 5000; ++i)
        log += block("s" + std::to_string(i % 40), "G" + std::to_string(i % 3), i % 35);
    log += "stray\r\n";

    ResultsLogStream reserved;
    reserved.reserve(Room);
    for (std::size_t at = 0; at < log.size(); at += 4096)
        reserved.feed(std::string_view(log).substr(at, 4096));
    const LogReading got = reserved.finish();
    const LogReading plain = readResultsLog(log);

    CHECK(got.entries.capacity() >= Room);
    REQUIRE(got.entries.size() == plain.entries.size());
    for (std::size_t i = 0; i < got.entries.size(); ++i) {
        const ResultEntry &a = got.entries[i];
        const ResultEntry &b = plain.entries[i];
        REQUIRE(a.name == b.name);
        REQUIRE(a.group == b.group);
        REQUIRE(a.line == b.line);
        REQUIRE(a.percent == b.percent);
    }
    REQUIRE(got.notes.size() == 1);
    CHECK(got.notes[0].text == plain.notes[0].text);
}
