#include "QuizFormats.h"

#include "BankSource.h"
#include "BankText.h"
#include "CoreText.h"
#include "QuizReaders.h"

using namespace quiz;

namespace {

enum class Mark { None, Utf8, Utf16LE, Utf16BE };

Mark byteOrderMark(const QByteArray &bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return Mark::Utf8;
    if (bytes.startsWith("\xFF\xFE"))
        return Mark::Utf16LE;
    if (bytes.startsWith("\xFE\xFF"))
        return Mark::Utf16BE;
    return Mark::None;
}

// A file with no mark whose every other byte is mostly zero is UTF-16: the
// zeros are the high bytes of Latin letters, digits and blanks.
std::optional<bool> looksLikeUtf16(const QByteArray &bytes)  // true: little-endian
{
    if (bytes.size() < 4)
        return std::nullopt;
    qsizetype even = 0, odd = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == 0)
            ++(i % 2 ? odd : even);
    }
    const qsizetype half = bytes.size() / 2;
    if (odd * 4 >= half && even * 16 < half)
        return true;
    if (even * 4 >= half && odd * 16 < half)
        return false;
    return std::nullopt;
}

bool isValidUtf8(const QByteArray &bytes, int &line, int &column, char &byte)
{
    const QList<QByteArray> lines = splitSourceLines(bytes);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QList<char32_t> points;
        qsizetype bad = 0;
        if (!decodeUtf8(lines[i], points, bad)) {
            QList<char32_t> before;
            qsizetype unused = 0;
            decodeUtf8(lines[i].left(bad), before, unused);
            line = int(i + 1);
            column = int(before.size() + 1);
            byte = lines[i][bad];
            return false;
        }
    }
    return true;
}

QString hexByte(char byte)
{
    return QStringLiteral("0x%1").arg(QString::number(uchar(byte), 16).toUpper().rightJustified(2, u'0'));
}

// UTF-16 as lines of characters; an unpaired surrogate is a problem of its line.
void decodeUtf16(const QByteArray &bytes, bool littleEndian, SourceText &text)
{
    QList<char32_t> line;
    int lineNumber = 1;
    std::optional<TextPos> bad;
    auto endLine = [&] {
        if (!line.isEmpty() && line.last() == U'\r')
            line.removeLast();
        if (bad) {
            text.problems.append({*bad,
                                  BankText::tr("invalid UTF-16 (a lone surrogate); save "
                                               "the file again as UTF-8 or UTF-16")});
            line.clear();
        }
        text.lines.append(line);
        line.clear();
        bad.reset();
        ++lineNumber;
    };
    const qsizetype units = bytes.size() / 2;
    auto unit = [&](qsizetype i) {
        const uchar a = uchar(bytes[2 * i]), b = uchar(bytes[2 * i + 1]);
        return char16_t(littleEndian ? a | (b << 8) : (a << 8) | b);
    };
    for (qsizetype i = 0; i < units; ++i) {
        const char16_t u = unit(i);
        char32_t point = u;
        if (QChar::isHighSurrogate(u) && i + 1 < units && QChar::isLowSurrogate(unit(i + 1))) {
            point = QChar::surrogateToUcs4(u, unit(i + 1));
            ++i;
        } else if (QChar::isSurrogate(u) && !bad) {
            bad = TextPos{lineNumber, int(line.size() + 1)};
        }
        if (point == U'\n') {
            endLine();
            continue;
        }
        line.append(point);
    }
    if (bytes.size() % 2 != 0) {
        text.problems.append(
            {{lineNumber, int(line.size() + 1)}, BankText::tr("the file ends in the middle of a UTF-16 character")});
    }
    if (!line.isEmpty() || bad)
        endLine();
}

}  // namespace

QString formatName(QuizFormat format)
{
    return format == QuizFormat::Aiken ? QStringLiteral("Aiken") : QStringLiteral("GIFT");
}

QString encodingName(SourceEncoding encoding)
{
    switch (encoding) {
    case SourceEncoding::Utf8:
        return QStringLiteral("UTF-8");
    case SourceEncoding::Windows1251:
        return QStringLiteral("Windows-1251");
    case SourceEncoding::Utf16:
        return QStringLiteral("UTF-16");
    }
    return {};
}

