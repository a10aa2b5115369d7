#pragma once

// Reading the teacher's source: a UTF-8 text file of 170 lines, five per
// question (the question, the right answer, three other answers). Everything
// that would make the program show something other than what the author wrote
// is reported as a problem that names the line.

#include <QByteArray>
#include <QList>
#include <QString>

struct SourceProblem
{
    int line = 0;    // 1-based; 0 for a problem of the whole file
    int column = 0;  // 1-based, in characters; 0 when no single character is meant
    QString message;
};

struct CheckedSource
{
    QList<QByteArray> entries;  // Windows-1251 bytes, one per source line
    QList<SourceProblem> problems;
    int textBytes = 0;  // the text window bytes the entries take with CR LF after each

    bool ok() const { return problems.isEmpty(); }
};

// Splits `utf8` into lines (LF or CR LF; a missing final line end is fine, a
// UTF-8 byte order mark at the start is skipped) and checks them.
CheckedSource checkSource(const QByteArray &utf8);

// "line 7, column 3: ..." etc., for one problem of the file named `sourceName`.
QString describeProblem(const QString &sourceName, const SourceProblem &problem);
