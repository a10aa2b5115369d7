#pragma once

// Reads the members of a zip file (as an .xlsx is) with zlib, so that a test
// checks a workbook by its XML, not by the library that wrote it.

#include <QByteArray>
#include <QMap>
#include <QString>

#include <zlib.h>

#include <cstring>

namespace zipread {

inline quint32 le(const QByteArray &b, qsizetype at, int bytes)
{
    quint32 v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | uchar(b[at + i]);
    return v;
}

// Every member by name, inflated; empty on any fault of the archive.
inline QMap<QString, QByteArray> members(const QByteArray &zip)
{
    QMap<QString, QByteArray> out;
    // The central directory's end record, searched from the back.
    qsizetype end = zip.lastIndexOf(QByteArray("PK\x05\x06", 4));
    if (end < 0 || end + 22 > zip.size())
        return {};
    const quint32 count = le(zip, end + 10, 2);
    qsizetype at = le(zip, end + 16, 4);
    for (quint32 i = 0; i < count; ++i) {
        if (at + 46 > zip.size() || le(zip, at, 4) != 0x02014b50)
            return {};
        const quint32 method = le(zip, at + 10, 2);
        const quint32 packed = le(zip, at + 20, 4);
        const quint32 size = le(zip, at + 24, 4);
        const quint32 nameLength = le(zip, at + 28, 2);
        const quint32 extra = le(zip, at + 30, 2);
        const quint32 comment = le(zip, at + 32, 2);
        const qsizetype local = le(zip, at + 42, 4);
        const QString name = QString::fromUtf8(zip.mid(at + 46, nameLength));
        at += 46 + nameLength + extra + comment;

        if (local + 30 > zip.size() || le(zip, local, 4) != 0x04034b50)
            return {};
        const qsizetype data = local + 30 + le(zip, local + 26, 2) + le(zip, local + 28, 2);
        const QByteArray raw = zip.mid(data, packed);
        if (method == 0) {
            out.insert(name, raw);
            continue;
        }
        if (method != 8)
            return {};
        QByteArray inflated(qsizetype(size), Qt::Uninitialized);
        z_stream z;
        std::memset(&z, 0, sizeof z);
        if (inflateInit2(&z, -MAX_WBITS) != Z_OK)
            return {};
        z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(raw.constData()));
        z.avail_in = uInt(raw.size());
        z.next_out = reinterpret_cast<Bytef *>(inflated.data());
        z.avail_out = uInt(inflated.size());
        const int status = inflate(&z, Z_FINISH);
        inflateEnd(&z);
        if (status != Z_STREAM_END || z.total_out != size)
            return {};
        out.insert(name, inflated);
    }
    return out;
}

}  // namespace zipread
