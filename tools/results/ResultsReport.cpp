#include "ResultsReport.h"

#include "Utf.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <map>
#include <unordered_map>
#include <vector>

namespace {

enum class Align { Left, Right };

using Row = std::vector<std::string>;

std::vector<std::size_t> widthsOf(const Row &header, const std::vector<Row> &rows)
{
    std::vector<std::size_t> width(header.size());
    for (std::size_t c = 0; c < header.size(); ++c) {
        width[c] = characterCount(header[c]);
        for (const Row &row : rows)
            width[c] = std::max(width[c], characterCount(row[c]));
    }
    return width;
}

std::string alignedRow(const Row &row, const std::vector<Align> &align, const std::vector<std::size_t> &width)
{
    std::string line;
    for (std::size_t c = 0; c < row.size(); ++c) {
        const std::size_t n = characterCount(row[c]);
        const std::string pad(width[c] > n ? width[c] - n : 0, ' ');
        if (c > 0)
            line += "  ";
        line += align[c] == Align::Right ? pad + row[c] : row[c] + pad;
    }
    // The last column may be left-aligned text; no blanks at a line's end.
    while (!line.empty() && line.back() == ' ')
        line.pop_back();
    line += '\n';
    return line;
}

std::string alignedTable(const Row &header, const std::vector<Align> &align, const std::vector<Row> &rows)
{
    const std::vector<std::size_t> width = widthsOf(header, rows);
    std::string out = alignedRow(header, align, width);
    for (const Row &row : rows)
        out += alignedRow(row, align, width);
    return out;
}

std::string join(const Row &row, char separator)
{
    std::string out;
    for (std::size_t i = 0; i < row.size(); ++i) {
        if (i)
            out += separator;
        out += row[i];
    }
    return out;
}

// The field in double quotes, its quotes doubled.
std::string quotedField(std::string_view field)
{
    std::string out = "\"";
    for (const char c : field) {
        out += c;
        if (c == '"')
            out += '"';
    }
    return out + '"';
}

std::string csvField(const std::string &field)
{
    if (field.find_first_of(",\"\r\n") == std::string::npos)
        return field;
    return quotedField(field);
}

// Digits with the signs and separators of numbers, dates and times: a
// spreadsheet would read such a text as a number ("0412" as 412) or a date.
bool looksNumeric(std::string_view text)
{
    const std::string_view t = trimmed(text);
    if (t.empty())
        return false;
    bool digit = false;
    for (const char c : t) {
        if (c >= '0' && c <= '9')
            digit = true;
        else if (std::string_view(".,/:-+ %eE").find(c) == std::string_view::npos)
            return false;
    }
    return digit;
}

// A spreadsheet takes a text for a formula when it starts with one of these
// (after blanks, in some), and for a number or a date when it looks like one.
bool startsFormula(std::string_view text)
{
    const std::string_view t = trimmed(text);
    return !text.empty()
        && (std::string_view("\t\r").find(text.front()) != std::string_view::npos
            || (!t.empty() && std::string_view("=+-@").find(t.front()) != std::string_view::npos));
}

// A truth value, which a spreadsheet turns into one: LibreOffice reads
// "TRUE" so whatever its language, a Russian one "ИСТИНА" as well.
bool looksLogical(std::string_view text)
{
    const std::string t = caseFolded(trimmed(text));
    return t == "true" || t == "false" || t == "истина" || t == "ложь";
}

std::string excelField(const std::string &field, bool text)
{
    // Such a text gets an invisible WORD JOINER (U+2060) in front: Excel then
    // neither runs it nor reads a number ("0412" keeps its zero), and
    // LibreOffice's import, which shows ="0412" and a leading apostrophe as
    // typed, shows nothing of it either. The cell holds the joiner too.
    std::string value = field;
    if (text && (looksNumeric(value) || looksLogical(value) || startsFormula(value)))
        value.insert(0, "\xe2\x81\xa0");  // U+2060 in UTF-8
    // LibreOffice's import splits at tabs and commas as well as at ";".
    if (value.find_first_of(";,\"\t\r\n") == std::string::npos)
        return value;
    return quotedField(value);
}

// Correctly rounded, and a half away from zero, as the reports have always
// printed it: 51.25 is 51.3.
std::string oneDecimal(double value)
{
    // A half between two tenths is a value of whole quarters, x.25 or x.75:
    // to_chars would take the even tenth.
    const double quarters = value * 4;
    if (quarters == std::floor(quarters) && std::fmod(std::fabs(quarters), 2) == 1)
        value += value > 0 ? 0.01 : -0.01;
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 1);
    return std::string(text, result.ptr);
}

