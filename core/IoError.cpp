#include "IoError.h"

#include <utility>

IoError::IoError(int code)
    : IoError(code, ioErrorMessage(code))
{
}

IoError::IoError(int code, std::string message)
    : m_code(code)
    , m_message(std::move(message))
{
}

IoError IoError::fromSystemError(int error)
{
    if (const int code = tableCodeForSystemError(error))
        return IoError(code);
    return IoError(error, "I/O error " + std::to_string(error));
}

IoError IoError::withNote(std::string_view note) const
{
    return IoError(m_code, errorBoxText(m_message) + "\n\n" + std::string(note));
}

std::string ioErrorMessage(int code)
{
    switch (code) {
    case IoCodes::FileNotFound:
        return "File not found";
    case IoCodes::InvalidFilename:
        return "Invalid filename";
    case IoCodes::TooManyOpenFiles:
        return "Too many open files";
    case IoCodes::AccessDenied:
        return "File access denied";
    case IoCodes::ReadBeyondEnd:
        return "Read beyond end of file";
    case IoCodes::DiskFull:
        return "Disk full";
    case IoCodes::InvalidNumericInput:
        return "Invalid numeric input";
    default:
        return "I/O error " + std::to_string(code);
    }
}

std::string errorBoxText(std::string_view message)
{
    std::string text(message);
    if (!text.empty() && static_cast<unsigned char>(text.back()) > static_cast<unsigned char>('.'))
        text += '.';
    return text;
}
