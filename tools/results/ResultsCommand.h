#pragma once

// The command tester-results, whole: its command line, the logs found and
// read, and the table, the CSV or the summary written. It is standard C++
// alone; what an edition makes besides text (the picture, the workbook),
// and whether it hands such work to another program, the edition's main
// gives it (ResultsEdition), so that each program is a few lines of main.

#include "ResultsLogReader.h"
#include "ResultsReport.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ResultsCommand {

// What the picture or the workbook is made of.
struct Output
{
    const std::vector<ResultEntry> &entries;
    const std::vector<std::string> &logs;
    const std::string &path;  // the file to write
    const ReportColumns &columns;
    bool svg = false;  // the picture as SVG, else as PNG
    int &argc;         // the program's own, for a Qt application
    char **argv;
};

// An edition's outputs beyond text; each returns the exit status.
struct Edition
{
    // Takes over a command line that asks for a picture or a workbook and
    // returns only when it failed to (the Linux command, whose full build
    // makes them).
    std::function<int(char *argv[])> handOver;
    // --plot; without it, a picture is refused as this edition's lack.
    std::function<int(const Output &)> picture;
    // --xlsx; every edition that hands nothing over has it.
    std::function<int(const Output &)> workbook;
};

int run(int argc, char *argv[], const Edition &edition);

// For the editions' outputs: a message on standard error after the tool's
// name; fail() returns the status 1 of a failure.
void writeErr(std::string_view text);
int fail(std::string_view message);
bool writeOut(std::string_view text);
// Whether `path` names one of the logs, which are never written.
bool isOneOfTheLogs(const std::string &path, const std::vector<std::string> &logs);

}  // namespace ResultsCommand