std::string number(int n)
{
    return std::to_string(n);
}

// The small letter of a capital in the alphabets a class list is written in:
// Latin, Greek and Cyrillic.
char32_t folded(char32_t c)
{
    if ((c >= U'A' && c <= U'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7) || (c >= 0x391 && c <= 0x3AB && c != 0x3A2)
        || (c >= 0x410 && c <= 0x42F))
        return c + 0x20;
    if (c >= 0x400 && c <= 0x40F)
        return c + 0x50;
    const bool evenCapital = (c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177) || (c >= 0x460 && c <= 0x481)
        || (c >= 0x48A && c <= 0x4BF) || (c >= 0x4D0 && c <= 0x52F);
    const bool oddCapital = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E) || (c >= 0x4C1 && c <= 0x4CE);
    if ((evenCapital && c % 2 == 0) || (oddCapital && c % 2 == 1))
        return c + 1;
    if (c == 0x178)
        return 0xFF;
    return c;
}

}  // namespace

std::string caseFolded(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (const char32_t c : utf::toUtf32(text))
        utf::append(out, folded(c));
    return out;
}

std::size_t characterCount(std::string_view utf8)
{
    std::size_t n = 0;
    for (const char c : utf8)
        n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

// A control character in a name would move the terminal's cursor.
std::string printable(std::string_view text)
{
    std::string shown(text);
    for (char &c : shown) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            c = '?';
    }
    return shown;
}

std::string_view trimmed(std::string_view text)
{
    const char *const blanks = " \t\n\v\f\r";
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(blanks) + 1 - first);
}

int gradeOf(int percent, const std::vector<int> &thresholds)
{
    int grade = 2;
    for (const int t : thresholds) {
        if (percent >= t)
            ++grade;
    }
    return grade;
}

std::array<int, 4> gradeCounts(const std::vector<int> &percentages, const std::vector<int> &thresholds)
{
    std::array<int, 4> counts{};
    for (const int p : percentages)
        ++counts[gradeOf(p, thresholds) - 2];
    return counts;
}

std::vector<std::string> reportHeader(const ReportColumns &columns)
{
    Row header{"№", "Студент", "Группа", "Билет", "Верно", "Процент"};
    if (!columns.grades.empty())
        header.push_back("Оценка");
    if (columns.attempts)
        header.push_back("Попыток");
    return header;
}

std::vector<std::string> reportRow(int n, const ResultEntry &e, const ReportColumns &columns)
{
    Row row{number(n), std::string(e.name), std::string(e.group), number(e.ticket), number(e.score), number(e.percent)};
    if (!columns.grades.empty())
        row.push_back(number(gradeOf(e.percent, columns.grades)));
    if (columns.attempts)
        row.push_back(number(e.attempts));
    return row;
}

namespace {

// Digits of a number that is not negative.
std::size_t digits(std::size_t n)
{
    std::size_t d = 1;
    for (; n >= 10; n /= 10)
        ++d;
    return d;
}

// The row's pieces are short: they are copied in words of 16 bytes, which
// may run past a piece into the room the row has; its next piece then
// overwrites what ran over.
constexpr std::ptrdiff_t OverRun = 16;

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
    char *room(std::ptrdiff_t n)
    {
        if (m_used + n > std::ptrdiff_t(m_bytes.size())) {
            flush();
            if (n > std::ptrdiff_t(m_bytes.size()))
                m_bytes.resize(std::size_t(n));
        }
        return m_bytes.data() + m_used;
    }
    void wrote(const char *end) { m_used = end - m_bytes.data(); }

    void flushIfFull()
    {
        if (m_used > Piece / 2)
            flush();
    }
    void flush()
    {
        m_sink(std::string_view(m_bytes.data(), std::size_t(m_used)));
        m_used = 0;
    }

private:
    static constexpr std::ptrdiff_t Piece = 1 << 17;
    const ReportSink &m_sink;
    std::string m_bytes;
    std::ptrdiff_t m_used = 0;
};

