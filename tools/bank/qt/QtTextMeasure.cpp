#include "QtTextMeasure.h"

#include "BoxFit.h"

#include <QFont>
#include <QFontInfo>
#include <QGuiApplication>
#include <QList>
#include <QTextLayout>

#include <cstdio>

namespace {

// Qt's own diagnostics (such as a missing XDG_RUNTIME_DIR when run as root)
// would mix with the tool's messages; only its errors pass.
void quietQt(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fputs((message + QLatin1Char('\n')).toUtf8().constData(), stderr);
}

QString qString(std::u16string_view text)
{
    return QString::fromUtf16(text.data(), qsizetype(text.size()));
}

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
        line.setLineWidth(TestWindow::QuestionTextWidth);
        heights.append(line.height());
    }
    layout.endLayout();
    return heights;
}

class QtTextMeasure : public TextMeasure
{
public:
    explicit QtTextMeasure(const QFont &font)
        : m_font(font)
    {
        const QList<qreal> one = questionLineHeights(m_font, QStringLiteral("Ж"));
        m_shownLines = one.isEmpty() ? 0 : int(TestWindow::QuestionTextHeight / one.first());
    }

    int questionLines(std::u16string_view text) const override
    {
        return int(questionLineHeights(m_font, qString(text)).size());
    }

    int shownQuestionLines() const override { return m_shownLines; }

    int answerWidth(std::u16string_view text) const override
    {
        QTextLayout layout(qString(text), m_font);
        QTextOption option;
        option.setFlags(QTextOption::IncludeTrailingSpaces);  // as QLineEdit lays its text out
        layout.setTextOption(option);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        line.setLineWidth(1e9);
        layout.endLayout();
        return qRound(line.naturalTextWidth());
    }

private:
    QFont m_font;
    int m_shownLines = 0;
};

}  // namespace

std::shared_ptr<void> startQtTextMeasure(int &argc, char **argv, bool measuring)
{
    qInstallMessageHandler(quietQt);
    if (!measuring)
        return nullptr;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    return std::make_shared<QGuiApplication>(argc, argv);
}

std::unique_ptr<TextMeasure> windowTextMeasure(std::string *missing)
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        if (missing)
            *missing = "QGuiApplication";
        return nullptr;
    }
    QFont font{QString::fromLatin1(TestWindow::FontFamily)};
    font.setPixelSize(TestWindow::FontPixels);
    if (QFontInfo(font).family() != QLatin1String(TestWindow::FontFamily)) {
        if (missing)
            *missing = TestWindow::FontFamily;
        return nullptr;
    }
    return std::make_unique<QtTextMeasure>(font);
}
