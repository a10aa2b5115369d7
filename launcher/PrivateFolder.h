#pragma once

#include "LabFolder.h"

#include <QByteArray>

// A folder of one test's own, mode 0700, under XDG_RUNTIME_DIR (or /tmp):
// a private copy of the lab's question bank, which the program opens for
// writing, and a link to the lab's results log. So the lab's bank can stay
// read-only to students while the program still finds a writable bank and the
// log under their bare names in its current folder.
struct PrivateFolder
{
    QString path;  // empty when none could be made
    QList<LabProblem> problems;
};

PrivateFolder makePrivateFolder(const LabFolder &lab);

// Removes the folder once this process has ended, also after it has become
// the program: a small watcher process waits for it. Call right before exec.
void removeAfterProgram(const QString &path);
