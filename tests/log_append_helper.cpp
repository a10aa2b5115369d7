// Another program at the results log, for the tests:
//   log_append_helper LOG TAG COUNT   appends COUNT blocks tagged TAG, as a finishing program does;
//   log_append_helper --hold LOG      locks LOG, says "locked" and keeps the lock until its
//                                     standard input closes, as a stuck program or a backup tool.
#include "IoError.h"
#include "ResultsLog.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

int holdLock(const char *path)
{
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::flock(fd, LOCK_EX) != 0) {
        std::perror(path);
        return 1;
    }
    std::puts("locked");
    std::fflush(stdout);
    char byte;
    while (::read(STDIN_FILENO, &byte, 1) > 0) {
    }
    ::close(fd);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--hold") == 0)
        return holdLock(argv[2]);
    if (argc != 4) {
        std::fprintf(stderr, "usage: log_append_helper LOG TAG COUNT | --hold LOG\n");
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
