// tester-results: the teacher's reader of the results log. It prints the
// blocks the program appended as a table, as CSV or as a summary per group,
// writes them as a workbook, or draws a histogram of the percentages. It only
// ever reads the log.
//
// This is the command on Linux, standard C++ alone, so that the text a
// teacher reads most starts quickly: for a picture or a workbook it hands its
// command line over to its full build, tester-results-full
// (qt/tester-results-full.cpp), which links QtGui and libxlsxwriter too and
// does everything the same way. The Windows tool is win32/tester-results.cpp.

#include "ResultsCommand.h"
#include "ResultsText.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The picture and the workbook: the full build, where the package installs
// it, the same way up from this command in the build tree, reads the logs
// again and makes them. Only a failure to start it comes back.
int runFullBuild(char *argv[])
{
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    const fs::path full = (self.parent_path() / TESTER_RESULTS_FULL_PATH).lexically_normal();
    ::execv(full.c_str(), argv);
    const int error = errno;
    return ResultsCommand::fail(Results::tr("cannot start %1, which makes the picture and the workbook: %2")
                                    .arg(full.string(), std::strerror(error)));
}

}  // namespace

int main(int argc, char *argv[])
{
    ResultsCommand::Edition edition;
    edition.handOver = runFullBuild;
    return ResultsCommand::run(argc, argv, edition);
}
