#include "ResultsReport.h"

#include <QMap>
#include <QStringEncoder>
#include <QStringList>

#include <charconv>

#include <algorithm>

namespace {

enum class Align { Left, Right };

// Characters as a terminal counts them: one column per code point.
qsizetype columns_(const QString &text)
{
    qsizetype n = 0;
    for (const QChar c : text)
        n += !c.isLowSurrogate();
    return n;
}

// A control character in a name would move the terminal's cursor.
QString printable(const QString &text)
{
    const auto control = [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7f; };
    if (std::none_of(text.begin(), text.end(), control))
        return text;
    QString shown = text;
    for (QChar &c : shown) {
        if (control(c))
            c = QLatin1Char('?');
    }
    return shown;
}

QList<qsizetype> widthsOf(const QStringList &header, const QList<QStringList> &rows)
{
    QList<qsizetype> width(header.size());
    for (qsizetype c = 0; c < header.size(); ++c) {
        width[c] = columns_(header[c]);
        for (const QStringList &row : rows)
            width[c] = std::max(width[c], columns_(row[c]));
    }
    return width;
}

QByteArray alignedRow(const QStringList &row, const QList<Align> &align, const QList<qsizetype> &width)
{
    QString line;
    for (qsizetype c = 0; c < row.size(); ++c) {
        const QString pad(std::max<qsizetype>(0, width[c] - columns_(row[c])), QLatin1Char(' '));
        if (c > 0)
            line += QLatin1String("  ");
        line += align[c] == Align::Right ? pad + row[c] : row[c] + pad;
    }
    // The last column may be left-aligned text; no blanks at a line's end.
    while (line.endsWith(QLatin1Char(' ')))
        line.chop(1);
    line += QLatin1Char('\n');
    return line.toUtf8();
}

QByteArray alignedTable(const QStringList &header, const QList<Align> &align, const QList<QStringList> &rows)
{
    const QList<qsizetype> width = widthsOf(header, rows);
    QByteArray out = alignedRow(header, align, width);
    for (const QStringList &row : rows)
        out += alignedRow(row, align, width);
    return out;
}

QString csvField(const QString &field)
{
    if (!field.contains(QLatin1Char(',')) && !field.contains(QLatin1Char('"'))
        && !field.contains(QLatin1Char('\r')) && !field.contains(QLatin1Char('\n')))
        return field;
    QString quotedField = field;
    quotedField.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + quotedField + QLatin1Char('"');
}

// Digits with the signs and separators of numbers, dates and times: a
// spreadsheet would read such a text as a number ("0412" as 412) or a date.
bool looksNumeric(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    bool digit = false;
    for (const QChar c : t) {
        if (c.isDigit())
            digit = true;
        else if (!QStringLiteral(".,/:-+ %eE").contains(c))
            return false;
    }
    return digit;
}

QString excelField(const QString &field, bool text)
{
    QString value = field;
    if (text && looksNumeric(value)) {
        // A constant formula of our own, not the student's text: its only
        // content is the digits and separators just checked.
        value = QStringLiteral("=\"%1\"").arg(value);
    } else if (text && !value.isEmpty()
               && QStringLiteral("=+-@\t\r").contains(value.front())) {
        value.prepend(QLatin1Char('\''));
    }
    if (!value.contains(QLatin1Char(';')) && !value.contains(QLatin1Char('"'))
        && !value.contains(QLatin1Char('\r')) && !value.contains(QLatin1Char('\n')))
        return value;
    value.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + value + QLatin1Char('"');
}

QString oneDecimal(double value)
{
    return QString::number(value, 'f', 1);
}

} // namespace

int gradeOf(int percent, const QList<int> &thresholds)
{
    int grade = 2;
    for (const int t : thresholds) {
        if (percent >= t)
            ++grade;
    }
    return grade;
}

std::array<int, 4> gradeCounts(const QList<int> &percentages, const QList<int> &thresholds)
{
    std::array<int, 4> counts{};
    for (const int p : percentages)
        ++counts[gradeOf(p, thresholds) - 2];
    return counts;
}

