#pragma once

// A bank from a file of another quiz system or a teacher's document: the file
// is read in its format (QuizFormats.h), every question is checked against the bank's rules with the file's
// line numbers, and 34 of the suitable ones become the bank's 170 entries. A
// question the bank cannot hold is skipped with a warning, or, when strict,
// refuses the file.

#include "ImportSource.h"
#include "QuizFormats.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class BoxFit;

struct ImportOptions
{
    std::optional<QuizFormat> format;        // guessed from the content when not given
    std::optional<SourceEncoding> encoding;  // guessed from the bytes when not given
    enum class Pick { All, First, Random } pick = Pick::All;
    std::uint32_t seed = 0;       // for Pick::Random
    bool strict = false;          // refuse the file for any question the bank cannot hold
    const BoxFit *fit = nullptr;  // when given, warn of entries the test window cuts
    // Read on past lines that cannot be decoded (they are still problems),
    // as the question editor does to show what can be read.
    bool readPastTextProblems = false;
    // Moodle XML: only the questions under this category path ("Алгебра",
    // "Алгебра/Дроби"; a leading "$course$/" or "top/" need not be given).
    std::optional<std::string> category;
    // Spreadsheets: the sheet to read, not the first.
    std::optional<std::string> sheet;
    // Replace symbols the bank cannot hold by their plain Windows-1251
    // spelling ("≤" by "<="), each replacement a warning with its place.
    bool substitute = false;
};

struct ImportResult
{
    QuizFormat format = QuizFormat::Aiken;
    std::string guessReason;    // set when the format was guessed
    std::string understanding;  // how the file was understood, when the format does not say it all
    SourceEncoding encoding = SourceEncoding::Utf8;
    int questionCount = 0;  // questions in the file
    int suitableCount = 0;  // of them, those the bank can hold
    // Without ImportOptions::substitute: the questions that substituting
    // symbols would make suitable.
    int substitutableCount = 0;
    std::vector<int> picked;            // 1-based numbers, in the file, of the bank's questions
    std::vector<int> pickedLines;       // the lines (paragraphs, rows) they begin on
    std::vector<std::string> pickedPlaces;  // the same as the file's kind names them: "line 7", "row 3"
    std::vector<std::string> entries;   // the bank's 170 entries, Windows-1251, when no problem
    int textBytes = 0;                  // the text window bytes they take with CR LF after each
    std::vector<std::string> problems;  // each names the file and the line
    std::vector<std::string> warnings;  // notes, skipped questions and what was dropped, each naming lines
    std::string summary;                // how many questions were found, taken and skipped, and why
    // Every question the bank can hold, in the file's order, whatever was picked.
    std::vector<ImportedQuestion> suitable;

    bool ok() const { return problems.empty(); }
};

ImportResult importQuiz(const ImportSource &source, std::string_view sourceName, const ImportOptions &options);
ImportResult importQuiz(std::string_view bytes, std::string_view sourceName, const ImportOptions &options);

// A text file of questions is read whole: one larger than this is refused
// (a bank of thousands of questions is a few megabytes).
constexpr std::int64_t TextFileLimit = 16 * 1024 * 1024;

// `count` of the indices 0 .. n-1, chosen uniformly at random from `seed` and
// returned in increasing order. The same seed gives the same choice with every
// compiler and on every platform: the generator is std::mt19937, whose output
// the C++ standard fixes, and the drawing and shuffling are done here rather
// than by the library's distributions, which each library implements its own way.
std::vector<int> pickAtRandom(int n, int count, std::uint32_t seed);
