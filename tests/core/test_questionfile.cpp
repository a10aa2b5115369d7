// Loading the question file: line splitting, dealing, and what a failed load leaves.

#include "IoError.h"
#include "QuestionFile.h"
#include "Support.h"

#include <doctest.h>

#include <vector>

namespace {

std::string numberedLines(const std::string &prefix, int count, const std::string &end = "\r\n")
{
    std::string text;
    for (int i = 1; i <= count; ++i)
        text += prefix + std::to_string(i) + end;
    return text;
}

// A question file: 1078 header bytes, then the window bytes, padded with 'x'
// to `size` bytes (at least the window's end, 9678, unless told shorter).
std::string questionFile(const std::string &window, std::size_t size = 9678, char headerByte = 'H')
{
    std::string file(TextWindowOffset, headerByte);
    file += window;
    if (file.size() < size)
        file += std::string(size - file.size(), 'x');
    return file.substr(0, size);
}

std::string &slot(TQuestionBank &bank, const std::string &table, int index)
{
    if (table == "B")
        return bank.BankLines[index];
    if (table == "Q")
        return bank.QuestionTexts[index];
    if (table == "C")
        return bank.CorrectAnswers[index];
    if (table == "O1")
        return bank.OtherAnswers1[index];
    if (table == "O2")
        return bank.OtherAnswers2[index];
    return bank.OtherAnswers3[index];
}

// The code a load ends with, 0 when it loads.
int loadCode(const fs::path &path, TQuestionBank &bank)
{
    try {
        loadQuestionFile(pathArg(path).c_str(), bank);
    } catch (const IoError &error) {
        return error.code();
    }
    return 0;
}

}  // namespace

// Each row: the file's bytes, whether an earlier load of lines "E1".."E180"
// ran first, the code the load ends with (0: loaded), and what the tables then
// hold, as "table:index=value" (B = BankLines, Q, C, O1, O2, O3 = the question tables).
TEST_CASE("load")
{
    struct Row
    {
        const char *name;
        std::string file;
        bool earlierLoad;
        int code;
        std::vector<std::string> expected;
    };
    const std::vector<std::string> fullDeal{"Q:1=L1",     "C:1=L2",     "O1:1=L3", "O2:1=L4", "O3:1=L5", "Q:2=L6",
                                            "O3:34=L170", "B:170=L170", "Q:35=",   "C:36=",   "O3:36="};

    // A window whose last byte ends a line: "L1".."L170", then "LAST\r" closing the window.
    std::string full = numberedLines("L", 170);
    const std::string lastLine = std::string(TextWindowSize - full.size() - 5, 'p') + "LAST";
    full += lastLine + '\r';
    REQUIRE(full.size() == TextWindowSize);

    const std::vector<Row> rows = {
        {"crlf_lines_fill_slots_1_to_34", questionFile(numberedLines("L", 170)), false, 0, fullDeal},
        {"cr_only_same_as_crlf", questionFile(numberedLines("L", 170, "\r")), false, 0, fullDeal},
        {"lf_cr_same_as_crlf", questionFile(numberedLines("L", 170, "\n\r")), false, 0, fullDeal},
        {"lf_inside_line_is_dropped", questionFile("L\n1\r" + numberedLines("L", 170).substr(4)), false, 0, fullDeal},
        {"lf_only_yields_no_line", questionFile(numberedLines("L", 170, "\n")), false, 0, {"B:1=", "Q:1=", "O3:34="}},
        {"lf_only_keeps_earlier_lines",
         questionFile(numberedLines("L", 170, "\n")),
         true,
         0,
         {"B:1=E1", "Q:1=E1", "O3:34=E170"}},
        {"cr_cr_stores_an_empty_line_and_shifts",
         questionFile("L1\r\r" + numberedLines("L", 170).substr(4)),
         false,
         0,
         {"Q:1=L1", "C:1=", "O1:1=L2", "O2:1=L3", "O3:1=L4", "Q:2=L5"}},
        {"nul_byte_stays_in_line",
         questionFile(std::string("a\0b\r", 4) + numberedLines("L", 169)),
         false,
         0,
         {std::string("Q:1=a\0b", 7), "C:1=L1"}},
        {"high_bytes_pass_unchanged",
         questionFile("\xD2\xE5\xF1\xF2\xFF\x01\r"),
         false,
         0,
         {"Q:1=\xD2\xE5\xF1\xF2\xFF\x01"}},
        {"last_line_without_cr_is_dropped",
         questionFile(numberedLines("L", 169) + "L170 never ended"),
         false,
         0,
         {"O2:34=L169", "O3:34=", "B:170="}},
        {"more_than_180_lines_are_ignored",
         questionFile(numberedLines("L", 400)),
         false,
         0,
         {"B:180=L180", "O3:34=L170", "Q:35="}},
        {"100_lines_after_no_earlier_load",
         questionFile(numberedLines("L", 100)),
         false,
         0,
         {"O3:20=L100", "Q:21=", "O3:34=", "B:101="}},
        {"100_lines_after_a_longer_file_keep_its_lines",
         questionFile(numberedLines("L", 100)),
         true,
         0,
         {"O3:20=L100", "Q:21=E101", "O3:34=E170", "B:171=E171", "B:180=E180"}},
        {"header_and_bytes_past_the_window_change_nothing",
         questionFile(numberedLines("L", 170), 9678, '\r') + "\r\n\rM1\rM2\r", false, 0, fullDeal},
        {"exactly_9678_bytes_loads", questionFile(full, 9678), false, 0, {"O3:34=L170", "B:171=" + lastLine}},
        {"9677_bytes_fail_after_storing_completed_lines",
         questionFile(full, 9677),
         false,
         100,
         {"B:1=L1", "B:170=L170", "B:171=", "Q:1=", "O3:34="}},
        {"9677_bytes_keep_earlier_question_tables",
         questionFile(full, 9677),
         true,
         100,
         {"B:1=L1", "B:170=L170", "B:171=E171", "Q:1=E1", "O3:34=E170"}},
        {"shorter_than_1078_fails_before_any_line", std::string(500, '\r'), true, 100, {"B:1=E1", "Q:1=E1"}},
        {"empty_file_fails", std::string(), false, 100, {"B:1=", "Q:1="}},
    };

    for (const Row &row : rows) {
        SUBCASE(row.name)
        {
            ScratchFolder dir;
            const fs::path path = dir.file("rainbow.bmp");
            TQuestionBank bank;
            if (row.earlierLoad) {
                writeFile(path, questionFile(numberedLines("E", 180)));
                REQUIRE(loadCode(path, bank) == 0);
                REQUIRE(bank.OtherAnswers3[34] == "E170");
            }
            writeFile(path, row.file);
            CHECK(loadCode(path, bank) == row.code);

            for (const std::string &check : row.expected) {
                const auto colon = check.find(':');
                const auto equals = check.find('=');
                const std::string table = check.substr(0, colon);
                const int index = std::stoi(check.substr(colon + 1, equals - colon - 1));
                const std::string value = check.substr(equals + 1);
                INFO(check);
                CHECK(slot(bank, table, index) == value);
            }
        }
    }
}

