#include "XlsxReport.h"

#include "ToolFiles.h"
#include "Utf.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <filesystem>
#include <map>
#include <random>
#include <system_error>

namespace fs = std::filesystem;

namespace {

const std::string AllSheet = "Все тесты";
const std::string SummarySheet = "Сводка";
constexpr int Bins = 10;

// Wide enough for the longest text of a column, in characters, as a
// spreadsheet measures its default font; a little room for the filter arrow.
double widthFor(std::size_t characters)
{
    return std::clamp(double(characters) * 1.1 + 2, 6.0, 60.0);
}

class Book
{
public:
    explicit Book(const std::string &path)
        : m_book(workbook_new(path.c_str()))
    {
        if (m_book) {
            m_bold = workbook_add_format(m_book);
            format_set_bold(m_bold);
            m_oneDecimal = workbook_add_format(m_book);
            format_set_num_format(m_oneDecimal, "0.0");
        }
    }
    ~Book()
    {
        if (m_book)
            workbook_close(m_book);  // only after a failure: close() takes it otherwise
    }
    Book(const Book &) = delete;
    Book &operator=(const Book &) = delete;
    bool ok() const { return m_book != nullptr; }
    lxw_worksheet *sheet(const std::string &name) { return workbook_add_worksheet(m_book, name.c_str()); }
    lxw_chart *chart(uint8_t type) { return workbook_add_chart(m_book, type); }
    lxw_error close()
    {
        lxw_workbook *book = m_book;
        m_book = nullptr;
        return workbook_close(book);
    }
    void text(lxw_worksheet *s, int row, int col, const std::string &value, bool bold = false)
    {
        worksheet_write_string(s, lxw_row_t(row), lxw_col_t(col), value.c_str(), bold ? m_bold : nullptr);
    }
    void number(lxw_worksheet *s, int row, int col, double value, bool oneDecimal = false)
    {
        worksheet_write_number(s, lxw_row_t(row), lxw_col_t(col), value, oneDecimal ? m_oneDecimal : nullptr);
    }

private:
    lxw_workbook *m_book;
    lxw_format *m_bold = nullptr;
    lxw_format *m_oneDecimal = nullptr;
};

using Tests = std::vector<ResultEntry>;

// A sheet of tests: the header, then one row per test; names and groups are
// text, the rest numbers.
void testsSheet(Book &book, lxw_worksheet *s, const Tests &entries, const ReportColumns &columns)
{
    const std::vector<std::string> header = reportHeader(columns);
    std::vector<std::size_t> widths;
    for (std::size_t c = 0; c < header.size(); ++c) {
        book.text(s, 0, int(c), header[c], true);
        widths.push_back(characterCount(header[c]));
    }
    int row = 0;
    for (const ResultEntry &e : entries) {
        ++row;
        const std::vector<std::string> cells = reportRow(row, e, columns);
        for (std::size_t c = 0; c < cells.size(); ++c) {
            if (c == 1 || c == 2)
                book.text(s, row, int(c), cells[c]);
            else
                book.number(s, row, int(c), std::stod(cells[c]));
            widths[c] = std::max(widths[c], characterCount(cells[c]));
        }
    }
    for (std::size_t c = 0; c < widths.size(); ++c)
        worksheet_set_column(s, lxw_col_t(c), lxw_col_t(c), widthFor(widths[c]), nullptr);
    worksheet_freeze_panes(s, 1, 0);
    if (row > 0)
        worksheet_autofilter(s, 0, 0, lxw_row_t(row), lxw_col_t(header.size() - 1));
}

void summarySheet(Book &book, lxw_worksheet *s, const std::map<std::string, Tests> &byGroup, const Tests &entries,
                  const ReportColumns &columns)
{
    std::vector<std::string> header{"Группа", "Тестов", "Среднее", "Медиана", "Низший", "Высший"};
    const bool grades = !columns.grades.empty();
    if (grades)
        header.insert(header.end(), {"«5»", "«4»", "«3»", "«2»"});
    std::vector<std::size_t> widths;
    for (std::size_t c = 0; c < header.size(); ++c) {
        book.text(s, 0, int(c), header[c], true);
        widths.push_back(characterCount(header[c]));
    }
    int row = 0;
    auto figuresRow = [&](const std::string &label, const Tests &tests, bool bold) {
        ++row;
        std::vector<int> percentages;
        percentages.reserve(tests.size());
        for (const ResultEntry &e : tests)
            percentages.push_back(e.percent);
        const GroupFigures f = figuresOf(std::string_view(), percentages);
        book.text(s, row, 0, label, bold);
        widths[0] = std::max(widths[0], characterCount(label));
        book.number(s, row, 1, f.tests);
        if (f.tests > 0) {
            book.number(s, row, 2, f.mean, true);
            book.number(s, row, 3, f.median, true);
            book.number(s, row, 4, f.lowest);
            book.number(s, row, 5, f.highest);
        }
        if (grades) {
            const std::array<int, 4> counts = gradeCounts(percentages, columns.grades);
            for (int g = 0; g < 4; ++g)
                book.number(s, row, 6 + g, counts[std::size_t(3 - g)]);
        }
    };
    for (const auto &[group, tests] : byGroup)
        figuresRow(groupLabel(group), tests, false);
    figuresRow("Все группы", entries, true);

    // The distribution: a row per bin, a column per group, and the chart of it.
    const int binsTop = row + 2;
    book.text(s, binsTop, 0, "Процент", true);
    for (int bin = 0; bin < Bins; ++bin) {
        const int low = bin * 10;
        book.text(s, binsTop + 1 + bin, 0, std::to_string(low) + "–" + std::to_string(bin == Bins - 1 ? 100 : low + 9));
    }
    lxw_chart *chart = book.chart(LXW_CHART_COLUMN);
    int col = 0;
    for (const auto &[group, tests] : byGroup) {
        ++col;
        const std::string label = groupLabel(group);
        book.text(s, binsTop, col, label, true);
        widths.resize(std::max<std::size_t>(widths.size(), std::size_t(col) + 1));
        widths[std::size_t(col)] = std::max(widths[std::size_t(col)], characterCount(label));
        std::array<int, Bins> counts{};
        for (const ResultEntry &e : tests)
            ++counts[std::size_t(std::clamp(e.percent / 10, 0, Bins - 1))];
        for (int bin = 0; bin < Bins; ++bin)
            book.number(s, binsTop + 1 + bin, col, counts[std::size_t(bin)]);
        lxw_chart_series *series = chart_add_series(chart, nullptr, nullptr);
        chart_series_set_categories(series, SummarySheet.c_str(), lxw_row_t(binsTop + 1), 0, lxw_row_t(binsTop + Bins),
                                    0);
        chart_series_set_values(series, SummarySheet.c_str(), lxw_row_t(binsTop + 1), lxw_col_t(col),
                                lxw_row_t(binsTop + Bins), lxw_col_t(col));
        chart_series_set_name_range(series, SummarySheet.c_str(), lxw_row_t(binsTop), lxw_col_t(col));
    }
    chart_title_set_name(chart, "Распределение процентов по группам");
    chart_axis_set_name(chart->x_axis, "Процент правильных ответов");
    chart_axis_set_name(chart->y_axis, "Число тестов");
    for (std::size_t c = 0; c < widths.size(); ++c)
        worksheet_set_column(s, lxw_col_t(c), lxw_col_t(c), widthFor(widths[c]), nullptr);
    worksheet_freeze_panes(s, 1, 0);
    // A chart without a series is refused, with a remark on standard error.
    if (!byGroup.empty()) {
        lxw_chart_options place{};
        place.x_scale = 1.5;
        place.y_scale = 1.5;
        worksheet_insert_chart_opt(s, lxw_row_t(binsTop + Bins + 2), 0, chart, &place);
    }
}

// A new empty file beside `target`, under a name no other file has; empty
// when none could be made, with `error` set.
fs::path partFile(const fs::path &target, std::string &error)
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::random_device random;
    const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    int code = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = ".tester-results-";
        for (int i = 0; i < 6; ++i)
            name += letters[random() % (sizeof letters - 1)];
        const fs::path part = folder / ToolFiles::nativePath(name + ".xlsx");
        std::error_code ec;
        errno = 0;
#ifdef _WIN32
        if (fs::exists(part, ec))
            continue;
        std::FILE *file = ToolFiles::openFile(part, "wb");
#else
        std::FILE *file = ToolFiles::openFile(part, "wbx");
#endif
        code = errno;
        if (file) {
            std::fclose(file);
            return part;
        }
        if (code != EEXIST)
            break;
    }
    error = ToolFiles::reason(code);
    return {};
}

}  // namespace

