#include "Histogram.h"

#include "ResultsReport.h"

#include <QFont>
#include <QFontMetrics>
#include <QMap>
#include <QPainter>
#include <QSet>
#include <QStringList>
#include <QXmlStreamWriter>

#include <algorithm>
#include <cmath>

namespace {

QString labelOf(const QString &group)
{
    return QString::fromStdString(groupLabel(group.toStdString()));
}

constexpr int Width = 800;
constexpr int Height = 500;
const QRect PlotArea(80, 60, 700, 360);  // 70 pixels a bin
constexpr int BinWidth = 70;
constexpr int BarGap = 8;  // on each side of a bar within its bin
constexpr int PanelsPerRow = 3;
const char FontFamily[] = "Liberation Sans";

const QColor TextColour(Qt::black);
const QColor AxisColour(Qt::black);
const QColor GridColour(0xdd, 0xdd, 0xdd);

// 1, 2, 5, 10, 20, 50, ... : the smallest step that gives at most eight steps
// up to `highest`.
int tickStep(int highest)
{
    for (int scale = 1;; scale *= 10) {
        for (const int s : {1, 2, 5}) {
            if (s * scale * 8 >= highest)
                return s * scale;
        }
    }
}

// "Группа NAME", or the group's own text where it already says so
// ("Группа ИСТ-22" is not captioned "Группа Группа ИСТ-22").
QString groupCaption(const QString &group)
{
    const QString label = labelOf(group);
    if (label.startsWith(QStringLiteral("группа"), Qt::CaseInsensitive))
        return label;
    return QStringLiteral("Группа ") + label;
}

QString caption(const QList<PlotEntry> &entries)
{
    QStringList groups;
    {
        QSet<QString> seen;
        for (const PlotEntry &e : entries) {
            if (!seen.contains(e.group)) {
                seen.insert(e.group);
                groups.append(e.group);
            }
        }
    }
    std::sort(groups.begin(), groups.end());
    if (groups.size() == 1)
        return groupCaption(groups.first()) + QStringLiteral(" · тестов: %1").arg(entries.size());
    for (QString &g : groups)
        g = labelOf(g);
    const QString count = QStringLiteral("тестов: %1").arg(entries.size());
    if (groups.isEmpty())
        return QStringLiteral("Результатов нет · ") + count;
    constexpr qsizetype Named = 6;
    QString names = groups.mid(0, Named).join(QLatin1String(", "));
    if (groups.size() > Named)
        names += QStringLiteral(" и ещё %1").arg(groups.size() - Named);
    return QStringLiteral("Группы ") + names + QStringLiteral(" · ") + count;
}

QFont fontFor(const HistogramText &t)
{
    QFont font(QString::fromLatin1(FontFamily));
    font.setPixelSize(t.pixelSize);
    font.setBold(t.bold);
    return font;
}

}  // namespace

QList<PlotEntry> plotEntries(const std::vector<ResultEntry> &entries)
{
    QList<PlotEntry> plotted;
    plotted.reserve(qsizetype(entries.size()));
    for (const ResultEntry &e : entries)
        plotted.append({QString::fromUtf8(e.group.data(), qsizetype(e.group.size())), e.percent});
    return plotted;
}

std::array<int, BinCount> binCounts(const QList<PlotEntry> &entries)
{
    std::array<int, BinCount> counts{};
    for (const PlotEntry &e : entries)
        ++counts[std::clamp(e.percent / 10, 0, BinCount - 1)];
    return counts;
}

