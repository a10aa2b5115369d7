#include "ResultsPicture.h"

#include "Histogram.h"
#include "ResultsText.h"
#include "ToolFiles.h"

#include <QFontInfo>
#include <QGuiApplication>
#include <QSaveFile>

using namespace ResultsCommand;

namespace {

int plot(const std::vector<ResultEntry> &entries, const std::vector<std::string> &logs, const std::string &plotPath,
         bool svg, const ReportColumns &columns)
{
    using ToolFiles::isDirectory;
    if (isDirectory(plotPath))
        return fail(Results::tr("%1 is a folder; give the picture's file name").arg(plotPath));
    if (isOneOfTheLogs(plotPath, logs))
        return fail(Results::tr("%1 is a log; a log is never written").arg(plotPath));

    const Histogram histogram =
        layoutHistograms(plotEntries(entries), QList<int>(columns.grades.cbegin(), columns.grades.cend()));
    QSaveFile out(QString::fromStdString(plotPath));
    if (!out.open(QIODevice::WriteOnly))
        return fail(ToolMessage::cannotWrite(plotPath, out.errorString().toStdString()));
    bool written;
    if (svg) {
        const QByteArray text = histogramSvg(histogram);
        written = out.write(text) == text.size();
    } else {
        QFont font(QStringLiteral("Liberation Sans"));
        if (QFontInfo(font).family() != font.family())
            writeErr("tester-results: "
                     + Results::tr("warning: the font Liberation Sans is not installed; the text is "
                                   "drawn in %1")
                           .arg(QFontInfo(font).family().toStdString())
                     + "\n");
        written = paintHistogram(histogram).save(&out, "PNG");
    }
    if (!written || !out.commit())
        return fail(ToolMessage::cannotWrite(plotPath, out.errorString().toStdString()));

    if (!writeOut("tester-results: "
                  + Results::tr("wrote %1: %2 tests, %3 x %4")
                        .arg(plotPath)
                        .arg(entries.size())
                        .arg(histogram.size.width())
                        .arg(histogram.size.height())
                  + "\n"))
        return fail(Results::tr("cannot write to standard output"));
    return 0;
}

// Without a session (as in CI, cron or over ssh) QGuiApplication remarks on
// the missing XDG_RUNTIME_DIR, which the tool never uses, and Qt 6.8 (not
// 6.4) on a locale that is not UTF-8, such as C, which it then switches to
// C.UTF-8: the tool writes UTF-8 whatever the locale. Other messages pass.
QtMessageHandler qtHandler = nullptr;

void dropSessionRemarks(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (message.startsWith(QLatin1String("QStandardPaths: "))
        || message.startsWith(QLatin1String("Detected locale \"")))
        return;
    if (qtHandler)
        qtHandler(type, context, message);
    else
        writeErr(message.toStdString() + "\n");
}
}  // namespace

int makePicture(const Output &output)
{
    // Only the picture needs fonts, and it never needs a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qtHandler = qInstallMessageHandler(dropSessionRemarks);
    QGuiApplication app(output.argc, output.argv);
    return plot(output.entries, output.logs, output.path, output.svg, output.columns);
}
