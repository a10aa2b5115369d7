#pragma once

// The results as an Excel workbook, written with libxlsxwriter: a sheet of
// all tests, a sheet per group, and a summary sheet with a chart.

#include "ResultsLogReader.h"
#include "ResultsReport.h"

#include <QList>
#include <QString>

// Writes the workbook in a file beside `path` and puts it in its place only
// when it is whole. False, with `error` set, when it cannot be written.
bool writeWorkbook(const QString &path, const QList<ResultEntry> &entries, const ReportColumns &columns,
                   QString &error);

// A group's sheet name: at most 31 characters, none of []:*?/\, unique
// without regard to case among `taken`, which it joins.
QString sheetName(const QString &group, QStringList &taken);