char *spaces(char *out, std::ptrdiff_t n)
{
    static const char blanks[OverRun + 1] = "                ";
    if (n <= OverRun) {
        std::memcpy(out, blanks, OverRun);
        return out + std::max<std::ptrdiff_t>(n, 0);
    }
    std::memset(out, ' ', std::size_t(n));
    return out + n;
}

// `value`, not negative, right-aligned in `width`.
char *aligned(char *out, std::ptrdiff_t width, int value)
{
    auto v = unsigned(value);
    std::ptrdiff_t n = 1;
    for (unsigned rest = v; rest >= 10; rest /= 10)
        ++n;
    out = spaces(out, width - n);
    for (std::ptrdiff_t i = n - 1; i >= 0; --i, v /= 10)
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
    char *aligned(char *out, std::ptrdiff_t width) const
    {
        const std::ptrdiff_t n = m_end - m_first;
        out = spaces(out, width - n);
        std::memcpy(out, m_first, OverRun);  // runs over into the room, within m_digits
        return out + n;
    }

private:
    char m_digits[2 * OverRun];  // the digits end in the middle
    char *const m_end = m_digits + OverRun;
    char *m_first = m_end;
};

// Two blanks, then the text left-aligned in `width`, each control character
// shown as '?'.
char *nextText(char *out, std::string_view text, std::ptrdiff_t width)
{
    out = spaces(out, 2);
    std::ptrdiff_t characters = 0;
    for (const char c : text) {
        const auto b = static_cast<unsigned char>(c);
        *out++ = b < 0x20 || b == 0x7f ? '?' : c;
        characters += (b & 0xC0) != 0x80;
    }
    return spaces(out, width - characters);
}

// Two blanks, then `value` right-aligned in `width`.
char *nextAligned(char *out, std::ptrdiff_t width, int value)
{
    return aligned(spaces(out, 2), width, value);
}

// A column of numbers after another column: two blanks, then the number
// right-aligned in the column's width; the cells of 0 to 255, which hold
// every ticket, score, percentage and grade, made beforehand.
class NumberColumn
{
public:
    explicit NumberColumn(std::ptrdiff_t width)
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
    std::ptrdiff_t m_width;
    bool m_made = false;
    char m_cells[Made][OverRun];
    char m_size[Made];
};

}  // namespace

