#include "BankSource.h"

#include "BankText.h"
#include "CoreText.h"
#include "QuestionFile.h"

#include <QHash>

namespace {

// The characters the program can show from a Windows-1251 byte: byte b is
// shown as character u, and u is written back as b. Built from the program's
// own conversion so that the two can never disagree.
const QHash<char32_t, char> &windows1251Bytes()
{
    static const QHash<char32_t, char> table = [] {
        QHash<char32_t, char> t;
        for (int b = 0; b < 256; ++b) {
            const char byte = char(b);
            const QString shown = qStringFromWindows1251(std::string_view(&byte, 1));
            if (shown.size() != 1 || toWindows1251(shown) != std::string(1, byte))
                continue;
            t.insert(shown.at(0).unicode(), byte);
        }
        return t;
    }();
    return table;
}

QString codePoint(char32_t point)
{
    return QStringLiteral("U+%1").arg(uint(point), 4, 16, QLatin1Char('0')).toUpper();
}

const char *lineBreakName(char32_t point)
{
    switch (point) {
    case 0x0A:
        return "line feed";
    case 0x0B:
        return "vertical tab";
    case 0x0C:
        return "form feed";
    case 0x0D:
        return "carriage return";
    case 0x85:
        return "next line";
    case 0x2028:
        return "line separator";
    case 0x2029:
        return "paragraph separator";
    default:
        return nullptr;
    }
}

bool isControl(char32_t point)
{
    return point < 0x20 || (point >= 0x7F && point < 0xA0);
}

QString entryRole(int line)
{
    if (line < 1 || line > DealtLineCount)
        return {};
    return BankText::tr("question %1, %2")
        .arg((line + 4) / LinesPerQuestion)
        .arg(entryRoleName((line - 1) % LinesPerQuestion));
}

QString linesWord(qsizetype n)
{
    return BankText::tr("%n line(s)", nullptr, int(n));
}

QString bytesWord(qsizetype n)
{
    return BankText::tr("%n byte(s)", nullptr, int(n));
}

QString questionsWord(qsizetype n)
{
    return BankText::tr("%n whole question(s)", nullptr, int(n));
}

QString layout()
{
    return BankText::tr(
        "a bank needs exactly 170 lines: 34 questions of 5 lines each "
        "(question, right answer, three other answers)");
}

QString lineCountProblem(qsizetype count)
{
    if (count == 0)
        return BankText::tr("the file holds no lines; ") + layout();
    const qsizetype whole = count / LinesPerQuestion;
    const qsizetype over = count % LinesPerQuestion;
    QString found = BankText::tr("found %1 (%2").arg(linesWord(count), questionsWord(whole));
    if (over != 0)
        found += BankText::tr(" and %1 over").arg(linesWord(over));
    found += QLatin1Char(')');
    if (count < DealtLineCount)
        return found + BankText::tr(", the file ends after line %1; ").arg(count) + layout();
    return found + BankText::tr(", line %1 is the first too many; ").arg(DealtLineCount + 1) + layout();
}

}  // namespace

QString entryRoleName(int index)
{
    switch (index) {
    case 0:
        return BankText::tr("question text");
    case 1:
        return BankText::tr("right answer");
    case 2:
        return BankText::tr("other answer 1");
    case 3:
        return BankText::tr("other answer 2");
    default:
        return BankText::tr("other answer 3");
    }
}

bool decodeUtf8(const QByteArray &bytes, QList<char32_t> &points, qsizetype &badByte)
{
    points.clear();
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    while (i < n) {
        const uchar lead = uchar(bytes[i]);
        if (lead < 0x80) {
            points.append(lead);
            ++i;
            continue;
        }
        int extra = 0;
        char32_t point = 0;
        uchar low = 0x80, high = 0xBF;  // the range of the first continuation byte
        if (lead >= 0xC2 && lead <= 0xDF) {
            extra = 1;
            point = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            extra = 2;
            point = lead & 0x0F;
            if (lead == 0xE0)
                low = 0xA0;  // overlong
            if (lead == 0xED)
                high = 0x9F;  // surrogates
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            extra = 3;
            point = lead & 0x07;
            if (lead == 0xF0)
                low = 0x90;  // overlong
            if (lead == 0xF4)
                high = 0x8F;  // above U+10FFFF
        } else {
            badByte = i;
            return false;
        }
        for (int k = 1; k <= extra; ++k) {
            if (i + k >= n) {
                badByte = i;
                return false;
            }
            const uchar next = uchar(bytes[i + k]);
            if (next < low || next > high) {
                badByte = i;
                return false;
            }
            low = 0x80;
            high = 0xBF;
            point = (point << 6) | (next & 0x3F);
        }
        points.append(point);
        i += 1 + extra;
    }
    return true;
}

