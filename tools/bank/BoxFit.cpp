#include "BoxFit.h"

#include "BankText.h"
#include "CoreText.h"

#include <QFontInfo>
#include <QGuiApplication>
#include <QTextLayout>

namespace {

// The test window's boxes as its form (forms/Unit2.ui) makes them under the
// window's style sheet and Qt's Fusion style.
constexpr int QuestionBoxWidth = 1081;  // Memo1, a QPlainTextEdit
constexpr int QuestionBoxHeight = 145;
constexpr int AnswerBoxWidth = 1080;  // Edit1 to Edit4, QLineEdits
constexpr int FrameWidth = 1;         // round both kinds of box
constexpr int DocumentMargin = 4;     // QPlainTextEdit's, round its text
constexpr int LineEditMargin = 2;     // QLineEdit's, left and right of its text
constexpr int FontPixels = 19;
const char FontFamily[] = "Liberation Serif";

constexpr int QuestionTextWidth = QuestionBoxWidth - 2 * FrameWidth - 2 * DocumentMargin;
// The text starts below the top margin; a line shows when it ends inside the box.
constexpr int QuestionTextHeight = QuestionBoxHeight - 2 * FrameWidth - DocumentMargin;
// QLineEdit scrolls its text once the rounded width plus one pixel for the
// cursor exceeds the room between its margins.
constexpr int AnswerRoom = AnswerBoxWidth - 2 * FrameWidth - 2 * LineEditMargin - 1;

// Lays `text` out as the question box does and returns its line heights.
QList<qreal> questionLineHeights(const QFont &font, const QString &text)
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QList<qreal> heights;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLeadingIncluded(true);
        line.setLineWidth(QuestionTextWidth);
        heights.append(line.height());
    }
    layout.endLayout();
    return heights;
}

}  // namespace

std::optional<BoxFit> BoxFit::create(QString *missing)
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        if (missing)
            *missing = QStringLiteral("QGuiApplication");
        return std::nullopt;
    }
    QFont font{QString::fromLatin1(FontFamily)};
    font.setPixelSize(FontPixels);
    if (QFontInfo(font).family() != QLatin1String(FontFamily)) {
        if (missing)
            *missing = QString::fromLatin1(FontFamily);
        return std::nullopt;
    }
    return BoxFit(font);
}

BoxFit::BoxFit(const QFont &font)
    : m_font(font)
{
    const QList<qreal> one = questionLineHeights(m_font, QStringLiteral("Ж"));
    m_shownLines = one.isEmpty() ? 0 : int(QuestionTextHeight / one.first());
}

int BoxFit::questionLines(const QString &text) const
{
    return int(questionLineHeights(m_font, text).size());
}

int BoxFit::answerWidth(const QString &text) const
{
    QTextLayout layout(text, m_font);
    QTextOption option;
    option.setFlags(QTextOption::IncludeTrailingSpaces);  // as QLineEdit lays its text out
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(1e9);
    layout.endLayout();
    return qRound(line.naturalTextWidth());
}

int BoxFit::answerRoom() const
{
    return AnswerRoom;
}

QString BoxFit::warning(int index, const QByteArray &windows1251) const
{
    const QString text = qStringFromWindows1251(std::string_view(windows1251.constData(), size_t(windows1251.size())));
    if (index == 0) {
        const int lines = questionLines(text);
        if (lines <= m_shownLines)
            return {};
        return BankText::tr(
                   "the question takes %n line(s) of the question box, which shows %1 "
                   "without scrolling",
                   nullptr, lines)
            .arg(m_shownLines);
    }
    const int width = answerWidth(text);
    if (width <= AnswerRoom)
        return {};
    return BankText::tr(
               "the answer is %1 px wide, %n pixel(s) more than its box shows: the box "
               "hides its end",
               nullptr, width - AnswerRoom)
        .arg(width);
}
