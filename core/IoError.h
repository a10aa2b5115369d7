#pragma once

#include <QString>

#include <exception>

// A failed file step. The code is either an error number of the file layer
// (2, 3, 4, 5, 100, 101, ...) or the system's own errno for anything else.
class IoError : public std::exception
{
public:
    // An error of the file layer, with its message from the table.
    explicit IoError(int code);
    // A failed system call: a number that means what a table row means is
    // translated to that row; any other is shown as "I/O error N", even where
    // N happens to equal a table code (EIO is 5, and it is no "access denied").
    static IoError fromErrno(int err);

    int code() const { return m_code; }
    QString message() const { return m_message; }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    IoError(int code, const QString &message);

    int m_code;
    QString m_message;
    QByteArray m_what;
};

namespace IoCodes {
inline constexpr int FileNotFound = 2;
inline constexpr int InvalidFilename = 3;
inline constexpr int TooManyOpenFiles = 4;
inline constexpr int AccessDenied = 5;
inline constexpr int ReadBeyondEnd = 100;
inline constexpr int DiskFull = 101;
inline constexpr int InvalidNumericInput = 106;
}

// The message shown for an I/O error code.
QString ioErrorMessage(int code);

// The table code that a POSIX errno means, or 0 when it means none of them.
int tableCodeForErrno(int err);

// Throws the IoError for the current errno.
[[noreturn]] void throwIoErrorFromErrno();

// The error box's text: a full stop is added when the last character's byte
// compares above '.'; a message ending in '.', ')', '!' or a blank stays as it is.
QString errorBoxText(const QString &message);