std::string sheetName(std::string_view group, std::vector<std::string> &taken)
{
    // Excel counts a name's length in UTF-16 units.
    std::u16string base = utf::toUtf16(utf::toUtf32(groupLabel(group)));
    for (char16_t &c : base) {
        if (std::u16string_view(u"[]:*?/\\").find(c) != std::u16string_view::npos || c < 0x20)
            c = u'_';
    }
    // An apostrophe may not begin or end a sheet name.
    if (!base.empty() && base.front() == u'\'')
        base.front() = u'_';
    if (!base.empty() && base.back() == u'\'')
        base.back() = u'_';
    base = base.substr(0, 31);
    const auto isTaken = [&](const std::string &name) {
        const std::string folded = caseFolded(name);
        return std::any_of(taken.begin(), taken.end(), [&](const std::string &t) { return caseFolded(t) == folded; });
    };
    std::string name = utf::toUtf8(base);
    for (int n = 2; isTaken(name); ++n) {
        const std::string number = " (" + std::to_string(n) + ")";
        name = utf::toUtf8(std::u16string_view(base).substr(0, 31 - number.size())) + number;
    }
    taken.push_back(name);
    return name;
}

bool writeWorkbook(const std::string &path, const std::vector<ResultEntry> &entries, const ReportColumns &columns,
                   std::string &error)
{
    // libxlsxwriter writes the file by its name as it goes; a workbook cut
    // short must not stand in the place of a good one.
    std::error_code ec;
    const fs::path target = fs::absolute(ToolFiles::nativePath(path), ec);
    const fs::path part = partFile(target, error);
    if (part.empty())
        return false;

    std::map<std::string, Tests> byGroup;
    for (const ResultEntry &e : entries)
        byGroup[std::string(e.group)].push_back(e);

    lxw_error status = LXW_NO_ERROR;
    {
        Book book(ToolFiles::utf8Path(part));
        if (!book.ok()) {
            fs::remove(part, ec);
            error = "libxlsxwriter cannot start the workbook";
            return false;
        }
        // Excel keeps the name "History" for itself.
        std::vector<std::string> taken{AllSheet, SummarySheet, "History"};
        lxw_worksheet *all = book.sheet(AllSheet);
        std::vector<std::pair<lxw_worksheet *, const Tests *>> groups;
        for (const auto &[group, tests] : byGroup)
            groups.emplace_back(book.sheet(sheetName(group, taken)), &tests);
        lxw_worksheet *summary = book.sheet(SummarySheet);
        const bool named =
            all && summary && std::all_of(groups.cbegin(), groups.cend(), [](const auto &g) { return g.first; });
        if (!named) {
            book.close();
            fs::remove(part, ec);
            error = "libxlsxwriter refused a sheet's name";
            return false;
        }
        testsSheet(book, all, entries, columns);
        for (const auto &[sheet, tests] : groups)
            testsSheet(book, sheet, *tests, columns);
        summarySheet(book, summary, byGroup, entries, columns);
        status = book.close();
    }
    if (status != LXW_NO_ERROR) {
        fs::remove(part, ec);
        error = lxw_strerror(status);
        return false;
    }
    fs::remove(target, ec);
    fs::rename(part, target, ec);
    if (ec) {
        fs::remove(part, ec);
        error = "cannot put the workbook in its place";
        return false;
    }
    // The temporary file was the owner's alone; a workbook is for sharing.
    fs::permissions(
        target, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read, ec);
    return true;
}
