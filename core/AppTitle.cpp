#include "AppTitle.h"

QString applicationTitleFromPath(const QString &executablePath)
{
    QString name = executablePath.mid(executablePath.lastIndexOf(QLatin1Char('/')) + 1);
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    if (dot >= 0)
        name.truncate(dot);
    if (name.isEmpty())
        return name;
    const qsizetype firstLength = name.front().isHighSurrogate() ? 2 : 1;
    return name.left(firstLength) + name.mid(firstLength).toLower();
}
