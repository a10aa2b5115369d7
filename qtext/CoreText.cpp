#include "CoreText.h"

#include "AppTitle.h"
#include "Cp1251.h"
#include "IoError.h"

namespace {

std::u16string_view utf16(const QString &text)
{
    return {reinterpret_cast<const char16_t *>(text.utf16()), std::size_t(text.size())};
}

QString fromUtf16(std::u16string_view text)
{
    return QString::fromUtf16(text.data(), qsizetype(text.size()));
}

}  // namespace

QString qStringFromWindows1251(std::string_view bytes)
{
    return fromUtf16(fromWindows1251(bytes));
}

std::string toWindows1251(const QString &text)
{
    return toWindows1251(utf16(text));
}

QString errorBoxText(const QString &message)
{
    if (message.isEmpty())
        return message;
    // The rule compares the last character's Windows-1251 byte.
    const std::string last = toWindows1251(message.right(message.back().isLowSurrogate() ? 2 : 1));
    return errorBoxText(last).size() > last.size() ? message + QLatin1Char('.') : message;
}

QString applicationTitleFromPath(const QString &executablePath)
{
    const auto lower = [](std::u16string_view text) { return fromUtf16(text).toLower().toStdU16String(); };
    return fromUtf16(applicationTitleFromPath(utf16(executablePath), u"/", lower));
}
