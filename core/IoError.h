#pragma once

#include <exception>
#include <string>
#include <string_view>

// A failed file step. The code is either a code of the file layer (2, 3, 4,
// 5, 100, 101, ...) or the system's own error number for anything else.
// Messages are plain ASCII, so they are Windows-1251 text as they stand.
class IoError : public std::exception
{
public:
    // An error of the file layer, with its message from the table.
    explicit IoError(int code);
    // A failed system call: a number that means what a table row means is
    // translated to that row; any other is shown as "I/O error N", even where
    // N happens to equal a table code (EIO is 5, and it is no "access denied").
    static IoError fromSystemError(int error);

    // The same error with a sentence after its message, for the error box.
    IoError withNote(std::string_view windows1251Note) const;

    int code() const { return m_code; }
    const std::string &message() const { return m_message; }
    const char *what() const noexcept override { return m_message.c_str(); }

private:
    IoError(int code, std::string message);

    int m_code;
    std::string m_message;
};

namespace IoCodes {
inline constexpr int FileNotFound = 2;
inline constexpr int InvalidFilename = 3;
inline constexpr int TooManyOpenFiles = 4;
inline constexpr int AccessDenied = 5;
inline constexpr int ReadBeyondEnd = 100;
inline constexpr int DiskFull = 101;
inline constexpr int InvalidNumericInput = 106;
}  // namespace IoCodes

// The message shown for an I/O error code.
std::string ioErrorMessage(int code);

// The table code that a system error number means, or 0 when it means none of
// them. Each platform's file steps give their own mapping.
int tableCodeForSystemError(int error);

// The error box's text: a full stop is added when the last byte compares
// above '.'; a message ending in '.', ')', '!' or a blank stays as it is.
std::string errorBoxText(std::string_view windows1251Message);
