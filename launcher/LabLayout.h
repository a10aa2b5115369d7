#pragma once

// The lab's working folder as the package lays it out, so that students can
// take a test and save its result but cannot read, change or remove anyone
// else's, nor change the bank the next student gets; teachers (the group
// `tester`) read the results and replace the bank; root clears the log.
//
//   folder        root:tester  2775  teachers put a new bank in; students only look
//   rainbow.bmp   any:tester   0664  every student reads it (each test takes a copy)
//   temp.txt      root:tester  0662  students append, teachers read, nobody but root
//                                    clears it; append-only where the file system
//                                    keeps that attribute and the configuration asks

#include "LabFolder.h"

#include <sys/types.h>

inline constexpr const char *LabGroup = "tester";

struct LabLayoutTarget
{
    QString folder;
    bool appendOnly = true;
    gid_t group = 0;     // the teachers' group
    QString sampleBank;  // copied in when the folder has no bank (setup only)
};

// What in the folder does not follow the layout, each with what to change.
// Empty when it all does. Reads attributes only; run by root it sees all.
QList<LabProblem> checkLabLayout(const LabLayoutTarget &target);

// Makes the folder follow the layout: creates what is missing (never
// replacing a bank or a log) and sets owners, modes and the append-only
// attribute. For root. Returns what it could not do. Links in place of the
// bank or the log are refused, never followed.
QList<LabProblem> applyLabLayout(const LabLayoutTarget &target);

// Empties the results log, under the lock the program takes to append, and
// keeps its owner, mode and append-only attribute. For root.
QList<LabProblem> clearLabLog(const QString &folder);

// One text for the console: each problem in Russian, then in English.
QString describeForConsole(const QList<LabProblem> &problems);
