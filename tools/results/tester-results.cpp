// tester-results: the teacher's reader of the results log. It prints the
// blocks the program appended as a table, as CSV or as a summary per group,
// or draws a histogram of the percentages. It only ever reads the log.

#include "Histogram.h"
#include "ResultsLogReader.h"
#include "ResultsReport.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QFontInfo>
#include <QGuiApplication>
#include <QSaveFile>

#include <cstdio>
#include <memory>

namespace {

const char Help[] =
    "Использование: tester-results [--csv | --summary | --plot ФАЙЛ.png|ФАЙЛ.svg] ЖУРНАЛ\n"
    "\n"
    "Читает журнал результатов программы Tester (файл temp.txt: Windows-1251,\n"
    "строки через CR LF, по шесть строк на каждый пройденный тест) и выводит его.\n"
    "Журнал открывается только для чтения и никогда не изменяется.\n"
    "\n"
    "  (без ключа)       таблица в UTF-8: номер, студент, группа, билет,\n"
    "                    число правильных ответов, процент\n"
    "  --csv             то же в CSV для электронной таблицы: UTF-8, строка\n"
    "                    заголовков, кавычки по RFC 4180, записи через CR LF\n"
    "  --summary         по каждой группе и по всем вместе: число тестов,\n"
    "                    средний и медианный процент, низший и высший\n"
    "  --plot ФАЙЛ       гистограмма процентов по столбцам в 10 пунктов\n"
    "                    (0-9, 10-19, ..., 90-100; 100 входит в последний)\n"
    "                    в ФАЙЛ: PNG 800 x 500 или SVG, по расширению\n"
    "  -h, --help        эта справка\n"
    "\n"
    "Что не удалось прочитать как блок (текст до первого блока, оборванный блок,\n"
    "блок, приклеенный к концу предыдущей строки, неверная строка блока), журнал\n"
    "с концами строк LF или в UTF-8, пустые фамилия и группа - обо всём этом\n"
    "сообщается в стандартный поток ошибок с номерами строк; всё, что прочитано,\n"
    "выводится.\n"
    "\n"
    "Код выхода: 0 - вывод сделан (пусть и с предупреждениями), 1 - журнал не\n"
    "прочитать или вывод (рисунок, стандартный вывод) не записать, 2 - неверная\n"
    "командная строка.\n"
    "\n"
    "Usage: tester-results [--csv | --summary | --plot FILE.png|FILE.svg] LOG\n"
    "\n"
    "Reads the Tester program's results log (the file temp.txt: Windows-1251,\n"
    "CR LF line ends, six lines for each finished test) and prints it. The log\n"
    "is opened for reading only and is never changed.\n"
    "\n"
    "  (no option)       a UTF-8 table: number, student, group, ticket,\n"
    "                    right answers, percentage\n"
    "  --csv             the same as CSV for a spreadsheet: UTF-8, a header\n"
    "                    row, quoting as RFC 4180 says, CR LF record ends\n"
    "  --summary         per group and for all groups together: the number of\n"
    "                    tests, the mean and median percentage, the lowest and\n"
    "                    the highest\n"
    "  --plot FILE       a histogram of the percentages in 10-point bins\n"
    "                    (0-9, 10-19, ..., 90-100; 100 falls in the last one)\n"
    "                    written to FILE: an 800 x 500 PNG, or SVG, by the name\n"
    "  -h, --help        this help\n"
    "\n"
    "What cannot be read as a block (text before the first block, a block cut\n"
    "short, a block glued to the end of the line before it, a wrong block line),\n"
    "a log with LF line ends or in UTF-8, and empty names and groups are reported\n"
    "on standard error with line numbers; everything that was read is printed.\n"
    "\n"
    "Exit status: 0 when the output was made (warnings allowed), 1 if the log\n"
    "cannot be read or the output (the picture, standard output) cannot be\n"
    "written, 2 if the command line is wrong.\n";

void writeErr(const QString &text)
{
    std::fputs(text.toUtf8().constData(), stderr);
}

int fail(const QString &message)
{
    writeErr(QStringLiteral("tester-results: %1\n").arg(message));
    return 1;
}

int usageError(const QString &message)
{
    writeErr(QStringLiteral("tester-results: %1\nTry 'tester-results --help'.\n").arg(message));
    return 2;
}

bool writeOut(const QByteArray &bytes)
{
    return std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout) == size_t(bytes.size())
           && std::fflush(stdout) == 0;
}

// Without a session (as in CI or over ssh) QGuiApplication remarks on the
// missing XDG_RUNTIME_DIR, which the tool never uses; other messages pass.
QtMessageHandler qtHandler = nullptr;

void dropRuntimeDirRemark(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (message.startsWith(QLatin1String("QStandardPaths: ")))
        return;
    if (qtHandler)
        qtHandler(type, context, message);
    else
        writeErr(message + QLatin1Char('\n'));
}

