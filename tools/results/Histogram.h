#pragma once

// The histogram of percentages: laid out once, then painted into an image or
// written as SVG, so both show the same picture.

#include "ResultsLogReader.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QLine>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <array>
#include <vector>

// A test as the picture needs it.
struct PlotEntry
{
    QString group;
    int percent = 0;
};
QList<PlotEntry> plotEntries(const std::vector<ResultEntry> &entries);

// Ten bins of ten points: 0-9, 10-19, ..., 80-89, and 90-100, which also
// takes 100.
constexpr int BinCount = 10;
std::array<int, BinCount> binCounts(const QList<PlotEntry> &entries);

struct HistogramText
{
    enum Anchor { Start, Middle, End };
    QPoint at;  // on the baseline
    QString text;
    Anchor anchor = Middle;
    int pixelSize = 14;
    bool bold = false;
    bool vertical = false;  // turned a quarter to the left about `at`
};

struct HistogramLine
{
    QLine line;
    QColor colour;
};

struct HistogramBar
{
    QRect rect;
    int bin = 0;
    int count = 0;
};

struct Histogram
{
    QSize size;
    QList<HistogramLine> lines;  // grid first, then the axes
    QList<HistogramBar> bars;    // one per bin that holds a test
    QList<HistogramText> texts;
};

// The bars' colour: nothing else in the picture uses it.
inline const QColor BarColour(0x34, 0x65, 0xa4);

// One 800 x 500 histogram per group, three to a row, when there is more than
// one group; with grades, each caption counts them.
Histogram layoutHistograms(const QList<PlotEntry> &entries, const QList<int> &grades);

// Needs a QGuiApplication for the text.
QImage paintHistogram(const Histogram &histogram);
QByteArray histogramSvg(const Histogram &histogram);
