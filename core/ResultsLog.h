#pragma once

// Scoring a finished test and appending its block to the results log.

#include "SharedTables.h"

#include <QString>

#include <sys/types.h>

// Tasks 1 to 34 whose saved option equals the box of the right answer.
quint8 countRightAnswers(const TaskTable &givenAnswers, const TaskTable &correctPositions);

// The score as a percentage of 34, rounded to the nearest whole number.
quint8 percentRight(quint8 score);

// The six CR LF lines of a finished test, in Windows-1251.
QByteArray resultBlock(const TStudentRecord &student, quint8 score, quint8 percent);

// The text of the information box that shows the score.
QString scoreMessage(quint8 score, quint8 percent);

// The platform calls the append makes after the open; tests put failing ones in their place.
struct LogFileOps
{
    ssize_t (*write)(int fd, const void *data, size_t size);
    int (*fsync)(int fd);
    int (*close)(int fd);
};
const LogFileOps &systemLogFileOps();
// The calls the finish makes: the system's, unless a test has put others in place.
const LogFileOps &finishLogFileOps();
void setLogFileOpsForTesting(const LogFileOps *ops);  // nullptr: the system's again

// The code of a finish that found the log locked by another program for about 2 s.
inline constexpr int LogHeldByAnotherProgram = 32;

// Appends `block` to the existing log at `path`, whole or not at all. The log
// is never created. Programs finishing at the same moment take turns on the
// lock; one that cannot get it within about 2 s fails with code 32. If a
// write, the flush or the close fails, the log is cut back to its size before
// the block and IoError is thrown.
void appendToResultsLog(const char *path, QByteArrayView block,
                        const LogFileOps &ops = systemLogFileOps());