QStringList reportHeader(const ReportColumns &columns)
{
    QStringList header{QStringLiteral("№"),     QStringLiteral("Студент"), QStringLiteral("Группа"),
                       QStringLiteral("Билет"), QStringLiteral("Верно"),   QStringLiteral("Процент")};
    if (!columns.grades.isEmpty())
        header << QStringLiteral("Оценка");
    if (columns.attempts)
        header << QStringLiteral("Попыток");
    return header;
}

QStringList reportRow(int number, const ResultEntry &e, const ReportColumns &columns)
{
    QStringList row{QString::number(number), e.name,
                    e.group,                 QString::number(e.ticket),
                    QString::number(e.score), QString::number(e.percent)};
    if (!columns.grades.isEmpty())
        row << QString::number(gradeOf(e.percent, columns.grades));
    if (columns.attempts)
        row << QString::number(e.attempts);
    return row;
}

// Digits of a number that is not negative.
qsizetype digits(qsizetype n)
{
    qsizetype d = 1;
    for (; n >= 10; n /= 10)
        ++d;
    return d;
}

void resultsTable(const QList<ResultEntry> &entries, const ReportColumns &columns, const ReportSink &sink)
{
    const QStringList header = reportHeader(columns);
    QList<Align> align(header.size(), Align::Right);
    align[1] = align[2] = Align::Left;
    // The widths from a pass over the entries; each row is then written
    // straight into the output, a piece at a time, never all held.
    QList<qsizetype> width(header.size());
    for (qsizetype c = 0; c < header.size(); ++c)
        width[c] = columns_(header[c]);
    width[0] = std::max(width[0], digits(entries.size()));
    for (const ResultEntry &e : entries) {
        width[1] = std::max(width[1], columns_(e.name));
        width[2] = std::max(width[2], columns_(e.group));
        width[3] = std::max(width[3], digits(e.ticket));
        width[4] = std::max(width[4], digits(e.score));
        width[5] = std::max(width[5], digits(e.percent));
        if (columns.attempts)
            width[header.size() - 1] = std::max(width[header.size() - 1], digits(e.attempts));
    }
    QByteArray out = alignedRow(header, align, width);
    // Each row straight into UTF-8 bytes: a long table is most of the
    // tool's work, and strings made per cell would cost more than the rest.
    QStringEncoder utf8(QStringEncoder::Utf8);
    qsizetype rowBytes = 0;
    for (const qsizetype w : width)
        rowBytes += w + 2;
    auto pad = [&](qsizetype n) { out.append(n, ' '); };
    auto text = [&](const QString &value) {
        const qsizetype at = out.size();
        out.resize(at + value.size() * 3);
        char *end = utf8.appendToBuffer(out.data() + at, printable(value));
        out.resize(end - out.data());
    };
    auto right = [&](qsizetype w, int value) {
        char digitsText[12];
        const auto result = std::to_chars(digitsText, digitsText + sizeof digitsText, value);
        out.append("  ", 2);
        pad(w - (result.ptr - digitsText));
        out.append(digitsText, result.ptr - digitsText);
    };
    out.reserve(std::min<qsizetype>(1 << 17, rowBytes * 4 * (entries.size() + 1)));
    int number = 0;
    for (const ResultEntry &e : entries) {
        ++number;
        char digitsText[12];
        const auto result = std::to_chars(digitsText, digitsText + sizeof digitsText, number);
        pad(width[0] - (result.ptr - digitsText));
        out.append(digitsText, result.ptr - digitsText);
        out.append("  ", 2);
        text(e.name);
        pad(width[1] - columns_(e.name) + 2);
        text(e.group);
        pad(width[2] - columns_(e.group));
        right(width[3], e.ticket);
        right(width[4], e.score);
        right(width[5], e.percent);
        if (!columns.grades.isEmpty())
            right(width[6], gradeOf(e.percent, columns.grades));
        if (columns.attempts)
            right(width[header.size() - 1], e.attempts);
        out.append('\n');
        if (out.size() > 65536) {
            sink(out);
            out.clear();
        }
    }
    sink(out);
}

