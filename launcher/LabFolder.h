#pragma once

#include <QList>
#include <QString>

// What the lab launcher has to say about the working folder before it starts
// the program: each problem in Russian and in English.
struct LabProblem
{
    QString russian;
    QString english;
};

struct LabFolder
{
    QString path;        // the folder the program is to run in
    bool usable = false; // false: the launcher cannot even change into it
    QList<LabProblem> problems;
};

// Reads the one-line configuration file (blank lines and lines starting with
// '#' aside) and checks the folder it names: that it can be entered, and that
// the question bank and the results log in it exist and can be opened for
// writing, as the program opens them. An unreadable or empty configuration
// falls back to `defaultFolder`, with a problem saying so.
LabFolder inspectLabFolder(const QString &configPath, const QString &defaultFolder);

// One text for a message box: every problem in Russian, then in English.
QString describeProblems(const QList<LabProblem> &problems);
