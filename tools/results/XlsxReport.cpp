#include "XlsxReport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <algorithm>
#include <array>

namespace {

const QString AllSheet = QStringLiteral("Все тесты");
const QString SummarySheet = QStringLiteral("Сводка");
constexpr int Bins = 10;

// Wide enough for the longest text of a column, in characters, as a
// spreadsheet measures its default font; a little room for the filter arrow.
double widthFor(qsizetype characters)
{
    return std::clamp(double(characters) * 1.1 + 2, 6.0, 60.0);
}

class Book
{
public:
    explicit Book(const QString &path)
        : m_path(QFile::encodeName(path))
        , m_book(workbook_new(m_path.constData()))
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
    bool ok() const { return m_book != nullptr; }
    lxw_worksheet *sheet(const QString &name)
    {
        const QByteArray utf8 = name.toUtf8();
        return workbook_add_worksheet(m_book, utf8.constData());
    }
    lxw_chart *chart(uint8_t type) { return workbook_add_chart(m_book, type); }
    lxw_error close()
    {
        lxw_workbook *book = m_book;
        m_book = nullptr;
        return workbook_close(book);
    }
    void text(lxw_worksheet *s, int row, int col, const QString &value, bool bold = false)
    {
        worksheet_write_string(s, lxw_row_t(row), lxw_col_t(col), value.toUtf8().constData(), bold ? m_bold : nullptr);
    }
    void number(lxw_worksheet *s, int row, int col, double value, bool oneDecimal = false)
    {
        worksheet_write_number(s, lxw_row_t(row), lxw_col_t(col), value, oneDecimal ? m_oneDecimal : nullptr);
    }

private:
    QByteArray m_path;
    lxw_workbook *m_book;
    lxw_format *m_bold = nullptr;
    lxw_format *m_oneDecimal = nullptr;
};

// A sheet of tests: the header, then one row per test; names and groups are
// text, the rest numbers.
void testsSheet(Book &book, lxw_worksheet *s, const QList<ResultEntry> &entries, const ReportColumns &columns)
{
    const QStringList header = reportHeader(columns);
    QList<qsizetype> widths;
    for (int c = 0; c < header.size(); ++c) {
        book.text(s, 0, c, header[c], true);
        widths << header[c].size();
    }
    int row = 0;
    for (const ResultEntry &e : entries) {
        ++row;
        const QStringList cells = reportRow(row, e, columns);
        for (int c = 0; c < cells.size(); ++c) {
            if (c == 1 || c == 2)
                book.text(s, row, c, cells[c]);
            else
                book.number(s, row, c, cells[c].toDouble());
            widths[c] = std::max(widths[c], cells[c].size());
        }
    }
    for (int c = 0; c < widths.size(); ++c)
        worksheet_set_column(s, lxw_col_t(c), lxw_col_t(c), widthFor(widths[c]), nullptr);
    worksheet_freeze_panes(s, 1, 0);
    if (row > 0)
        worksheet_autofilter(s, 0, 0, lxw_row_t(row), lxw_col_t(header.size() - 1));
}

void summarySheet(Book &book, lxw_worksheet *s, const QMap<QString, QList<ResultEntry>> &byGroup,
                  const QList<ResultEntry> &entries, const ReportColumns &columns)
{
    QStringList header{QStringLiteral("Группа"),  QStringLiteral("Тестов"), QStringLiteral("Среднее"),
                       QStringLiteral("Медиана"), QStringLiteral("Низший"), QStringLiteral("Высший")};
    const bool grades = !columns.grades.isEmpty();
    if (grades)
        header << QStringLiteral("«5»") << QStringLiteral("«4»") << QStringLiteral("«3»") << QStringLiteral("«2»");
    QList<qsizetype> widths;
    for (int c = 0; c < header.size(); ++c) {
        book.text(s, 0, c, header[c], true);
        widths << header[c].size();
    }
    int row = 0;
    auto figuresRow = [&](const QString &label, const QList<ResultEntry> &tests, bool bold) {
        ++row;
        QList<int> percentages;
        for (const ResultEntry &e : tests)
            percentages << e.percent;
        const GroupFigures f = figuresOf(QString(), percentages);
        book.text(s, row, 0, label, bold);
        widths[0] = std::max(widths[0], label.size());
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
                book.number(s, row, 6 + g, counts[3 - g]);
        }
    };
    for (auto it = byGroup.cbegin(); it != byGroup.cend(); ++it)
        figuresRow(groupLabel(it.key()), it.value(), false);
    figuresRow(QStringLiteral("Все группы"), entries, true);