int plot(const QList<ResultEntry> &entries, const QString &logPath, const QString &plotPath, bool svg)
{
    const QFileInfo target(plotPath);
    if (target.isDir())
        return fail(QStringLiteral("%1 is a folder; give the picture's file name").arg(plotPath));
    if (target.exists() && target.canonicalFilePath() == QFileInfo(logPath).canonicalFilePath())
        return fail(QStringLiteral("%1 is the log itself; the log is never written").arg(plotPath));

    const Histogram histogram = layoutHistogram(entries);
    QSaveFile out(plotPath);
    if (!out.open(QIODevice::WriteOnly))
        return fail(QStringLiteral("cannot write %1: %2").arg(plotPath, out.errorString()));
    bool written;
    if (svg) {
        const QByteArray text = histogramSvg(histogram);
        written = out.write(text) == text.size();
    } else {
        QFont font(QStringLiteral("Liberation Sans"));
        if (QFontInfo(font).family() != font.family())
            writeErr(QStringLiteral("tester-results: warning: the font Liberation Sans is not installed; "
                                    "the text is drawn in %1\n")
                         .arg(QFontInfo(font).family()));
        written = paintHistogram(histogram).save(&out, "PNG");
    }
    if (!written || !out.commit())
        return fail(QStringLiteral("cannot write %1: %2").arg(plotPath, out.errorString()));

    if (!writeOut(QStringLiteral("tester-results: wrote %1: %2 tests, %3 x %4\n")
                      .arg(plotPath)
                      .arg(entries.size())
                      .arg(histogram.size.width())
                      .arg(histogram.size.height())
                      .toUtf8()))
        return fail(QStringLiteral("cannot write to standard output"));
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    // The command line decides which application object it takes: only the
    // picture needs fonts, and it never needs a display.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);

    QCommandLineParser parser;
    const QCommandLineOption csv(QStringLiteral("csv"), QStringLiteral("CSV"));
    const QCommandLineOption summary(QStringLiteral("summary"), QStringLiteral("Summary"));
    const QCommandLineOption plotOption(QStringLiteral("plot"), QStringLiteral("Histogram"),
                                        QStringLiteral("file"));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Help"));
    parser.addOptions({csv, summary, plotOption, help});

    std::unique_ptr<QCoreApplication> app;
    const bool parsed = parser.parse(arguments);
    const bool drawing = parsed && parser.isSet(plotOption);
    if (drawing) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qtHandler = qInstallMessageHandler(dropRuntimeDirRemark);
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }

    if (!parsed)
        return usageError(parser.errorText());
    if (parser.isSet(help)) {
        return writeOut(QByteArray(Help)) ? 0 : fail(QStringLiteral("cannot write to standard output"));
    }
    if (int(parser.isSet(csv)) + int(parser.isSet(summary)) + int(drawing) > 1)
        return usageError(QStringLiteral("give at most one of --csv, --summary and --plot"));
    if (parser.values(plotOption).size() > 1)
        return usageError(QStringLiteral("give --plot once"));
    const QStringList logs = parser.positionalArguments();
    if (logs.isEmpty())
        return usageError(QStringLiteral("no log given"));
    if (logs.size() > 1)
        return usageError(QStringLiteral("give one log, not %1").arg(logs.size()));
    const QString logPath = logs.first();

    QString plotPath;
    bool svg = false;
    if (drawing) {
        plotPath = parser.value(plotOption);
        const QString suffix = QFileInfo(plotPath).suffix().toLower();
        if (suffix != QLatin1String("png") && suffix != QLatin1String("svg"))
            return usageError(
                QStringLiteral("the picture's name must end in .png or .svg: %1").arg(plotPath));
        svg = suffix == QLatin1String("svg");
    }

    if (QFileInfo(logPath).isDir())
        return fail(QStringLiteral("%1 is a folder, not a log").arg(logPath));
    QFile log(logPath);
    if (!log.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot open %1: %2").arg(logPath, log.errorString()));
    const QByteArray bytes = log.readAll();
    if (log.error() != QFileDevice::NoError)
        return fail(QStringLiteral("cannot read %1: %2").arg(logPath, log.errorString()));
    log.close();

    const LogReading reading = readResultsLog(bytes);
    for (const ReadingNote &note : reading.notes) {
        writeErr(
            QStringLiteral("%1:%2: %3: %4\n")
                .arg(logPath)
                .arg(note.line)
                .arg(note.kind == ReadingNote::Warning ? QStringLiteral("warning") : QStringLiteral("note"),
                     note.text));
    }

    if (drawing)
        return plot(reading.entries, logPath, plotPath, svg);
    const QByteArray text = parser.isSet(csv)       ? resultsCsv(reading.entries)
                            : parser.isSet(summary) ? resultsSummary(reading.entries)
                                                    : resultsTable(reading.entries);
    if (!writeOut(text))
        return fail(QStringLiteral("cannot write to standard output"));
    return 0;
}
