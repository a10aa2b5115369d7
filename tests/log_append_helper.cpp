// Appends `count` blocks tagged `tag` to the log at `path`, as a finishing program does.
#include "IoError.h"
#include "ResultsLog.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: log_append_helper LOG TAG COUNT\n");
        return 2;
    }
    TStudentRecord student;
    student.StudentName = argv[2];
    student.GroupNumber = "2004";
    const int count = std::atoi(argv[3]);
    try {
        for (int i = 0; i < count; ++i)
            appendToResultsLog(argv[1], resultBlock(student, quint8(i % 35), percentRight(quint8(i % 35))));
    } catch (const IoError &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
