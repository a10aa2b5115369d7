#include "ResultsReport.h"

#include <QMap>
#include <QStringList>

#include <algorithm>

namespace {

enum class Align { Left, Right };

// Characters as a terminal counts them: one column per code point.
qsizetype columns(const QString &text)
{
    return text.toUcs4().size();
}

// A control character in a name would move the terminal's cursor.
QString printable(QString text)
{
    for (QChar &c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            c = QLatin1Char('?');
    }
    return text;
}

QByteArray alignedTable(const QStringList &header, const QList<Align> &align, const QList<QStringList> &rows)
{
    QList<qsizetype> width(header.size());
    for (qsizetype c = 0; c < header.size(); ++c) {
        width[c] = columns(header[c]);
        for (const QStringList &row : rows)
            width[c] = std::max(width[c], columns(row[c]));
    }
    QString out;
    auto addRow = [&](const QStringList &row) {
        QString line;
        for (qsizetype c = 0; c < row.size(); ++c) {
            const QString pad(width[c] - columns(row[c]), QLatin1Char(' '));
            if (c > 0)
                line += QLatin1String("  ");
            line += align[c] == Align::Right ? pad + row[c] : row[c] + pad;
        }
        // The last column may be left-aligned text; no blanks at a line's end.
        while (line.endsWith(QLatin1Char(' ')))
            line.chop(1);
        out += line + QLatin1Char('\n');
    };
    addRow(header);
    for (const QStringList &row : rows)
        addRow(row);
    return out.toUtf8();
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

QString oneDecimal(double value)
{
    return QString::number(value, 'f', 1);
}

} // namespace

QByteArray resultsTable(const QList<ResultEntry> &entries)
{
    const QStringList header{QStringLiteral("№"),     QStringLiteral("Студент"), QStringLiteral("Группа"),
                             QStringLiteral("Билет"), QStringLiteral("Верно"),   QStringLiteral("Процент")};
    const QList<Align> align{Align::Right, Align::Left,  Align::Left,
                             Align::Right, Align::Right, Align::Right};
    QList<QStringList> rows;
    int number = 0;
    for (const ResultEntry &e : entries) {
        rows.append({QString::number(++number), printable(e.name), printable(e.group),
                     QString::number(e.ticket), QString::number(e.score), QString::number(e.percent)});
    }
    return alignedTable(header, align, rows);
}

QByteArray resultsCsv(const QList<ResultEntry> &entries)
{
    QString out = QStringLiteral("№,Студент,Группа,Билет,Правильных ответов,Процент\r\n");
    int number = 0;
    for (const ResultEntry &e : entries) {
        out += QStringList{QString::number(++number), csvField(e.name),         csvField(e.group),
                           QString::number(e.ticket), QString::number(e.score), QString::number(e.percent)}
                   .join(QLatin1Char(','));
        out += QLatin1String("\r\n");
    }
    return out.toUtf8();
}

GroupFigures figuresOf(const QString &group, const QList<int> &percentages)
{
    GroupFigures f;
    f.group = group;
    f.tests = int(percentages.size());
    if (percentages.isEmpty())
        return f;
    QList<int> sorted = percentages;
    std::sort(sorted.begin(), sorted.end());
    double sum = 0;
    for (const int p : sorted)
        sum += p;
    f.mean = sum / f.tests;
    const qsizetype mid = sorted.size() / 2;
    f.median = sorted.size() % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2.0;
    f.lowest = sorted.first();
    f.highest = sorted.last();
    return f;
}

QList<GroupFigures> figuresPerGroup(const QList<ResultEntry> &entries)
{
    QMap<QString, QList<int>> byGroup;  // ordered by the group text
    for (const ResultEntry &e : entries)
        byGroup[e.group].append(e.percent);
    QList<GroupFigures> figures;
    for (auto it = byGroup.cbegin(); it != byGroup.cend(); ++it)
        figures.append(figuresOf(it.key(), it.value()));
    return figures;
}

QString groupLabel(const QString &group)
{
    return group.isEmpty() ? QStringLiteral("(без группы)") : printable(group);
}

QByteArray resultsSummary(const QList<ResultEntry> &entries)
{
    const QStringList header{QStringLiteral("Группа"),  QStringLiteral("Тестов"), QStringLiteral("Среднее"),
                             QStringLiteral("Медиана"), QStringLiteral("Низший"), QStringLiteral("Высший")};
    const QList<Align> align{Align::Left,  Align::Right, Align::Right,
                             Align::Right, Align::Right, Align::Right};
    auto row = [](const QString &label, const GroupFigures &f) {
        if (f.tests == 0) {
            const QString none = QStringLiteral("—");
            return QStringList{label, QStringLiteral("0"), none, none, none, none};
        }
        return QStringList{label,
                           QString::number(f.tests),
                           oneDecimal(f.mean),
                           oneDecimal(f.median),
                           QString::number(f.lowest),
                           QString::number(f.highest)};
    };
    QList<QStringList> rows;
    for (const GroupFigures &f : figuresPerGroup(entries))
        rows.append(row(groupLabel(f.group), f));
    QList<int> all;
    for (const ResultEntry &e : entries)
        all.append(e.percent);
    rows.append(row(QStringLiteral("Все группы"), figuresOf(QString(), all)));
    return alignedTable(header, align, rows);
}