namespace {

// The highest bar of the panels to be drawn on one scale.
int highestBar(const QList<const QList<PlotEntry> *> &panels)
{
    int highest = 0;
    for (const QList<PlotEntry> *entries : panels) {
        const std::array<int, BinCount> counts = binCounts(*entries);
        highest = std::max(highest, *std::max_element(counts.begin(), counts.end()));
    }
    return highest;
}

// One histogram with its top-left corner at `origin`, its y axis up to
// `highest` tests (all panels of a picture share it, so that their bars compare).
void layoutPanel(Histogram &h, QPoint origin, const QList<PlotEntry> &entries, const QString &title, int highest)
{
    const std::array<int, BinCount> counts = binCounts(entries);
    const int step = tickStep(highest);
    // One step of room above the highest bar for its count.
    const int top = (highest / step + 1) * step;
    const int left = origin.x() + PlotArea.left();
    const int plotTop = origin.y() + PlotArea.top();
    const int bottom = plotTop + PlotArea.height();  // the x axis' row

    for (int value = 0; value <= top; value += step) {
        const int y = bottom - int(std::lround(double(value) * PlotArea.height() / top));
        if (value > 0)
            h.lines.append({QLine(left + 1, y, left + PlotArea.width(), y), GridColour});
        h.texts.append({QPoint(left - 8, y + 5), QString::number(value), HistogramText::End, 13});
    }
    h.lines.append({QLine(left, bottom, left + PlotArea.width(), bottom), AxisColour});
    h.lines.append({QLine(left, plotTop, left, bottom), AxisColour});

    for (int bin = 0; bin <= BinCount; ++bin) {
        const int x = left + bin * BinWidth;
        h.lines.append({QLine(x, bottom, x, bottom + 5), AxisColour});
        h.texts.append({QPoint(x, bottom + 21), QString::number(bin * 10), HistogramText::Middle, 13});
    }

    for (int bin = 0; bin < BinCount; ++bin) {
        if (counts[bin] == 0)
            continue;
        const int height = int(std::lround(double(counts[bin]) * PlotArea.height() / top));
        const QRect rect(left + bin * BinWidth + BarGap, bottom - height, BinWidth - 2 * BarGap, height);
        h.bars.append({rect, bin, counts[bin]});
        h.texts.append(
            {QPoint(rect.center().x() + 1, rect.top() - 6), QString::number(counts[bin]), HistogramText::Middle, 13});
    }

    h.texts.append({origin + QPoint(Width / 2, 34), title, HistogramText::Middle, 18, true});
    h.texts.append({QPoint(left + PlotArea.width() / 2, origin.y() + Height - 18),
                    QStringLiteral("Процент правильных ответов (столбец 90–100 включает 100)"), HistogramText::Middle,
                    14});
    h.texts.append({QPoint(origin.x() + 30, plotTop + PlotArea.height() / 2), QStringLiteral("Число тестов"),
                    HistogramText::Middle, 14, false, true});
}

QString gradeLine(const QList<PlotEntry> &entries, const QList<int> &grades)
{
    if (grades.isEmpty())
        return QString();
    QList<int> percentages;
    for (const PlotEntry &e : entries)
        percentages << e.percent;
    const std::array<int, 4> counts = gradeCounts(std::vector<int>(percentages.cbegin(), percentages.cend()),
                                                  std::vector<int>(grades.cbegin(), grades.cend()));
    return QStringLiteral(" · «5»: %1, «4»: %2, «3»: %3, «2»: %4")
        .arg(counts[3])
        .arg(counts[2])
        .arg(counts[1])
        .arg(counts[0]);
}

}  // namespace

Histogram layoutHistograms(const QList<PlotEntry> &entries, const QList<int> &grades)
{
    QMap<QString, QList<PlotEntry>> byGroup;
    for (const PlotEntry &e : entries)
        byGroup[e.group].append(e);
    if (byGroup.size() < 2) {
        Histogram h;
        h.size = QSize(Width, Height);
        layoutPanel(h, QPoint(0, 0), entries, caption(entries) + gradeLine(entries, grades), highestBar({&entries}));
        return h;
    }
    // Side by side, three to a row, so that a picture of many groups stays
    // readable on a screen.
    const int count = int(byGroup.size());
    const int perRow = std::min(count, PanelsPerRow);
    const int rows = (count + perRow - 1) / perRow;
    Histogram h;
    h.size = QSize(Width * perRow, Height * rows);
    QList<const QList<PlotEntry> *> panels;
    for (auto it = byGroup.cbegin(); it != byGroup.cend(); ++it)
        panels.append(&it.value());
    const int highest = highestBar(panels);
    int i = 0;
    for (auto it = byGroup.cbegin(); it != byGroup.cend(); ++it, ++i) {
        const QString title = groupCaption(it.key()) + QStringLiteral(" · тестов: %1").arg(it.value().size())
            + gradeLine(it.value(), grades);
        layoutPanel(h, QPoint(Width * (i % perRow), Height * (i / perRow)), it.value(), title, highest);
    }
    return h;
}

