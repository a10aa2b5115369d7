// tester-results.exe: the Windows tool, one console program that writes the
// workbook itself and leaves the picture to the workbook's chart.

#include "ResultsCommand.h"
#include "XlsxReport.h"

int main(int argc, char *argv[])
{
    ResultsCommand::Edition edition;
    edition.workbook = makeWorkbook;
    return ResultsCommand::run(argc, argv, edition);
}
