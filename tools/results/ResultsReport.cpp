#include "ResultsReport.h"

#include "TextData.h"

#include <QMap>
#include <QStringList>

#include <cstring>
#include <vector>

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
    if (!field.contains(QLatin1Char(',')) && !field.contains(QLatin1Char('"')) && !field.contains(QLatin1Char('\r'))
        && !field.contains(QLatin1Char('\n')))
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
    } else if (text && !value.isEmpty() && QStringLiteral("=+-@\t\r").contains(value.front())) {
        value.prepend(QLatin1Char('\''));
    }
    if (!value.contains(QLatin1Char(';')) && !value.contains(QLatin1Char('"')) && !value.contains(QLatin1Char('\r'))
        && !value.contains(QLatin1Char('\n')))
        return value;
    value.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + value + QLatin1Char('"');
}

QString oneDecimal(double value)
{
    return QString::number(value, 'f', 1);
}

}  // namespace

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
    QStringList row{QString::number(number),   e.name, e.group, QString::number(e.ticket), QString::number(e.score),
                    QString::number(e.percent)};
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

namespace {

// The row's pieces are short: they are copied in words of 16 bytes, which
// may run past a piece into the room the row has; its next piece then
// overwrites what ran over.
constexpr qsizetype OverRun = 16;

// A text's cell in the table: its UTF-8 bytes, control characters shown as
// '?', and its width.
struct TextCell
{
    QByteArray utf8;
    qsizetype width = -1;
};

// The cells of a row's name and group, made once per text and found once
// per row by the pair.
class TextCells
{
public:
    struct Pair
    {
        const TextCell *name = nullptr;
        const TextCell *group = nullptr;
        // Once the widths are known: the row from the blanks before the
        // name to the end of the group's column.
        QByteArray between;
    };

    Pair &of(const ResultEntry &e)
    {
        Pair &pair = m_pairs.of(e.name, e.group);
        if (!pair.name)
            pair = {&cell(e.name), &cell(e.group), {}};
        return pair;
    }

private:
    ByTextData<Pair> m_pairs;
    ByTextData<TextCell> m_cells;

    const TextCell &cell(const QString &text)
    {
        TextCell &cell = m_cells.of(text);
        if (cell.width < 0) {
            cell.utf8 = printable(text).toUtf8();
            cell.width = columns_(text);
        }
        return cell;
    }
};

// Rows written straight into bytes that go to the sink a piece at a time.
class RowBytes
{
public:
    explicit RowBytes(const ReportSink &sink)
        : m_sink(sink)
    {
        m_bytes.resize(Piece);
    }

    // Room for `n` more bytes.
    char *room(qsizetype n)
    {
        if (m_used + n > m_bytes.size()) {
            flush();
            if (n > m_bytes.size())
                m_bytes.resize(n);
        }
        return m_bytes.data() + m_used;
    }
    void wrote(const char *end) { m_used = end - m_bytes.constData(); }

    void flushIfFull()
    {
        if (m_used > Piece / 2)
            flush();
    }
    void flush()
    {
        m_bytes.resize(m_used);
        m_sink(m_bytes);
        m_bytes.resize(std::max<qsizetype>(Piece, m_bytes.capacity()));
        m_used = 0;
    }

private:
    static constexpr qsizetype Piece = 1 << 17;
    const ReportSink &m_sink;
    QByteArray m_bytes;
    qsizetype m_used = 0;
};

char *spaces(char *out, qsizetype n)
{
    static const char blanks[OverRun + 1] = "                ";
    if (n <= OverRun) {
        std::memcpy(out, blanks, OverRun);
        return out + std::max<qsizetype>(n, 0);
    }
    std::memset(out, ' ', std::size_t(n));
    return out + n;
}

// The bytes of `text`, whose QByteArray has room for OverRun bytes more.
char *bytes(char *out, const QByteArray &text)
{
    const char *from = text.constData();
    for (qsizetype i = 0; i < text.size(); i += OverRun)
        std::memcpy(out + i, from + i, OverRun);
    return out + text.size();
}

// `value`, not negative, right-aligned in `width`.
char *aligned(char *out, qsizetype width, int value)
{
    auto v = unsigned(value);
    qsizetype n = 1;
    for (unsigned rest = v; rest >= 10; rest /= 10)
        ++n;
    out = spaces(out, width - n);
    for (qsizetype i = n - 1; i >= 0; --i, v /= 10)
        out[i] = char('0' + v % 10);
    return out + n;
}

// The number of a row, counted in its digits.
class RowNumber
{
public:
    RowNumber() { std::memset(m_digits, ' ', sizeof m_digits); }
    RowNumber(const RowNumber &) = delete;
    RowNumber &operator=(const RowNumber &) = delete;

