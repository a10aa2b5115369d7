#include "XlsxReport.h"

#include "ResultsText.h"
#include "ToolFiles.h"
#include "Utf.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>
#include <system_error>

namespace fs = std::filesystem;

namespace {

const std::string AllSheet = "Все тесты";
const std::string SummarySheet = "Сводка";
const std::string ChartSheet = "Диаграмма";
constexpr int Bins = 10;
constexpr int PercentColumn = 5;  // in reportHeader's order
constexpr int GradeColumn = 6;

// Wide enough for a text and `extra` digits more, in widths of the digit "0"
// of the default font (Calibri in Excel; Carlito or Liberation Sans in
// LibreOffice, DejaVu Sans in Gnumeric, which still counts Calibri's width):
// a Cyrillic letter is wider than a digit, a bold one wider still, and "№"
// is two; a digit, or a sign between digits, about one. Digits counted as
// letters made the summary's columns of percentages and bins so wide that
// its page, fitted to one width, printed at 8 pt.
double widthFor(const std::string &text, bool bold, double extra = 0)
{
    double width = 2 + extra;
    for (const char32_t c : utf::toUtf32(text)) {
        const bool narrow =
            (c >= U'0' && c <= U'9') || c == U'.' || c == U',' || c == U' ' || c == U'\u00a0' || c == U'\u2013';
        width += c == U'\u2116' ? (bold ? 2.2 : 2.0) : narrow ? (bold ? 1.2 : 1.1) : (bold ? 1.4 : 1.3);
    }
    return std::clamp(width, 6.0, 60.0);
}

// The filter's button stands at the right of each header cell, over about
// two digits' width.
constexpr double ButtonWidth = 2.0;

// A sheet's name as a formula or a defined name writes it: always between
// apostrophes, an apostrophe within doubled. A bare name is right only when
// it cannot be read as anything else, and "0412", "1.5", "A1", "R1C1" and
// "TRUE" can.
std::string quotedSheet(const std::string &name)
{
    std::string out = "'";
    for (const char c : name) {
        out += c;
        if (c == '\'')
            out += '\'';
    }
    return out + "'";
}

// libxlsxwriter 1.1.4 writes the defined names of a sheet's filter, print
// area and print titles with the sheet's quoted_name, which it quotes only
// when the name holds a space, a sign or a letter beyond ASCII; "0412"
// stays bare, and LibreOffice then drops the filter while Gnumeric calls it
// an invalid expression. The sheet gets our quoting instead, in memory of
// the library's own (malloc), which it frees when the workbook closes.
bool quoteAlways(lxw_worksheet *sheet, const std::string &name)
{
    const std::string quoted = quotedSheet(name);
    char *copy = static_cast<char *>(std::malloc(quoted.size() + 1));
    if (!copy)
        return false;
    std::memcpy(copy, quoted.c_str(), quoted.size() + 1);
    // The field is char * in libxlsxwriter 1.1 and const char * from 1.2 on;
    // the library frees it either way.
    std::free(const_cast<char *>(sheet->quoted_name));
    sheet->quoted_name = copy;
    return true;
}

// Printed as a teacher reads it: landscape A4, all the columns on one page
// across, the header again on every page, the sheet and page at the foot.
// Margins of half an inch at the sides rather than Excel's 0.7: the page
// is fitted to the columns' width, and the type is larger for it.
void pageSetup(lxw_worksheet *s)
{
    worksheet_set_landscape(s);
    worksheet_set_paper(s, 9);
    worksheet_set_margins(s, 0.5, 0.5, -1, -1);
    worksheet_fit_to_pages(s, 1, 0);
    worksheet_repeat_rows(s, 0, 0);
    worksheet_set_footer(s, "&C&A — &P / &N");
}

// A column of one sheet's tests, rows 2 onwards, as a formula refers to it.
std::string columnRange(const std::string &sheet, int column, std::size_t tests)
{
    char cells[LXW_MAX_CELL_RANGE_LENGTH];
    lxw_rowcol_to_range_abs(cells, 1, lxw_col_t(column), lxw_row_t(tests), lxw_col_t(column));
    return quotedSheet(sheet) + "!" + cells;
}

// How a number shows: the percentage stays the number a teacher types in a
// filter (50, not 0.5); the format shows "41 %", a no-break space before the
// sign as Russian typography has it.
enum class Shown { General, Percent, PercentDecimal };

// How a cell looks. A header cell is aligned as the values under it, so that
// a printed row reads each number under its header: texts left, numbers
// right, or both centred.
enum class Align { Left, Centre, Right };
struct Style
{
    bool bold = false;
    Shown shown = Shown::General;
    Align align = Align::Left;
    auto operator<=>(const Style &) const = default;
};

const Style Text{};
const Style BoldText{true};
const Style Number{false, Shown::General, Align::Right};

class Book
{
public:
    // Written in libxlsxwriter's constant-memory mode: each row goes to a
    // temporary file in `tempFolder` (the workbook's own, which is known to
    // be writable) once the next is begun, so that a long log's workbook is
    // never held whole. The sheets' rows are written in order for it.
    Book(const std::string &path, const std::string &tempFolder)
        : m_tempFolder(tempFolder)
        , m_book(open(path))
    {
    }
    ~Book()
    {
        if (m_book)
            workbook_close(m_book);  // only after a failure: close() takes it otherwise
    }
    Book(const Book &) = delete;
    Book &operator=(const Book &) = delete;
    bool ok() const { return m_book != nullptr; }
    lxw_worksheet *sheet(const std::string &name)
    {
        lxw_worksheet *s = workbook_add_worksheet(m_book, name.c_str());
        return s && quoteAlways(s, name) ? s : nullptr;
    }
    lxw_chart *chart(uint8_t type) { return workbook_add_chart(m_book, type); }
    lxw_error close()
    {
        lxw_workbook *book = m_book;
        m_book = nullptr;
        return workbook_close(book);
    }
    void text(lxw_worksheet *s, int row, int col, const std::string &value, const Style &style = Text)
    {
        worksheet_write_string(s, lxw_row_t(row), lxw_col_t(col), value.c_str(), format(style));
    }
    void number(lxw_worksheet *s, int row, int col, double value, const Style &style = Number)
    {
        worksheet_write_number(s, lxw_row_t(row), lxw_col_t(col), value, format(style));
    }
    // A formula with the value it has now: a reader that does not calculate
    // shows the value, one that does finds the same.
    void formula(lxw_worksheet *s, int row, int col, const std::string &formula, double value,
                 const Style &style = Number)
    {
        worksheet_write_formula_num(s, lxw_row_t(row), lxw_col_t(col), formula.c_str(), format(style), value);
    }

private:
    std::string m_tempFolder;
    lxw_workbook *m_book;
    std::map<Style, lxw_format *> m_formats;  // the workbook owns them