QImage paintHistogram(const Histogram &histogram)
{
    QImage image(histogram.size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // Lines and bars fall on whole pixels in their own colours; only text is smoothed.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, true);

    for (const HistogramLine &l : histogram.lines) {
        painter.setPen(QPen(l.colour, 1));
        painter.drawLine(l.line);
    }
    for (const HistogramBar &b : histogram.bars)
        painter.fillRect(b.rect, BarColour);

    painter.setPen(TextColour);
    for (const HistogramText &t : histogram.texts) {
        const QFont font = fontFor(t);
        painter.setFont(font);
        const int width = QFontMetrics(font).horizontalAdvance(t.text);
        const int shift = t.anchor == HistogramText::Start ? 0
            : t.anchor == HistogramText::Middle            ? -width / 2
                                                           : -width;
        painter.save();
        painter.translate(t.at);
        if (t.vertical)
            painter.rotate(-90);
        painter.drawText(QPoint(shift, 0), t.text);
        painter.restore();
    }
    painter.end();
    return image;
}

QByteArray histogramSvg(const Histogram &histogram)
{
    QByteArray svg;
    QXmlStreamWriter xml(&svg);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("svg"));
    xml.writeDefaultNamespace(QStringLiteral("http://www.w3.org/2000/svg"));
    xml.writeAttribute(QStringLiteral("width"), QString::number(histogram.size.width()));
    xml.writeAttribute(QStringLiteral("height"), QString::number(histogram.size.height()));
    xml.writeAttribute(QStringLiteral("viewBox"),
                       QStringLiteral("0 0 %1 %2").arg(histogram.size.width()).arg(histogram.size.height()));

    xml.writeEmptyElement(QStringLiteral("rect"));
    xml.writeAttribute(QStringLiteral("width"), QStringLiteral("100%"));
    xml.writeAttribute(QStringLiteral("height"), QStringLiteral("100%"));
    xml.writeAttribute(QStringLiteral("fill"), QStringLiteral("#ffffff"));

    // Half-pixel offsets put one-pixel lines on whole pixels, as in the image.
    for (const HistogramLine &l : histogram.lines) {
        xml.writeEmptyElement(QStringLiteral("line"));
        xml.writeAttribute(QStringLiteral("x1"), QString::number(l.line.x1() + 0.5));
        xml.writeAttribute(QStringLiteral("y1"), QString::number(l.line.y1() + 0.5));
        xml.writeAttribute(QStringLiteral("x2"), QString::number(l.line.x2() + 0.5));
        xml.writeAttribute(QStringLiteral("y2"), QString::number(l.line.y2() + 0.5));
        xml.writeAttribute(QStringLiteral("stroke"), l.colour.name());
        xml.writeAttribute(QStringLiteral("stroke-width"), QStringLiteral("1"));
    }
    for (const HistogramBar &b : histogram.bars) {
        xml.writeStartElement(QStringLiteral("rect"));
        xml.writeAttribute(QStringLiteral("class"), QStringLiteral("bar"));
        xml.writeAttribute(QStringLiteral("x"), QString::number(b.rect.x()));
        xml.writeAttribute(QStringLiteral("y"), QString::number(b.rect.y()));
        xml.writeAttribute(QStringLiteral("width"), QString::number(b.rect.width()));
        xml.writeAttribute(QStringLiteral("height"), QString::number(b.rect.height()));
        xml.writeAttribute(QStringLiteral("fill"), BarColour.name());
        xml.writeAttribute(QStringLiteral("stroke"), QStringLiteral("none"));
        const int low = b.bin * 10;
        const int high = b.bin == BinCount - 1 ? 100 : low + 9;
        xml.writeTextElement(QStringLiteral("title"), QStringLiteral("%1–%2 %: %3").arg(low).arg(high).arg(b.count));
        xml.writeEndElement();
    }
    for (const HistogramText &t : histogram.texts) {
        xml.writeStartElement(QStringLiteral("text"));
        if (t.vertical) {
            xml.writeAttribute(QStringLiteral("transform"),
                               QStringLiteral("translate(%1 %2) rotate(-90)").arg(t.at.x()).arg(t.at.y()));
        } else {
            xml.writeAttribute(QStringLiteral("x"), QString::number(t.at.x()));
            xml.writeAttribute(QStringLiteral("y"), QString::number(t.at.y()));
        }
        xml.writeAttribute(QStringLiteral("font-family"),
                           QStringLiteral("%1, Arial, Helvetica, sans-serif").arg(QLatin1String(FontFamily)));
        xml.writeAttribute(QStringLiteral("font-size"), QString::number(t.pixelSize));
        if (t.bold)
            xml.writeAttribute(QStringLiteral("font-weight"), QStringLiteral("bold"));
        xml.writeAttribute(QStringLiteral("text-anchor"),
                           t.anchor == HistogramText::Start        ? QStringLiteral("start")
                               : t.anchor == HistogramText::Middle ? QStringLiteral("middle")
                                                                   : QStringLiteral("end"));
        xml.writeAttribute(QStringLiteral("fill"), TextColour.name());
        xml.writeCharacters(t.text);
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndDocument();
    return svg;
}
