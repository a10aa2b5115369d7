#pragma once

// What the Aiken and GIFT readers and writers share; not for the tool's other parts.

#include "QuizFormats.h"

#include <utility>

namespace quiz {

inline bool isBlank(char32_t c)
{
    return c == U' ' || c == U'\t';
}

// [begin, end) of the line without blanks at either end; begin == end for a
// blank line.
inline std::pair<qsizetype, qsizetype> trimmedRange(const QList<char32_t> &line)
{
    qsizetype begin = 0;
    qsizetype end = line.size();
    while (begin < end && isBlank(line[begin]))
        ++begin;
    while (end > begin && isBlank(line[end - 1]))
        --end;
    return {begin, end};
}

inline bool startsWith(const QList<char32_t> &line, qsizetype at, QLatin1StringView ascii)
{
    if (line.size() - at < ascii.size())
        return false;
    for (qsizetype i = 0; i < ascii.size(); ++i) {
        if (line[at + i] != char32_t(ascii[i].unicode()))
            return false;
    }
    return true;
}

inline QString letter(char32_t c)
{
    return QString::fromUcs4(&c, 1);
}

ParsedQuiz readAiken(const SourceText &text);
ParsedQuiz readGift(const SourceText &text);
QString writeAiken(const QList<QString> &entries);
QString writeGift(const QList<QString> &entries);

// Whether a GIFT text is a format marker's name: "html", "plain" ...
bool isGiftFormatName(const QString &name);

}  // namespace quiz
