#pragma once

// The results log's blocks as text for a terminal, a spreadsheet or a summary.

#include "ResultsLogReader.h"

#include <QByteArray>
#include <QList>
#include <QString>

// One line per block under a header, columns aligned; UTF-8, LF line ends.
QByteArray resultsTable(const QList<ResultEntry> &entries);

// RFC 4180: a header record, CR LF after every record, a field in double quotes
// (its quotes doubled) when it holds a comma, a quote, CR or LF. UTF-8.
QByteArray resultsCsv(const QList<ResultEntry> &entries);

struct GroupFigures
{
    QString group;
    int tests = 0;
    double mean = 0;
    double median = 0;
    int lowest = 0;
    int highest = 0;
};

// Per group, in the order of the group texts, then the whole log (its `group`
// empty). A group without tests has only its count.
GroupFigures figuresOf(const QString &group, const QList<int> &percentages);
QList<GroupFigures> figuresPerGroup(const QList<ResultEntry> &entries);

// The per-group figures and the overall row as an aligned table; UTF-8.
QByteArray resultsSummary(const QList<ResultEntry> &entries);

// How a group stands in the summary and the plot's caption.
QString groupLabel(const QString &group);