    lxw_workbook *open(const std::string &path)
    {
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE;
        options.tmpdir = const_cast<char *>(m_tempFolder.c_str());
        return workbook_new_opt(path.c_str(), &options);
    }
    lxw_format *format(const Style &style)
    {
        lxw_format *&f = m_formats[style];
        if (!f) {
            f = workbook_add_format(m_book);
            if (style.bold)
                format_set_bold(f);
            if (style.shown == Shown::Percent)
                format_set_num_format(f, "0\"\xc2\xa0%\"");
            else if (style.shown == Shown::PercentDecimal)
                format_set_num_format(f, "0.0\"\xc2\xa0%\"");
            // Alignment stated even where it is a reader's default, so that
            // the header's and the values' read the same in the file.
            format_set_align(f,
                             style.align == Align::Left        ? LXW_ALIGN_LEFT
                                 : style.align == Align::Right ? LXW_ALIGN_RIGHT
                                                               : LXW_ALIGN_CENTER);
        }
        return f;
    }
};

using Tests = std::vector<ResultEntry>;

// A sheet of the workbook that lists tests, and the tests it lists.
struct TestsSheet
{
    lxw_worksheet *sheet;
    std::string name;
    const Tests *tests;
};

// A sheet of tests: the header, then one row per test; names and groups are
// text, the rest numbers. A header has the filter's button at its right,
// over the end of a text aligned right, and LibreOffice indents no cell from
// the right (a right indent of Excel's it keeps in some rows and not in
// others): the numbers and their headers are centred, in columns wide enough
// for the header between two buttons' widths.
void testsSheet(Book &book, const TestsSheet &t, const ReportColumns &columns)
{
    lxw_worksheet *s = t.sheet;
    const std::vector<std::string> header = reportHeader(columns);
    std::vector<Style> styles;
    std::vector<double> widths;
    for (std::size_t c = 0; c < header.size(); ++c) {
        const bool text = c == 1 || c == 2;
        styles.push_back(
            {false, c == PercentColumn ? Shown::Percent : Shown::General, text ? Align::Left : Align::Centre});
        book.text(s, 0, int(c), header[c], Style{true, Shown::General, styles[c].align});
        widths.push_back(widthFor(header[c], true, (text ? 1 : 2) * ButtonWidth));
    }
    int row = 0;
    for (const ResultEntry &e : *t.tests) {
        ++row;
        const std::vector<std::string> cells = reportRow(row, e, columns);
        for (std::size_t c = 0; c < cells.size(); ++c) {
            if (c == 1 || c == 2)
                book.text(s, row, int(c), cells[c], styles[c]);
            else
                book.number(s, row, int(c), std::stod(cells[c]), styles[c]);
            const std::string shown = cells[c] + (c == PercentColumn ? "\xc2\xa0%" : "");
            widths[c] = std::max(widths[c], widthFor(shown, false));
        }
    }
    for (std::size_t c = 0; c < widths.size(); ++c)
        worksheet_set_column(s, lxw_col_t(c), lxw_col_t(c), widths[c], nullptr);
    worksheet_freeze_panes(s, 1, 0);
    pageSetup(s);
    if (row > 0)
        worksheet_autofilter(s, 0, 0, lxw_row_t(row), lxw_col_t(header.size() - 1));
}

// The unit of the chart's value axis: whole tests, in steps of 1, 2, 5, 10,
// 20, 50... so that the axis has at most ten of them up to `highest`.
double countUnit(int highest)
{
    for (double unit = 1;; unit *= 10) {
        for (const double step : {unit, 2 * unit, 5 * unit}) {
            if (highest <= 10 * step)
                return step;
        }
    }
}

// The figures of each group and of all, as formulas over the sheets of
// tests, and the distribution the chart draws. Only functions that Excel,
// LibreOffice and Gnumeric all have: COUNT, AVERAGE, MEDIAN, MIN, MAX and
// COUNTIF.
void summarySheet(Book &book, lxw_worksheet *s, const std::vector<TestsSheet> &groups, const TestsSheet &all,
                  const ReportColumns &columns, lxw_chart *chart)
{
    std::vector<std::string> header{"Группа", "Тестов", "Среднее", "Медиана", "Низший", "Высший"};
    const bool grades = !columns.grades.empty();
    if (grades)
        header.insert(header.end(), {"«5»", "«4»", "«3»", "«2»"});
    std::vector<double> widths;
    for (std::size_t c = 0; c < header.size(); ++c) {
        book.text(s, 0, int(c), header[c], Style{true, Shown::General, c > 0 ? Align::Right : Align::Left});
        widths.push_back(widthFor(header[c], true));
    }
    const auto widen = [&](std::size_t column, const std::string &text, bool bold) {
        widths.resize(std::max(widths.size(), column + 1), 0.0);
        widths[column] = std::max(widths[column], widthFor(text, bold));
    };
    const Style percentWhole{false, Shown::Percent, Align::Right};
    const Style percentDecimal{false, Shown::PercentDecimal, Align::Right};
    int row = 0;
    auto figuresRow = [&](const std::string &label, const TestsSheet &t, bool bold) {
        ++row;
        std::vector<int> percentages;
        percentages.reserve(t.tests->size());
        for (const ResultEntry &e : *t.tests)
            percentages.push_back(e.percent);
        const GroupFigures f = figuresOf(std::string_view(), percentages);
        book.text(s, row, 0, label, bold ? BoldText : Text);
        widen(0, label, bold);
        if (f.tests == 0) {  // nothing to refer to
            book.number(s, row, 1, 0);
            return;
        }
        const std::string range = columnRange(t.name, PercentColumn, t.tests->size());
        book.formula(s, row, 1, "=COUNT(" + range + ")", f.tests);
        book.formula(s, row, 2, "=AVERAGE(" + range + ")", f.mean, percentDecimal);
        book.formula(s, row, 3, "=MEDIAN(" + range + ")", f.median, percentDecimal);
        book.formula(s, row, 4, "=MIN(" + range + ")", f.lowest, percentWhole);
        book.formula(s, row, 5, "=MAX(" + range + ")", f.highest, percentWhole);
        widen(1, std::to_string(f.tests), false);
        for (int c = 2; c <= 5; ++c)
            widen(std::size_t(c), c < 4 ? "100.0\xc2\xa0%" : "100\xc2\xa0%", false);
        if (grades) {
            const std::string grade = columnRange(t.name, GradeColumn, t.tests->size());
            const std::array<int, 4> counts = gradeCounts(percentages, columns.grades);
            for (int g = 0; g < 4; ++g)
                book.formula(s, row, 6 + g, "=COUNTIF(" + grade + "," + std::to_string(5 - g) + ")",
                             counts[std::size_t(3 - g)]);
        }
    };
    for (const TestsSheet &g : groups)
        figuresRow(groupLabel(g.tests->front().group), g, false);
    figuresRow("Все группы", all, true);

    // The distribution the chart draws: a column per bin, a row per group,
    // so that the groups' long names share the first column with the figures.
    const int binsTop = row + 2;
    book.text(s, binsTop, 0, "Процент", BoldText);
    for (int bin = 0; bin < Bins; ++bin) {
        const int low = bin * 10;
        const std::string label = std::to_string(low) + "–" + std::to_string(bin == Bins - 1 ? 100 : low + 9);
        book.text(s, binsTop, 1 + bin, label, Style{true, Shown::General, Align::Right});
        widen(std::size_t(1 + bin), label, true);
    }
    row = binsTop;
    int highest = 0;
    for (const TestsSheet &g : groups) {
        ++row;
        const std::string label = groupLabel(g.tests->front().group);
        book.text(s, row, 0, label);
        widen(0, label, false);
        std::array<int, Bins> counts{};
        for (const ResultEntry &e : *g.tests)
            ++counts[std::size_t(std::clamp(e.percent / 10, 0, Bins - 1))];
        highest = std::max(highest, *std::max_element(counts.begin(), counts.end()));
        const std::string percent = columnRange(g.name, PercentColumn, g.tests->size());
        for (int bin = 0; bin < Bins; ++bin) {
            std::string formula = "=COUNTIF(" + percent + ",\">=" + std::to_string(bin * 10) + "\")";
            if (bin < Bins - 1)
                formula += "-COUNTIF(" + percent + ",\">=" + std::to_string(bin * 10 + 10) + "\")";
            book.formula(s, row, 1 + bin, formula, counts[std::size_t(bin)]);
        }
        // libxlsxwriter quotes this sheet's name itself: it is not ASCII.
        lxw_chart_series *series = chart_add_series(chart, nullptr, nullptr);
        chart_series_set_categories(series, SummarySheet.c_str(), lxw_row_t(binsTop), 1, lxw_row_t(binsTop), Bins);
        chart_series_set_values(series, SummarySheet.c_str(), lxw_row_t(row), 1, lxw_row_t(row), Bins);
        chart_series_set_name_range(series, SummarySheet.c_str(), lxw_row_t(row), 0);
    }
    chart_title_set_name(chart, "Распределение процентов по группам");
    chart_axis_set_name(chart->x_axis, "Процент правильных ответов");
    chart_axis_set_name(chart->y_axis, "Число тестов");
    // Tests are counted whole: left to itself, a reader divides an axis up
    // to 2 into halves.
    chart_axis_set_min(chart->y_axis, 0);
    chart_axis_set_major_unit(chart->y_axis, countUnit(highest));
    chart_axis_set_num_format(chart->y_axis, "0");
    for (std::size_t c = 0; c < widths.size(); ++c)
        worksheet_set_column(s, lxw_col_t(c), lxw_col_t(c), widths[c], nullptr);
    worksheet_freeze_panes(s, 1, 0);
    pageSetup(s);
}

// The chart alone on a landscape page: as wide as 15 columns of the
// default width and as tall as 32 rows, in a print area a little larger.
void chartPage(lxw_worksheet *s, lxw_chart *chart)
{
    lxw_chart_options place{};
    place.x_scale = 2.0;   // 960 pixels of 480
    place.y_scale = 2.25;  // 648 of 288
    worksheet_insert_chart_opt(s, 0, 0, chart, &place);
    worksheet_set_landscape(s);
    worksheet_set_paper(s, 9);
    worksheet_print_area(s, 0, 0, 33, 15);
    worksheet_fit_to_pages(s, 1, 1);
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
    // An apostrophe may not begin or end a sheet name, and one within it,
    // doubled in a formula as it must be, is an invalid expression to
    // Gnumeric 1.12.
    std::replace(base.begin(), base.end(), u'\'', u'_');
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
        Book book(ToolFiles::utf8Path(part), ToolFiles::utf8Path(part.parent_path()));
        if (!book.ok()) {
            fs::remove(part, ec);
            error = "libxlsxwriter cannot start the workbook";
            return false;
        }
        // Excel keeps the name "History" for itself.
        std::vector<std::string> taken{AllSheet, SummarySheet, ChartSheet, "History"};
        const TestsSheet all{book.sheet(AllSheet), AllSheet, &entries};
        std::vector<TestsSheet> groups;
        for (const auto &[group, tests] : byGroup) {
            std::string name = sheetName(group, taken);
            lxw_worksheet *sheet = book.sheet(name);
            groups.push_back({sheet, std::move(name), &tests});
        }
        lxw_worksheet *summary = book.sheet(SummarySheet);
        // The chart on a sheet of its own prints on a page of its own. It is
        // a worksheet, not a chartsheet: Gnumeric 1.12 reads no chart from a
        // chartsheet. A chart without a series is refused, with a remark on
        // standard error.
        lxw_worksheet *chartSheet = groups.empty() ? nullptr : book.sheet(ChartSheet);
        lxw_chart *chart = book.chart(LXW_CHART_COLUMN);
        const bool named = all.sheet && summary && (groups.empty() || chartSheet)
            && std::all_of(groups.cbegin(), groups.cend(), [](const auto &g) { return g.sheet; });
        if (!named || !chart) {
            book.close();
            fs::remove(part, ec);
            error = "libxlsxwriter refused a sheet's name";
            return false;
        }
        testsSheet(book, all, columns);
        for (const TestsSheet &g : groups)
            testsSheet(book, g, columns);
        summarySheet(book, summary, groups, all, columns, chart);
        if (chartSheet)
            chartPage(chartSheet, chart);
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

int makeWorkbook(const ResultsCommand::Output &output)
{
    using namespace ResultsCommand;
    const std::string &path = output.path;
    if (ToolFiles::isDirectory(path))
        return fail(Results::tr("%1 is a folder; give the workbook's file name").arg(path));
    if (isOneOfTheLogs(path, output.logs))
        return fail(Results::tr("%1 is a log; a log is never written").arg(path));
    std::string error;
    if (!writeWorkbook(path, output.entries, output.columns, error))
        return fail(ToolMessage::cannotWrite(path, error));
    if (!writeOut("tester-results: " + Results::tr("wrote %1: %2 tests").arg(path).arg(output.entries.size()) + "\n"))
        return fail(Results::tr("cannot write to standard output"));
    return 0;
}