TEST_CASE("missing and refused files")
{
    struct Row
    {
        const char *name, *setup;
        int code;
    };
    const Row rows[] = {
        {"missing_file", "none", 2},
        {"read_only_file_even_for_root", "readonly", 5},
#ifndef _WIN32
        // Windows has one read-only attribute, no write bit per group.
        {"group_writable_only_still_loads", "groupwrite", 0},
#endif
    };
    for (const Row &row : rows) {
        SUBCASE(row.name)
        {
            ScratchFolder dir;
            const fs::path path = dir.file("rainbow.bmp");
            const std::string setup = row.setup;
            if (setup == "folder") {
                fs::create_directory(path);
            } else if (setup != "none") {
                writeFile(path, questionFile(numberedLines("L", 170)));
                if (setup == "readonly")
                    makeReadOnly(path);
                else
                    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::group_write);
            }

            TQuestionBank bank;
            bank.QuestionTexts[1] = "kept";
            CHECK(loadCode(path, bank) == row.code);
            CHECK(bank.QuestionTexts[1] == std::string(row.code ? "kept" : "L1"));
            CHECK(fs::exists(path) == (setup != "none"));  // never created
        }
    }
}

TEST_CASE("a bank that is no regular file is refused")
{
    for (const std::string &kind : otherThanRegularFileKinds()) {
        SUBCASE(kind.c_str())
        {
            ScratchFolder dir;
            TQuestionBank bank;
            CHECK(loadCode(makeOtherThanRegularFile(dir, kind), bank) == 5);
        }
    }
}

TEST_CASE("failed loads leak no open file")
{
    ScratchFolder dir;
    const fs::path shortFile = dir.file("short.bmp");
    const fs::path readOnly = dir.file("readonly.bmp");
    writeFile(shortFile, std::string(2000, 'a'));
    writeFile(readOnly, std::string(2000, 'a'));
    makeReadOnly(readOnly);

    const int before = openFileCount();
    TQuestionBank bank;
    for (int i = 0; i < 200; ++i) {
        CHECK(loadCode(shortFile, bank) == 100);
        CHECK(loadCode(readOnly, bank) == 5);
    }
    CHECK(openFileCount() == before);
}
