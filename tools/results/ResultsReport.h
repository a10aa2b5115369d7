#pragma once

// The results log's blocks as text for a terminal, a spreadsheet or a summary.

#include "ResultsLogReader.h"

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Where the text goes, a piece at a time, so that a long report is never
// held whole.
using ReportSink = std::function<void(std::string_view)>;

// The columns beyond the six every report has.
struct ReportColumns
{
    std::vector<int> grades;  // the thresholds of 3, 4 and 5; empty: no grades
    bool attempts = false;    // the number of tests a student took in the group
};

// The five-point grade of a percentage: below the first threshold 2, from the
// first 3, from the second 4, from the third 5.
int gradeOf(int percent, const std::vector<int> &thresholds);

// One line per block under a header, columns aligned; UTF-8, LF line ends.
void resultsTable(const std::vector<ResultEntry> &entries, const ReportColumns &columns, const ReportSink &sink);

enum class CsvForm {
    // RFC 4180: a header record, CR LF after every record, a field in double
    // quotes (its quotes doubled) when it holds a comma, a quote, CR or LF. UTF-8.
    Rfc4180,
    // What a spreadsheet with a Russian locale opens by a double click: UTF-8
    // with a byte-order mark, ";" between fields, a field in double quotes when
    // it holds ";", ",", a quote, a tab, CR or LF (LibreOffice's import splits
    // at all of them). A text that would start a formula (=, +, -, @) or turn
    // into a number or a date ("0412") gets an invisible WORD JOINER (U+2060)
    // before it: no reader shows it, and none runs or converts the text.
    Excel
};
void resultsCsv(const std::vector<ResultEntry> &entries, const ReportColumns &columns, CsvForm form,
                const ReportSink &sink);

struct GroupFigures
{
    std::string group;
    int tests = 0;
    double mean = 0;
    double median = 0;
    int lowest = 0;
    int highest = 0;
};

// The figures of one group's percentages (or the whole class's). A group
// without tests has only its count.
GroupFigures figuresOf(std::string_view group, const std::vector<int> &percentages);
// The same from the number of tests of each percentage, 0 to 100.
using PercentCounts = std::array<int, 101>;
GroupFigures figuresOf(const PercentCounts &counts);

// The per-group figures and the overall row as an aligned table; UTF-8. With
// grades, a count of each grade per group.
std::string resultsSummary(const std::vector<ResultEntry> &entries, const ReportColumns &columns = {});

// The count of each grade, [0] for 2 up to [3] for 5.
std::array<int, 4> gradeCounts(const std::vector<int> &percentages, const std::vector<int> &thresholds);

// The header of the table, both CSV forms and the workbook, and a row of it.
std::vector<std::string> reportHeader(const ReportColumns &columns);
std::vector<std::string> reportRow(int number, const ResultEntry &e, const ReportColumns &columns);

// How a group stands in the summary and the plot's caption.
std::string groupLabel(std::string_view group);

// Characters as a terminal or a spreadsheet counts them: one per code point.
std::size_t characterCount(std::string_view utf8);

// The text with each control character shown as '?'.
std::string printable(std::string_view text);

// The text without the blanks at its ends.
std::string_view trimmed(std::string_view text);

// The text with its capitals made small letters, in the alphabets a class
// list is written in: Latin, Greek and Cyrillic.
std::string caseFolded(std::string_view text);
