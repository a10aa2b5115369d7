#include "Cp1251.h"

#include <QList>
#include <QStringDecoder>
#include <QStringEncoder>

QByteArray toWindows1251(QStringView text)
{
    QStringEncoder encoder("windows-1251");
    QByteArray bytes = encoder.encode(text);
    if (!encoder.hasError())
        return bytes;

    // Some character has no byte: encode one code point at a time so that each
    // such character becomes exactly one '?'.
    bytes.clear();
    const QList<uint> points = text.toUcs4();
    bytes.reserve(points.size());
    for (const uint point : points) {
        const char32_t one[1] = {char32_t(point)};
        const QString single = QString::fromUcs4(one, 1);
        QStringEncoder perChar("windows-1251");
        const QByteArray b = perChar.encode(single);
        bytes += (perChar.hasError() || b.size() != 1) ? QByteArray("?") : b;
    }
    return bytes;
}

QString fromWindows1251(QByteArrayView bytes)
{
    QStringDecoder decoder("windows-1251");
    return decoder.decode(bytes);
}