SourceText decodeSourceText(const QByteArray &bytes, std::optional<SourceEncoding> forced)
{
    SourceText text;
    const Mark mark = byteOrderMark(bytes);
    bool littleEndian = mark != Mark::Utf16BE;
    if (forced) {
        text.encoding = *forced;
        if (*forced == SourceEncoding::Utf16 && mark == Mark::None)
            littleEndian = looksLikeUtf16(bytes).value_or(true);
    } else if (mark == Mark::Utf8) {
        text.encoding = SourceEncoding::Utf8;
    } else if (mark == Mark::Utf16LE || mark == Mark::Utf16BE) {
        text.encoding = SourceEncoding::Utf16;
    } else if (const std::optional<bool> le = looksLikeUtf16(bytes)) {
        text.encoding = SourceEncoding::Utf16;
        littleEndian = *le;
        text.fallbackNote =
            FormatProblem{{},
                          BankText::tr("the file has no byte order mark, but its zero bytes show UTF-16; "
                                       "reading it as UTF-16 (give --encoding to choose)")};
    } else {
        int line = 0, column = 0;
        char byte = 0;
        if (!isValidUtf8(bytes, line, column, byte)) {
            text.encoding = SourceEncoding::Windows1251;
            text.fallbackNote =
                FormatProblem{{line, column},
                              BankText::tr("byte %1 is no UTF-8; reading the file as Windows-1251 (give "
                                           "--encoding to choose)")
                                  .arg(hexByte(byte))};
        }
    }

    if (text.encoding == SourceEncoding::Utf16) {
        const bool marked = mark == Mark::Utf16LE || mark == Mark::Utf16BE;
        decodeUtf16(marked ? bytes.mid(2) : bytes, littleEndian, text);
    } else {
        const QList<QByteArray> lines = splitSourceLines(bytes);
        for (qsizetype i = 0; i < lines.size(); ++i) {
            QList<char32_t> points;
            if (text.encoding == SourceEncoding::Windows1251) {
                const QString decoded =
                    qStringFromWindows1251(std::string_view(lines[i].constData(), std::size_t(lines[i].size())));
                for (const char32_t c : decoded.toUcs4())
                    points.append(c);
            } else {
                qsizetype badByte = 0;
                if (!decodeUtf8(lines[i], points, badByte)) {
                    QList<char32_t> before;
                    qsizetype unused = 0;
                    decodeUtf8(lines[i].left(badByte), before, unused);
                    text.problems.append({{int(i + 1), int(before.size() + 1)}, invalidUtf8Message(lines[i][badByte])});
                    points.clear();
                }
            }
            text.lines.append(points);
        }
    }

    for (qsizetype i = 0; i < text.lines.size(); ++i) {
        QList<char32_t> &points = text.lines[i];
        if (const qsizetype cr = points.indexOf(U'\r'); cr >= 0) {
            text.problems.append({{int(i + 1), int(cr + 1)},
                                  BankText::tr("carriage return U+000D that ends no line; save the "
                                               "file with LF or CR LF line ends")});
            points.clear();
        }
    }
    return text;
}

std::optional<QuizFormat> guessFormat(const SourceText &text, QString &reason)
{
    int answerLines = 0;
    int braceLines = 0;
    for (const QList<char32_t> &points : text.lines) {
        const auto [begin, end] = trimmedRange(points);
        if (startsWith(points, begin, QLatin1StringView("//")))
            continue;
        const QString head = QString::fromUcs4(points.constData() + begin, qMin<qsizetype>(end - begin, 7));
        if (head.compare(QLatin1String("ANSWER:"), Qt::CaseInsensitive) == 0)
            ++answerLines;
        for (qsizetype i = begin; i < end; ++i) {
            if (points[i] == U'{' && (i == 0 || points[i - 1] != U'\\')) {
                ++braceLines;
                break;
            }
        }
    }
    if (answerLines > 0 && braceLines == 0) {
        reason = BankText::tr("it has ANSWER: lines and no answers in braces");
        return QuizFormat::Aiken;
    }
    if (braceLines > 0 && answerLines == 0) {
        reason = BankText::tr("it has answers in braces { } and no ANSWER: lines");
        return QuizFormat::Gift;
    }
    reason = answerLines > 0 ? BankText::tr("it has both ANSWER: lines (Aiken) and answers in braces { } (GIFT)")
                             : BankText::tr(
                                 "it has neither ANSWER: lines (Aiken) nor answers in braces { } "
                                 "(GIFT)");
    return std::nullopt;
}

ParsedQuiz parseQuiz(QuizFormat format, const SourceText &text)
{
    return format == QuizFormat::Aiken ? readAiken(text) : readGift(text);
}

QByteArray writeQuiz(QuizFormat format, const QList<QString> &entries)
{
    return (format == QuizFormat::Aiken ? writeAiken(entries) : writeGift(entries)).toUtf8();
}
