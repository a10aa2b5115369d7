#pragma once

// The results as an Excel workbook, written with libxlsxwriter: a sheet of
// all tests, a sheet per group, a summary sheet of formulas over them, and
// the chart on a sheet of its own; every sheet set up for printing.

#include "ResultsCommand.h"
#include "ResultsLogReader.h"
#include "ResultsReport.h"

#include <string>
#include <string_view>
#include <vector>

// Writes the workbook in a file beside `path` (UTF-8) and puts it in its
// place only when it is whole. False, with `error` set, when it cannot be
// written.
bool writeWorkbook(const std::string &path, const std::vector<ResultEntry> &entries, const ReportColumns &columns,
                   std::string &error);

// A group's sheet name: at most 31 characters, none of []:*?/\ or ',
// unique without regard to case among `taken`, which it joins.
std::string sheetName(std::string_view group, std::vector<std::string> &taken);

// The workbook as the tool writes it (--xlsx): never onto a log or a folder,
// and a line on standard output when it is written. The exit status.
int makeWorkbook(const ResultsCommand::Output &output);