// Lines end at LF, with an optional CR before it; the last line needs no line
// end, and a CR as the file's very last byte ends it too.
QList<QByteArray> splitSourceLines(QByteArray text)
{
    if (text.startsWith("\xEF\xBB\xBF"))
        text.remove(0, 3);
    QList<QByteArray> lines;
    qsizetype start = 0;
    while (start < text.size()) {
        const qsizetype lf = text.indexOf('\n', start);
        const qsizetype end = lf < 0 ? text.size() : lf;
        QByteArray line = text.mid(start, end - start);
        if (line.endsWith('\r'))
            line.chop(1);
        lines.append(line);
        if (lf < 0)
            break;
        start = lf + 1;
    }
    return lines;
}

QString invalidUtf8Message(char byte)
{
    return BankText::tr("invalid UTF-8 (byte 0x%1); save the file as UTF-8")
        .arg(QStringLiteral("%1").arg(uint(uchar(byte)), 2, 16, QLatin1Char('0')).toUpper());
}

CheckedEntry checkEntry(const QList<char32_t> &points)
{
    const QHash<char32_t, char> &table = windows1251Bytes();
    CheckedEntry result;
    bool clean = true;
    bool blank = true;
    for (qsizetype i = 0; i < points.size(); ++i) {
        const char32_t point = points[i];
        if (const char *name = lineBreakName(point)) {
            result.problems.append({i,
                                    BankText::tr("line break %1 (%2) inside the entry; "
                                                 "each entry must stay on one line")
                                        .arg(codePoint(point), QLatin1String(name))});
            clean = false;
        } else if (isControl(point)) {
            result.problems.append({i,
                                    BankText::tr("control character %1; the program would not "
                                                 "show it as written")
                                        .arg(codePoint(point))});
            clean = false;
        } else if (const auto found = table.constFind(point); found != table.cend()) {
            result.bytes.append(*found);
            if (!QChar(char16_t(point)).isSpace())
                blank = false;
        } else {
            result.problems.append({i,
                                    BankText::tr("character %1 '%2' has no Windows-1251 byte")
                                        .arg(codePoint(point), QString::fromUcs4(&point, 1))});
            clean = false;
        }
    }
    if (clean && blank) {
        result.problems.append(
            {-1, points.isEmpty() ? BankText::tr("empty entry") : BankText::tr("the entry holds only blanks")});
    }
    return result;
}

CheckedSource checkSource(const QByteArray &utf8)
{
    CheckedSource result;
    const QList<QByteArray> lines = splitSourceLines(utf8);
    bool allDecoded = true;
    QList<int> lineBytes;  // window bytes of each line, CR LF included

    QList<char32_t> points;
    for (qsizetype index = 0; index < lines.size(); ++index) {
        const int line = int(index + 1);
        auto problem = [&](int column, const QString &message) { result.problems.append({line, column, message}); };

        qsizetype badByte = 0;
        if (!decodeUtf8(lines[index], points, badByte)) {
            QList<char32_t> before;
            qsizetype unused = 0;
            decodeUtf8(lines[index].left(badByte), before, unused);
            problem(int(before.size() + 1), invalidUtf8Message(lines[index][badByte]));
            allDecoded = false;
            result.entries.append(QByteArray());
            lineBytes.append(0);
            continue;
        }

        const CheckedEntry entry = checkEntry(points);
        for (const EntryProblem &p : entry.problems)
            problem(p.index < 0 ? 0 : int(p.index + 1), p.message);
        result.entries.append(entry.bytes);
        // Every character takes one byte, whether it passed or not.
        lineBytes.append(int(points.size()) + 2);
    }

    if (lines.size() != DealtLineCount)
        result.problems.append({0, 0, lineCountProblem(lines.size())});

    for (const int n : lineBytes)
        result.textBytes += n;
    if (allDecoded && result.textBytes > TextWindowSize) {
        int used = 0;
        int firstOver = 0;
        for (qsizetype i = 0; i < lineBytes.size() && firstOver == 0; ++i) {
            used += lineBytes[i];
            if (used > TextWindowSize)
                firstOver = int(i + 1);
        }
        QString where = BankText::tr("line %1").arg(firstOver);
        if (const QString role = entryRole(firstOver); !role.isEmpty())
            where += QStringLiteral(" (%1)").arg(role);
        result.problems.append({0, 0,
                                BankText::tr("the text takes %1 bytes in Windows-1251 with CR LF after each line, "
                                             "%2 more than the %3-byte text window holds; %4 is the first "
                                             "line that does not fit")
                                    .arg(result.textBytes)
                                    .arg(bytesWord(result.textBytes - TextWindowSize))
                                    .arg(TextWindowSize)
                                    .arg(where)});
    }
    return result;
}

QString describeProblem(const QString &sourceName, const SourceProblem &problem)
{
    QString text = sourceName;
    if (problem.line > 0) {
        text += BankText::tr(": line %1").arg(problem.line);
        if (const QString role = entryRole(problem.line); !role.isEmpty())
            text += QStringLiteral(" (%1)").arg(role);
        if (problem.column > 0)
            text += BankText::tr(", column %1").arg(problem.column);
    }
    return text + QStringLiteral(": ") + problem.message;
}
