#pragma once

// Reading the teacher's source: a UTF-8 text file of 170 lines, five per
// question (the question, the right answer, three other answers). Everything
// that would make the program show something other than what the author wrote
// is reported as a problem that names the line.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

struct SourceProblem
{
    int line = 0;    // 1-based; 0 for a problem of the whole file
    int column = 0;  // 1-based, in characters; 0 when no single character is meant
    std::string message;
};

struct CheckedSource
{
    std::vector<std::string> entries;  // Windows-1251 bytes, one per source line
    std::vector<SourceProblem> problems;
    int textBytes = 0;  // the text window bytes the entries take with CR LF after each

    bool ok() const { return problems.empty(); }
};

// Splits `text` into lines: LF or CR LF; a missing final line end is fine, a
// UTF-8 byte order mark at the start is skipped.
std::vector<std::string_view> splitSourceLines(std::string_view text);

// A line of strict UTF-8 (TextCodec::invalidUtf8At) as characters; when it
// is none, where the first byte that starts no character stands.
struct Utf8Line
{
    std::u32string points;  // empty when the line is no UTF-8
    int badColumn = 0;      // counting characters from 1; 0 when the line is UTF-8
    char badByte = 0;
    bool ok() const { return badColumn == 0; }
};
Utf8Line decodeUtf8Line(std::string_view bytes);

// "question text", "right answer", "other answer 1" ...: entry `index` (0 to 4) of a question.
std::string entryRoleName(int index);

// What is wrong with a source of `count` lines, which is not 170.
std::string lineCountProblem(std::size_t count);

// "invalid UTF-8 (byte 0xC3); save the file as UTF-8"
std::string invalidUtf8Message(char byte);

struct EntryProblem
{
    std::ptrdiff_t index = -1;  // 0-based character; -1 for the entry as a whole
    std::string message;
};

struct CheckedEntry
{
    std::string bytes;  // Windows-1251, the characters that passed
    std::vector<EntryProblem> problems;
};

// The rules for one entry of the bank: every character has a Windows-1251
// byte, none is a line break or another control character, and the entry is
// neither empty nor only blanks.
CheckedEntry checkEntry(std::u32string_view points);

// Splits `utf8` into lines (LF or CR LF; a missing final line end is fine, a
// UTF-8 byte order mark at the start is skipped) and checks them.
CheckedSource checkSource(std::string_view utf8);

// "line 7, column 3: ..." etc., for one problem of the file named `sourceName`.
std::string describeProblem(std::string_view sourceName, const SourceProblem &problem);
