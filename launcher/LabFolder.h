#pragma once

#include <QList>
#include <QString>

// What the lab launcher has to say about the working folder: each problem in
// Russian and in English.
struct LabProblem
{
    QString russian;
    QString english;
};

// Where the lab's configuration is, and the working folder when it names none.
inline constexpr char LabConfigFile[] = "/etc/tester.conf";
inline constexpr char DefaultLabFolder[] = "/var/lib/tester";

// /etc/tester.conf: the working folder on the first line that is no comment,
// and the settings after it.
struct LabConfig
{
    QString folder;
    bool appendOnly = true;  // "append-only = yes": the results log is kept append-only
    QList<LabProblem> problems;
};

// Reads the configuration (blank lines and lines starting with '#' aside). An
// unreadable file or one without a folder falls back to `defaultFolder`, with
// a problem saying so.
LabConfig readLabConfig(const QString &configPath, const QString &defaultFolder);

struct LabFolder
{
    QString path;            // the lab's working folder
    bool appendOnly = true;  // as configured
    bool usable = false;     // false: the folder cannot even be entered
    bool bankReady = false;  // the question bank can be read: a test can be taken
    bool logReady = false;   // the results log can be appended to: a result can be saved
    QList<LabProblem> problems;
};

// Reads the configuration and checks, with the rights of whoever runs it, what
// a test needs: that the folder can be entered, that the question bank in it
// can be read (each test gets a copy of its own), and that the results log can
// be opened for appending, exactly as the program opens it.
LabFolder inspectLabFolder(const QString &configPath, const QString &defaultFolder);

// One text for a message box: every problem in Russian, then in English, each
// with what it means for the student (no test at all, or no saved result).
QString describeProblems(const LabFolder &lab);
