#pragma once

// A sheet's cells as read from an .xlsx or .ods workbook (SheetFiles.cpp) or
// a CSV file, for the one reader of question rows (Spreadsheets.cpp).

#include "QuizReaders.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace quiz {

struct SheetCell
{
    std::u32string text;  // as the spreadsheet shows it
    bool formula = false;
    std::string problem;  // set when the cell's value cannot be read
};

struct CellRange
{
    int top = 0, left = 0, bottom = 0, right = 0;  // 1-based, inclusive
};

struct SheetGrid
{
    std::string name;                              // empty for CSV
    std::map<int, std::map<int, SheetCell>> rows;  // row -> column -> cell; only cells with something in them
    std::vector<CellRange> merged;
};

// A sheet is at most as large as Excel's: cells beyond are not read.
constexpr int MaxSheetRow = 1048576;
constexpr int MaxSheetColumn = 16384;
// Cells kept in all: an .ods row or cell repeated a million times is no sheet of questions.
constexpr std::size_t MaxSheetCells = 1000000;
constexpr std::size_t MaxSheetCharacters = 16 * 1024 * 1024;

// The sheet named by options.sheet, or the first, of an .xlsx or .ods
// workbook; nothing when it cannot be read, the problems in `quiz`.
std::optional<SheetGrid> readWorkbook(QuizFormat format, const ImportSource &source, const ImportOptions &options,
                                      ParsedQuiz &quiz);

std::string columnName(int column);         // "A" ... "Z", "AA" ...
std::string cellName(int row, int column);  // "C7"

}  // namespace quiz