void resultsCsv(const QList<ResultEntry> &entries, const ReportColumns &columns, CsvForm form,
                const ReportSink &sink)
{
    const bool excel = form == CsvForm::Excel;
    const QLatin1Char separator(excel ? ';' : ',');
    QStringList header = reportHeader(columns);
    header[4] = QStringLiteral("Правильных ответов");
    QByteArray out = excel ? QByteArray("\xef\xbb\xbf") : QByteArray();
    out += header.join(separator).toUtf8() + "\r\n";
    int number = 0;
    for (const ResultEntry &e : entries) {
        QStringList row = reportRow(++number, e, columns);
        for (qsizetype c = 1; c <= 2; ++c)
            row[c] = excel ? excelField(row[c], true) : csvField(row[c]);
        out += row.join(separator).toUtf8() + "\r\n";
        if (out.size() > 65536) {
            sink(out);
            out.clear();
        }
    }
    sink(out);
}

GroupFigures figuresOf(const PercentCounts &counts)
{
    GroupFigures f;
    double sum = 0;
    for (int p = 0; p <= 100; ++p) {
        f.tests += counts[p];
        sum += double(p) * counts[p];
    }
    if (f.tests == 0)
        return f;
    f.mean = sum / f.tests;
    auto nth = [&](int n) {  // the n-th percentage in order, from 0
        for (int p = 0; p <= 100; ++p) {
            if (n < counts[p])
                return p;
            n -= counts[p];
        }
        return 100;
    };
    const int mid = f.tests / 2;
    f.median = f.tests % 2 ? nth(mid) : (nth(mid - 1) + nth(mid)) / 2.0;
    f.lowest = nth(0);
    f.highest = nth(f.tests - 1);
    return f;
}

GroupFigures figuresOf(const QString &group, const QList<int> &percentages)
{
    // Percentages are 0 to 100: counted, not sorted, on a long log.
    PercentCounts counts{};
    for (const int p : percentages)
        ++counts[std::clamp(p, 0, 100)];
    GroupFigures f = figuresOf(counts);
    f.group = group;
    return f;
}

QString groupLabel(const QString &group)
{
    return group.isEmpty() ? QStringLiteral("(без группы)") : printable(group);
}

QByteArray resultsSummary(const QList<ResultEntry> &entries, const ReportColumns &columns)
{
    QStringList header{QStringLiteral("Группа"),  QStringLiteral("Тестов"), QStringLiteral("Среднее"),
                       QStringLiteral("Медиана"), QStringLiteral("Низший"), QStringLiteral("Высший")};
    const bool grades = !columns.grades.isEmpty();
    if (grades)
        header << QStringLiteral("«5»") << QStringLiteral("«4»") << QStringLiteral("«3»") << QStringLiteral("«2»");
    QList<Align> align(header.size(), Align::Right);
    align[0] = Align::Left;
    // A count per percentage and group: a long log needs no list of them.
    QMap<QString, PercentCounts> byGroup;  // ordered by the group text
    PercentCounts all{};
    const QString *lastGroup = nullptr;
    PercentCounts *lastCounts = nullptr;
    for (const ResultEntry &e : entries) {
        if (!lastGroup || e.group != *lastGroup) {
            auto it = byGroup.find(e.group);
            if (it == byGroup.end())
                it = byGroup.insert(e.group, PercentCounts{});
            lastGroup = &it.key();
            lastCounts = &it.value();
        }
        ++(*lastCounts)[e.percent];
        ++all[e.percent];
    }
    auto row = [&](const QString &label, const PercentCounts &counts) {
        const GroupFigures f = figuresOf(counts);
        QStringList cells;
        if (f.tests == 0) {
            const QString none = QStringLiteral("—");
            cells = QStringList{label, QStringLiteral("0"), none, none, none, none};
        } else {
            cells = QStringList{label,
                                QString::number(f.tests),
                                oneDecimal(f.mean),
                                oneDecimal(f.median),
                                QString::number(f.lowest),
                                QString::number(f.highest)};
        }
        if (grades) {
            std::array<int, 4> graded{};
            for (int p = 0; p <= 100; ++p)
                graded[gradeOf(p, columns.grades) - 2] += counts[p];
            for (int g = 3; g >= 0; --g)
                cells << QString::number(graded[g]);
        }
        return cells;
    };
    QList<QStringList> rows;
    for (auto it = byGroup.cbegin(); it != byGroup.cend(); ++it)
        rows.append(row(groupLabel(it.key()), it.value()));
    rows.append(row(QStringLiteral("Все группы"), all));
    return alignedTable(header, align, rows);
}