    // The distribution: a row per bin, a column per group, and the chart of it.
    const int binsTop = row + 2;
    book.text(s, binsTop, 0, QStringLiteral("Процент"), true);
    for (int bin = 0; bin < Bins; ++bin) {
        const int low = bin * 10;
        book.text(s, binsTop + 1 + bin, 0, QStringLiteral("%1–%2").arg(low).arg(bin == Bins - 1 ? 100 : low + 9));
    }
    lxw_chart *chart = book.chart(LXW_CHART_COLUMN);
    const QByteArray sheetUtf8 = SummarySheet.toUtf8();
    int col = 0;
    for (auto it = byGroup.cbegin(); it != byGroup.cend(); ++it) {
        ++col;
        const QString label = groupLabel(it.key());
        book.text(s, binsTop, col, label, true);
        widths.resize(std::max<qsizetype>(widths.size(), col + 1));
        widths[col] = std::max(widths[col], label.size());
        std::array<int, Bins> counts{};
        for (const ResultEntry &e : it.value())
            ++counts[std::clamp(e.percent / 10, 0, Bins - 1)];
        for (int bin = 0; bin < Bins; ++bin)
            book.number(s, binsTop + 1 + bin, col, counts[bin]);
        lxw_chart_series *series = chart_add_series(chart, nullptr, nullptr);
        chart_series_set_categories(series, sheetUtf8.constData(), lxw_row_t(binsTop + 1), 0, lxw_row_t(binsTop + Bins),
                                    0);
        chart_series_set_values(series, sheetUtf8.constData(), lxw_row_t(binsTop + 1), lxw_col_t(col),
                                lxw_row_t(binsTop + Bins), lxw_col_t(col));
        chart_series_set_name_range(series, sheetUtf8.constData(), lxw_row_t(binsTop), lxw_col_t(col));
    }
    chart_title_set_name(chart, "Распределение процентов по группам");
    chart_axis_set_name(chart->x_axis, "Процент правильных ответов");
    chart_axis_set_name(chart->y_axis, "Число тестов");
    for (int c = 0; c < widths.size(); ++c)
        worksheet_set_column(s, lxw_col_t(c), lxw_col_t(c), widthFor(widths[c]), nullptr);
    worksheet_freeze_panes(s, 1, 0);
    // A chart without a series is refused, with a remark on standard error.
    if (!byGroup.isEmpty()) {
        lxw_chart_options place{};
        place.x_scale = 1.5;
        place.y_scale = 1.5;
        worksheet_insert_chart_opt(s, lxw_row_t(binsTop + Bins + 2), 0, chart, &place);
    }
}

}  // namespace

QString sheetName(const QString &group, QStringList &taken)
{
    QString base = groupLabel(group);
    for (QChar &c : base) {
        if (QStringLiteral("[]:*?/\\").contains(c) || c.unicode() < 0x20)
            c = QLatin1Char('_');
    }
    // An apostrophe may not begin or end a sheet name.
    if (base.startsWith(QLatin1Char('\'')))
        base[0] = QLatin1Char('_');
    if (base.endsWith(QLatin1Char('\'')))
        base[base.size() - 1] = QLatin1Char('_');
    base = base.left(31);
    QString name = base;
    for (int n = 2; taken.contains(name, Qt::CaseInsensitive); ++n) {
        const QString suffix = QStringLiteral(" (%1)").arg(n);
        name = base.left(31 - suffix.size()) + suffix;
    }
    taken << name;
    return name;
}

bool writeWorkbook(const QString &path, const QList<ResultEntry> &entries, const ReportColumns &columns, QString &error)
{
    // libxlsxwriter writes the file by its name as it goes; a workbook cut
    // short must not stand in the place of a good one.
    const QFileInfo target(path);
    QString partPath;
    {
        QTemporaryFile part(target.absolutePath() + QStringLiteral("/.tester-results-XXXXXX.xlsx"));
        if (!part.open()) {
            error = part.errorString();
            return false;
        }
        part.setAutoRemove(false);
        partPath = part.fileName();
    }

    QMap<QString, QList<ResultEntry>> byGroup;
    for (const ResultEntry &e : entries)
        byGroup[e.group].append(e);

    lxw_error status = LXW_NO_ERROR;
    {
        Book book(partPath);
        if (!book.ok()) {
            QFile::remove(partPath);
            error = QStringLiteral("libxlsxwriter cannot start the workbook");
            return false;
        }
        // Excel keeps the name "History" for itself.
        QStringList taken{AllSheet, SummarySheet, QStringLiteral("History")};
        lxw_worksheet *all = book.sheet(AllSheet);
        QList<std::pair<lxw_worksheet *, const QList<ResultEntry> *>> groups;
        for (auto it = byGroup.cbegin(); it != byGroup.cend(); ++it)
            groups.append({book.sheet(sheetName(it.key(), taken)), &it.value()});
        lxw_worksheet *summary = book.sheet(SummarySheet);
        const bool named =
            all && summary && std::all_of(groups.cbegin(), groups.cend(), [](const auto &g) { return g.first; });
        if (!named) {
            book.close();
            QFile::remove(partPath);
            error = QStringLiteral("libxlsxwriter refused a sheet's name");
            return false;
        }
        testsSheet(book, all, entries, columns);
        for (const auto &[sheet, tests] : groups)
            testsSheet(book, sheet, *tests, columns);
        summarySheet(book, summary, byGroup, entries, columns);
        status = book.close();
    }
    if (status != LXW_NO_ERROR) {
        QFile::remove(partPath);
        error = QString::fromUtf8(lxw_strerror(status));
        return false;
    }
    QFile::remove(path);
    if (!QFile::rename(partPath, path)) {
        QFile::remove(partPath);
        error = QStringLiteral("cannot put the workbook in its place");
        return false;
    }
    // The temporary file was the owner's alone; a workbook is for sharing.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    return true;
}
