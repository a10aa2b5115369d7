#pragma once

// Where Qt meets the core's text, for the program and its tests (and the bank
// tool's tests): the core keeps and writes Windows-1251 bytes in std::string,
// Qt holds QString.

#include <QString>

#include <string>
#include <string_view>

QString qStringFromWindows1251(std::string_view bytes);

// One byte per character; a character with no Windows-1251 byte becomes '?'.
std::string toWindows1251(const QString &text);

// The error box's text for a message in Qt's hands (the full-stop rule).
QString errorBoxText(const QString &message);

// The application title from the executable's path, lower-cased as Qt does.
QString applicationTitleFromPath(const QString &executablePath);
