#pragma once

#include <QString>

// The application title from the executable's path: the name without its
// folder, cut before its first full stop, every character after the first in
// lower case. "TESTER.EXE" gives "Tester".
QString applicationTitleFromPath(const QString &executablePath);