void resultsTable(const std::vector<ResultEntry> &entries, const ReportColumns &columns, const ReportSink &sink)
{
    const Row header = reportHeader(columns);
    std::vector<Align> align(header.size(), Align::Right);
    align[1] = align[2] = Align::Left;
    // The widths from a pass over the entries; each row is then written
    // straight into the output, a piece at a time, never all held.
    std::vector<std::size_t> w(header.size());
    for (std::size_t c = 0; c < header.size(); ++c)
        w[c] = characterCount(header[c]);
    w[0] = std::max(w[0], digits(entries.size()));
    const std::size_t attemptsColumn = w.size() - 1;
    int highest[4] = {};  // ticket, score, percentage, attempts
    for (const ResultEntry &e : entries) {
        w[1] = std::max(w[1], characterCount(e.name));
        w[2] = std::max(w[2], characterCount(e.group));
        highest[0] = std::max<int>(highest[0], e.ticket);
        highest[1] = std::max<int>(highest[1], e.score);
        highest[2] = std::max<int>(highest[2], e.percent);
        highest[3] = std::max(highest[3], e.attempts);
    }
    for (std::size_t c = 3; c <= 5; ++c)
        w[c] = std::max(w[c], digits(std::size_t(highest[c - 3])));
    if (columns.attempts)
        w[attemptsColumn] = std::max(w[attemptsColumn], digits(std::size_t(highest[3])));
    sink(alignedRow(header, align, w));
    // Each row straight into UTF-8 bytes: a long table is most of the
    // tool's work, and strings made per cell would cost more than the rest.
    // Written as the summary is (alignedRow of reportRow), the table of
    // bench_results' class of 30 took 62 ms instead of 17, of its 40,000
    // students 80 instead of 35. The name and the group are written anew in
    // every row: their cells kept per text saved a millisecond on the class
    // of 30, and took the 199,000 students' table from 43 to 156 ms and 4.4
    // times the log's size in memory.
    std::vector<NumberColumn> numbers;
    for (std::size_t c = 3; c < w.size(); ++c)
        numbers.emplace_back(std::ptrdiff_t(w[c]));
    const NumberColumn &ticket = numbers[0];
    const NumberColumn &score = numbers[1];
    const NumberColumn &percent = numbers[2];
    const NumberColumn *grade = columns.grades.empty() ? nullptr : &numbers[3];
    const NumberColumn *attempts = columns.attempts ? &numbers.back() : nullptr;
    std::ptrdiff_t rowBytes = 0;
    for (const std::size_t c : w)
        rowBytes += std::ptrdiff_t(c) + 2;
    RowBytes out(sink);
    RowNumber number;
    for (std::size_t row = 0; row < entries.size(); ++row) {
        const ResultEntry &e = entries[row];
        number.next();
        char *p = out.room(rowBytes + std::ptrdiff_t(e.name.size() + e.group.size()) + 2 * OverRun);
        p = number.aligned(p, std::ptrdiff_t(w[0]));
        p = nextText(p, e.name, std::ptrdiff_t(w[1]));
        p = nextText(p, e.group, std::ptrdiff_t(w[2]));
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

void resultsCsv(const std::vector<ResultEntry> &entries, const ReportColumns &columns, CsvForm form,
                const ReportSink &sink)
{
    const bool excel = form == CsvForm::Excel;
    const char separator = excel ? ';' : ',';
    Row header = reportHeader(columns);
    header[4] = "Правильных ответов";
    std::string out = excel ? "\xef\xbb\xbf" : "";
    out += join(header, separator) + "\r\n";
    int n = 0;
    for (const ResultEntry &e : entries) {
        Row row = reportRow(++n, e, columns);
        for (std::size_t c = 1; c <= 2; ++c)
            row[c] = excel ? excelField(row[c], true) : csvField(row[c]);
        out += join(row, separator) + "\r\n";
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

GroupFigures figuresOf(std::string_view group, const std::vector<int> &percentages)
{
    // Percentages are 0 to 100: counted, not sorted, on a long log.
    PercentCounts counts{};
    for (const int p : percentages)
        ++counts[std::clamp(p, 0, 100)];
    GroupFigures f = figuresOf(counts);
    f.group = group;
    return f;
}

std::string groupLabel(std::string_view group)
{
    return group.empty() ? "(без группы)" : printable(group);
}

std::string resultsSummary(const std::vector<ResultEntry> &entries, const ReportColumns &columns)
{
    Row header{"Группа", "Тестов", "Среднее", "Медиана", "Низший", "Высший"};
    const bool grades = !columns.grades.empty();
    if (grades)
        header.insert(header.end(), {"«5»", "«4»", "«3»", "«2»"});
    std::vector<Align> align(header.size(), Align::Right);
    align[0] = Align::Left;
    // A count per percentage and group: a long log needs no list of them.
    std::unordered_map<std::string_view, PercentCounts> perGroup;
    PercentCounts all{};
    for (const ResultEntry &e : entries) {
        ++perGroup[e.group][e.percent];
        ++all[e.percent];
    }
    std::map<std::string_view, const PercentCounts *> byGroup;  // ordered by the group text
    for (const auto &[group, counts] : perGroup)
        byGroup.emplace(group, &counts);
    auto row = [&](const std::string &label, const PercentCounts &counts) {
        const GroupFigures f = figuresOf(counts);
        Row cells;
        if (f.tests == 0) {
            const std::string none = "—";
            cells = Row{label, "0", none, none, none, none};
        } else {
            cells = Row{
                label, number(f.tests), oneDecimal(f.mean), oneDecimal(f.median), number(f.lowest), number(f.highest)};
        }
        if (grades) {
            std::array<int, 4> graded{};
            for (int p = 0; p <= 100; ++p)
                graded[gradeOf(p, columns.grades) - 2] += counts[p];
            for (int g = 3; g >= 0; --g)
                cells.push_back(number(graded[g]));
        }
        return cells;
    };
    std::vector<Row> rows;
    for (const auto &[group, groupCounts] : byGroup)
        rows.push_back(row(groupLabel(group), *groupCounts));
    rows.push_back(row("Все группы", all));
    return alignedTable(header, align, rows);
}
