#include "IoError.h"

#include "Cp1251.h"

#include <cerrno>

IoError::IoError(int code)
    : IoError(code, ioErrorMessage(code))
{
}

IoError::IoError(int code, const QString &message)
    : m_code(code)
    , m_message(message)
    , m_what(m_message.toUtf8())
{
}

IoError IoError::fromErrno(int err)
{
    if (const int code = tableCodeForErrno(err))
        return IoError(code);
    return IoError(err, QStringLiteral("I/O error %1").arg(err));
}

QString ioErrorMessage(int code)
{
    switch (code) {
    case IoCodes::FileNotFound: return QStringLiteral("File not found");
    case IoCodes::InvalidFilename: return QStringLiteral("Invalid filename");
    case IoCodes::TooManyOpenFiles: return QStringLiteral("Too many open files");
    case IoCodes::AccessDenied: return QStringLiteral("File access denied");
    case IoCodes::ReadBeyondEnd: return QStringLiteral("Read beyond end of file");
    case IoCodes::DiskFull: return QStringLiteral("Disk full");
    case IoCodes::InvalidNumericInput: return QStringLiteral("Invalid numeric input");
    default: return QStringLiteral("I/O error %1").arg(code);
    }
}

int tableCodeForErrno(int err)
{
    switch (err) {
    case ENOENT: return IoCodes::FileNotFound;
    case ENAMETOOLONG: return IoCodes::InvalidFilename;
    case EMFILE:
    case ENFILE: return IoCodes::TooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EISDIR: return IoCodes::AccessDenied;  // a folder in place of a file is refused like a locked file
    case ENOSPC:
    case EDQUOT: return IoCodes::DiskFull;
    default: return 0;
    }
}

void throwIoErrorFromErrno()
{
    throw IoError::fromErrno(errno);
}

QString errorBoxText(const QString &message)
{
    if (message.isEmpty())
        return message;
    // Compare as the byte the character has in the program's code page.
    const QByteArray last = toWindows1251(message.right(message.back().isLowSurrogate() ? 2 : 1));
    if (!last.isEmpty() && quint8(last.back()) > quint8('.'))
        return message + QLatin1Char('.');
    return message;
}