    void next()
    {
        char *d = m_end - 1;
        while (*d == '9')
            *d-- = '0';
        if (*d == ' ')
            m_first = d;
        *d = *d == ' ' ? '1' : char(*d + 1);
    }
    // Right-aligned in `width`.
    char *aligned(char *out, qsizetype width) const
    {
        const qsizetype n = m_end - m_first;
        out = spaces(out, width - n);
        std::memcpy(out, m_first, OverRun);  // runs over into the room, within m_digits
        return out + n;
    }

private:
    char m_digits[2 * OverRun];  // the digits end in the middle
    char *const m_end = m_digits + OverRun;
    char *m_first = m_end;
};

// Two blanks, then `value` right-aligned in `width`.
char *nextAligned(char *out, qsizetype width, int value)
{
    return aligned(spaces(out, 2), width, value);
}

// A column of numbers after another column: two blanks, then the number
// right-aligned in the column's width; the cells of 0 to 255, which hold
// every ticket, score, percentage and grade, made beforehand.
class NumberColumn
{
public:
    explicit NumberColumn(qsizetype width)
        : m_width(width)
    {
        if (width + 2 > OverRun)
            return;
        for (int v = 0; v < Made; ++v) {
            char made[2 * OverRun];
            m_size[v] = char(nextAligned(made, width, v) - made);
            std::memcpy(m_cells[v], made, OverRun);
        }
        m_made = true;
    }

    char *put(char *out, int value) const
    {
        if (!m_made || unsigned(value) >= Made)
            return nextAligned(out, m_width, value);
        std::memcpy(out, m_cells[value], OverRun);  // runs over into the room
        return out + m_size[value];
    }

private:
    static constexpr int Made = 256;
    qsizetype m_width;
    bool m_made = false;
    char m_cells[Made][OverRun];
    char m_size[Made];
};

}  // namespace

void resultsTable(const QList<ResultEntry> &entries, const ReportColumns &columns, const ReportSink &sink)
{
    const QStringList header = reportHeader(columns);
    QList<Align> align(header.size(), Align::Right);
    align[1] = align[2] = Align::Left;
    // The widths from a pass over the entries; each row is then written
    // straight into the output, a piece at a time, never all held.
    TextCells cells;
    std::vector<qsizetype> w(std::size_t(header.size()));
    for (qsizetype c = 0; c < header.size(); ++c)
        w[c] = columns_(header[c]);
    w[0] = std::max(w[0], digits(entries.size()));
    const std::size_t attemptsColumn = w.size() - 1;
    int highest[4] = {};  // ticket, score, percentage, attempts
    for (const ResultEntry &e : entries) {
        const TextCells::Pair &cell = cells.of(e);
        w[1] = std::max(w[1], cell.name->width);
        w[2] = std::max(w[2], cell.group->width);
        highest[0] = std::max<int>(highest[0], e.ticket);
        highest[1] = std::max<int>(highest[1], e.score);
        highest[2] = std::max<int>(highest[2], e.percent);
        highest[3] = std::max(highest[3], e.attempts);
    }
    for (std::size_t c = 3; c <= 5; ++c)
        w[c] = std::max(w[c], digits(highest[c - 3]));
    if (columns.attempts)
        w[attemptsColumn] = std::max(w[attemptsColumn], digits(highest[3]));
    sink(alignedRow(header, align, QList<qsizetype>(w.cbegin(), w.cend())));
    // Each row straight into UTF-8 bytes: a long table is most of the
    // tool's work, and strings made per cell would cost more than the rest.
    std::vector<NumberColumn> numbers;
    for (std::size_t c = 3; c < w.size(); ++c)
        numbers.emplace_back(w[c]);
    const NumberColumn &ticket = numbers[0];
    const NumberColumn &score = numbers[1];
    const NumberColumn &percent = numbers[2];
    const NumberColumn *grade = columns.grades.isEmpty() ? nullptr : &numbers[3];
    const NumberColumn *attempts = columns.attempts ? &numbers.back() : nullptr;
    qsizetype rowBytes = 0;
    for (const qsizetype c : w)
        rowBytes += c + 2;
    RowBytes out(sink);
    RowNumber number;
    for (const ResultEntry &e : entries) {
        number.next();
        TextCells::Pair &cell = cells.of(e);
        if (cell.between.isEmpty()) {
            QByteArray &b = cell.between;
            b.reserve(4 + cell.name->utf8.size() + w[1] + cell.group->utf8.size() + w[2] + OverRun);
            b.append("  ").append(cell.name->utf8).append(w[1] - cell.name->width, ' ');
            b.append("  ").append(cell.group->utf8).append(w[2] - cell.group->width, ' ');
        }
        char *p = out.room(rowBytes + cell.between.size() + 2 * OverRun);
        p = bytes(number.aligned(p, w[0]), cell.between);
        p = ticket.put(p, e.ticket);
        p = score.put(p, e.score);
        p = percent.put(p, e.percent);
        if (grade)
            p = grade->put(p, gradeOf(e.percent, columns.grades));
        if (attempts)
            p = attempts->put(p, e.attempts);
        *p++ = '\n';
        out.wrote(p);
        out.flushIfFull();
    }
    out.flush();
}

void resultsCsv(const QList<ResultEntry> &entries, const ReportColumns &columns, CsvForm form, const ReportSink &sink)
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
    // The counts found by the group text's data first, the map looked in
    // once per text.
    ByTextData<PercentCounts *> counts;
    for (const ResultEntry &e : entries) {
        PercentCounts *&r = counts.of(e.group);
        if (!r) {
            auto it = byGroup.find(e.group);
            if (it == byGroup.end())
                it = byGroup.insert(e.group, PercentCounts{});
            r = &it.value();
        }
        ++(*r)[e.percent];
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
