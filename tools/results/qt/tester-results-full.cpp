// tester-results-full: the Linux tool's full build, which the command
// tester-results hands a picture or a workbook to. It does everything the
// command does, and links QtGui and libxlsxwriter for those two.

#include "ResultsCommand.h"
#include "ResultsPicture.h"
#include "XlsxReport.h"

int main(int argc, char *argv[])
{
    ResultsCommand::Edition edition;
    edition.picture = makePicture;
    edition.workbook = makeWorkbook;
    return ResultsCommand::run(argc, argv, edition);
}
