// Another program at the results log, for the tests:
//   log_append_helper LOG TAG COUNT   appends COUNT blocks tagged TAG, as a finishing program does;
//   log_append_helper --hold LOG      takes the log's lock as a finishing program does, says
//                                     "locked" and keeps it until its standard input closes,
//                                     as a stuck copy of the program or a backup tool;
//   log_append_helper --hold-unshared LOG   (Windows) opens LOG sharing nothing, as an editor
//                                     that keeps the file open, says "locked" and keeps it so;
//   log_append_helper --together LOG TAG   says "ready", waits until its standard input closes,
//                                     then finishes one test as a student does: a log held
//                                     too long (error 32) is tried again, as a second press of
//                                     "ЗАВЕРШИТЬ"; says "held N", the times it was held.
#include "FileSteps.h"
#include "IoError.h"
#include "ResultBlock.h"
#include "ResultsLog.h"
#include "Score.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

void waitForEndOfInput()
{
    std::puts("locked");
    std::fflush(stdout);
    while (std::getchar() != EOF) { }
}

int holdLock(const char *path)
{
    try {
        FileHandle log = openExistingForAppend(path);
        while (lockWithinBound(log) != 0) { }
        waitForEndOfInput();
        closeFile(log.release());
        return 0;
    } catch (const IoError &error) {
        std::fprintf(stderr, "%s: %s\n", path, error.what());
        return 1;
    }
}

int holdUnshared([[maybe_unused]] const char *path)
{
#ifdef _WIN32
    const int length = MultiByteToWideChar(CP_UTF8, 0, path, -1, nullptr, 0);
    std::wstring wide(std::size_t(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, path, -1, wide.data(), length);
    const HANDLE file = CreateFileW(wide.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        std::fprintf(stderr, "%s: error %lu\n", path, GetLastError());
        return 1;
    }
    waitForEndOfInput();
    CloseHandle(file);
    return 0;
#else
    std::fprintf(stderr, "--hold-unshared is for Windows only\n");
    return 2;
#endif
}

int finishTogether(const char *path, const char *tag)
{
    std::puts("ready");
    std::fflush(stdout);
    while (std::getchar() != EOF) { }
    TStudentRecord student;
    student.StudentName = tag;
    student.GroupNumber = "2004";
    int held = 0;
    for (;;) {
        try {
            appendToResultsLog(path, ResultBlock::write(student, 30, percentRight(30)));
            break;
        } catch (const IoError &error) {
            if (error.code() != LogHeldByAnotherProgram) {
                std::fprintf(stderr, "%s\n", error.what());
                return 1;
            }
            ++held;
        }
    }
    std::printf("held %d\n", held);
    return 0;
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--together") == 0)
        return finishTogether(argv[2], argv[3]);
    if (argc == 3 && std::strcmp(argv[1], "--hold") == 0)
        return holdLock(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "--hold-unshared") == 0)
        return holdUnshared(argv[2]);
    if (argc != 4) {
        std::fprintf(stderr,
                     "usage: log_append_helper LOG TAG COUNT | --hold LOG | --hold-unshared LOG | "
                     "--together LOG TAG\n");
        return 2;
    }
    TStudentRecord student;
    student.StudentName = argv[2];
    student.GroupNumber = "2004";
    const int count = std::atoi(argv[3]);
    try {
        for (int i = 0; i < count; ++i) {
            const auto score = std::uint8_t(i % 35);
            appendToResultsLog(argv[1], ResultBlock::write(student, score, percentRight(score)));
        }
    } catch (const IoError &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
