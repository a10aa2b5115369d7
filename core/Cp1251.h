#pragma once

#include <QByteArray>
#include <QString>

// Every text the program keeps, shows or writes is Windows-1251. These convert
// at the edges: Qt widgets hold QString, the tables and files hold bytes.

// One byte per character; a character with no Windows-1251 byte becomes '?'.
QByteArray toWindows1251(QStringView text);
QString fromWindows1251(QByteArrayView bytes);
