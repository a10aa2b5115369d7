// tester-results: the teacher's reader of the results log. It prints the
// blocks the program appended as a table, as CSV or as a summary per group,
// or draws a histogram of the percentages. It only ever reads the log.
//
// This file is built twice. The command itself, tester-results, links Qt's
// core alone, so that the text a teacher reads most starts quickly; for a
// picture or a workbook it hands its command line over to its full build,
// tester-results-full (TESTER_RESULTS_FULL), which also links QtGui and
// libxlsxwriter and does everything the same way.

#include "ResultsClass.h"
#include "ResultsLogReader.h"
#include "ResultsReport.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTranslator>

#if TESTER_RESULTS_FULL
#include "Histogram.h"
#include "XlsxReport.h"

#include <QFontInfo>
#include <QGuiApplication>
#include <QSaveFile>
#else
#include <cerrno>
#include <cstring>
#include <unistd.h>
#endif

#include <algorithm>

#include <cstdio>
#include <memory>
#include <optional>

// The context of the tool's messages in its translations.
struct Results
{
    Q_DECLARE_TR_FUNCTIONS(Results)
};

namespace {

const char Help[] =
    "Использование: tester-results [ВЫВОД] [--grades П3,П4,П5] [--best | --last]\n"
    "                      [--group ГРУППА] ЖУРНАЛ|ПАПКА...\n"
    "\n"
    "Читает журналы результатов программы Tester (файлы temp.txt: Windows-1251,\n"
    "строки через CR LF, по шесть строк на каждый пройденный тест) и выводит их.\n"
    "Несколько журналов (например, с каждого компьютера класса) или папка с\n"
    "ними (все файлы *.txt в ней и во вложенных папках) читаются как один класс.\n"
    "Журналы открываются только для чтения и никогда не изменяются.\n"
    "\n"
    "Вывод (не более одного):\n"
    "  (без ключа)       таблица в UTF-8: номер, студент, группа, билет,\n"
    "                    число правильных ответов, процент\n"
    "  --csv             то же в CSV для программ: UTF-8, запятые, строка\n"
    "                    заголовков, кавычки по RFC 4180, записи через CR LF\n"
    "  --csv=excel       то же в CSV для электронной таблицы (Excel, LibreOffice\n"
    "                    с русскими настройками открывают его двойным щелчком):\n"
    "                    UTF-8 с меткой BOM, точки с запятой; текст, начинающийся\n"
    "                    с =, +, - или @, защищён апострофом, а группа вроде 0412\n"
    "                    остаётся текстом\n"
    "  --xlsx ФАЙЛ       книга Excel: лист всех тестов, лист на каждую группу,\n"
    "                    лист \"Сводка\" с показателями групп и диаграммой\n"
    "  --summary         по каждой группе и по всем вместе: число тестов,\n"
    "                    средний и медианный процент, низший и высший\n"
    "  --plot ФАЙЛ       гистограмма процентов по столбцам в 10 пунктов\n"
    "                    (0-9, 10-19, ..., 90-100; 100 входит в последний)\n"
    "                    в ФАЙЛ: PNG или SVG, по расширению; при нескольких\n"
    "                    группах - по гистограмме на группу, рядом\n"
    "Отбор и дополнения:\n"
    "  --grades 50,70,85 оценки по пятибалльной шкале: от 50 % - 3, от 70 % - 4,\n"
    "                    от 85 % - 5, ниже 50 % - 2; столбец оценки и число\n"
    "                    оценок каждого вида по группам\n"
    "  --best, --last    из пересдач студента в группе оставить лучший или\n"
    "                    последний результат (имена сравниваются без пробелов\n"
    "                    по краям и без учёта регистра) и показать число попыток\n"
    "  --group ГРУППА    только эта группа\n"
    "  -h, --help        эта справка\n"
    "\n"
    "Группа или фамилия, отличающаяся от другой только латинскими буквами,\n"
    "похожими на русские (например, TC21 и ТС21), считается вместе со своим\n"
    "русским двойником; об этом сообщается с номерами строк.\n"
    "\n"
    "Что не удалось прочитать как блок (текст до первого блока, оборванный блок,\n"
    "блок, приклеенный к концу предыдущей строки, неверная строка блока), журнал\n"
    "с концами строк LF, в UTF-8 или в UTF-16, пустые фамилия и группа - обо всём\n"
    "этом сообщается в стандартный поток ошибок с именем файла и номером строки;\n"
    "всё, что прочитано, выводится.\n"
    "\n"
    "Код выхода: 0 - вывод сделан (пусть и с предупреждениями), 1 - журнал не\n"
    "прочитать или вывод (файл, стандартный вывод) не записать, 2 - неверная\n"
    "командная строка.\n"
    "\n"
    "Usage: tester-results [OUTPUT] [--grades P3,P4,P5] [--best | --last]\n"
    "                      [--group GROUP] LOG|FOLDER...\n"
    "\n"
    "Reads the Tester program's results logs (the files temp.txt: Windows-1251,\n"
    "CR LF line ends, six lines for each finished test) and prints them. Several\n"
    "logs (one from each computer of a lab, say) or a folder of them (every *.txt\n"
    "file in it and in its subfolders) are read as one class. The logs are opened\n"
    "for reading only and are never changed.\n"
    "\n"
    "Output (at most one):\n"
    "  (no option)       a UTF-8 table: number, student, group, ticket,\n"
    "                    right answers, percentage\n"
    "  --csv             the same as CSV for programs: UTF-8, commas, a header\n"
    "                    row, quoting as RFC 4180 says, CR LF record ends\n"
    "  --csv=excel       the same as CSV for a spreadsheet (Excel or LibreOffice\n"
    "                    in a Russian locale open it with a double click): UTF-8\n"
    "                    with a byte-order mark, semicolons; a text that starts\n"
    "                    with =, +, - or @ is guarded with an apostrophe, and a\n"
    "                    group such as 0412 stays text\n"
    "  --xlsx FILE       an Excel workbook: a sheet of all tests, a sheet per\n"
    "                    group, and a \"Сводка\" (summary) sheet with the groups'\n"
    "                    figures and a chart\n"
    "  --summary         per group and for all groups together: the number of\n"
    "                    tests, the mean and median percentage, the lowest and\n"
    "                    the highest\n"
    "  --plot FILE       a histogram of the percentages in 10-point bins\n"
    "                    (0-9, 10-19, ..., 90-100; 100 falls in the last one)\n"
    "                    written to FILE: PNG or SVG, by the name; with several\n"
    "                    groups, one histogram per group side by side\n"
    "Choosing and adding:\n"
    "  --grades 50,70,85 grades on the five-point scale: from 50 % a 3, from\n"
    "                    70 % a 4, from 85 % a 5, below 50 % a 2; a grade column\n"
    "                    and the count of each grade per group\n"
    "  --best, --last    of a student's retakes in a group keep the best or the\n"
    "                    last result (names compared after trimming and case\n"
    "                    folding) and show the number of attempts\n"
    "  --group GROUP     only this group\n"
    "  -h, --help        this help\n"
    "\n"
    "A group or name that differs from another only by Latin letters that look\n"
    "like Cyrillic ones (TC21 and ТС21, say) is counted with its Cyrillic twin;\n"
    "this is reported with the line numbers.\n"
    "\n"
    "What cannot be read as a block (text before the first block, a block cut\n"
    "short, a block glued to the end of the line before it, a wrong block line),\n"
    "a log with LF line ends, in UTF-8 or in UTF-16, and empty names and groups\n"
    "are reported on standard error with the file name and line number;\n"
    "everything that was read is printed.\n"
    "\n"
    "Exit status: 0 when the output was made (warnings allowed), 1 if a log\n"
    "cannot be read or the output (a file, standard output) cannot be written,\n"
    "2 if the command line is wrong.\n";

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
    writeErr(QStringLiteral("tester-results: %1\n%2\n").arg(message, Results::tr("Try 'tester-results --help'.")));
    return 2;
}

bool writeOut(const QByteArray &bytes)
{
    return std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout) == size_t(bytes.size())
        && std::fflush(stdout) == 0;
}

#if TESTER_RESULTS_FULL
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

// The picture and the workbook never go onto a log.
bool isOneOfTheLogs(const QString &path, const QStringList &logs)
{
    const QFileInfo target(path);
    if (!target.exists())
        return false;
    for (const QString &log : logs) {
        if (target.canonicalFilePath() == QFileInfo(log).canonicalFilePath())
            return true;
    }
    return false;
}

int plot(const QList<ResultEntry> &entries, const QStringList &logs, const QString &plotPath, bool svg,
         const ReportColumns &columns)
{
    const QFileInfo target(plotPath);
    if (target.isDir())
        return fail(Results::tr("%1 is a folder; give the picture's file name").arg(plotPath));
    if (isOneOfTheLogs(plotPath, logs))
        return fail(Results::tr("%1 is a log; a log is never written").arg(plotPath));

    const Histogram histogram = layoutHistograms(entries, columns.grades);
    QSaveFile out(plotPath);
    if (!out.open(QIODevice::WriteOnly))
        return fail(Results::tr("cannot write %1: %2").arg(plotPath, out.errorString()));
    bool written;
    if (svg) {
        const QByteArray text = histogramSvg(histogram);
        written = out.write(text) == text.size();
    } else {
        QFont font(QStringLiteral("Liberation Sans"));
        if (QFontInfo(font).family() != font.family())
            writeErr(QStringLiteral("tester-results: %1\n")
                         .arg(Results::tr("warning: the font Liberation Sans is not installed; the text is "
                                          "drawn in %1")
                                  .arg(QFontInfo(font).family())));
        written = paintHistogram(histogram).save(&out, "PNG");
    }
    if (!written || !out.commit())
        return fail(Results::tr("cannot write %1: %2").arg(plotPath, out.errorString()));

    if (!writeOut(QStringLiteral("tester-results: %1\n")
                      .arg(Results::tr("wrote %1: %2 tests, %3 x %4")
                               .arg(plotPath)
                               .arg(entries.size())
                               .arg(histogram.size.width())
                               .arg(histogram.size.height()))
                      .toUtf8()))
        return fail(Results::tr("cannot write to standard output"));
    return 0;
}

int workbook(const QList<ResultEntry> &entries, const QStringList &logs, const QString &path,
             const ReportColumns &columns)
{
    if (QFileInfo(path).isDir())
        return fail(Results::tr("%1 is a folder; give the workbook's file name").arg(path));
    if (isOneOfTheLogs(path, logs))
        return fail(Results::tr("%1 is a log; a log is never written").arg(path));
    QString error;
    if (!writeWorkbook(path, entries, columns, error))
        return fail(Results::tr("cannot write %1: %2").arg(path, error));
    if (!writeOut(QStringLiteral("tester-results: %1\n")
                      .arg(Results::tr("wrote %1: %2 tests").arg(path).arg(entries.size()))
                      .toUtf8()))
        return fail(Results::tr("cannot write to standard output"));
    return 0;
}
#else
// The picture and the workbook: the full build, where the package installs
// it, the same way up from this command in the build tree, reads the logs
// again and makes them. Only a failure to start it comes back.
int runFullBuild(char *argv[])
{
    const QString full =
        QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/" TESTER_RESULTS_FULL_PATH));
    const QByteArray path = QFile::encodeName(full);
    ::execv(path.constData(), argv);
    const int error = errno;
    return fail(Results::tr("cannot start %1, which makes the picture and the workbook: %2")
                    .arg(full, QString::fromLocal8Bit(std::strerror(error))));
}
#endif

// "50,70,85": three whole percentages, each above the one before.
bool parseGrades(const QString &text, QList<int> &thresholds)
{
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 3)
        return false;
    thresholds.clear();
    for (const QString &part : parts) {
        bool ok = false;
        const int value = part.trimmed().toInt(&ok);
        if (!ok || value < 0 || value > 100 || (!thresholds.isEmpty() && value <= thresholds.last()))
            return false;
        thresholds << value;
    }
    return true;
}

// A folder stands for the logs in it and its subfolders, in the order of their paths.
QStringList logsIn(const QString &folder)
{
    QStringList found;
    QDirIterator it(folder, {QStringLiteral("*.txt"), QStringLiteral("*.TXT")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        found << it.next();
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}

// QCommandLineParser's own messages, translated with the tool's: Qt's own
// translations are another package that a lab machine seldom has.
[[maybe_unused]] const char *const ParserMessages[] = {
    QT_TRANSLATE_NOOP("QCommandLineParser", "Unknown option '%1'."),
    QT_TRANSLATE_NOOP("QCommandLineParser", "Unknown options: %1."),
    QT_TRANSLATE_NOOP("QCommandLineParser", "Missing value after '%1'."),
    QT_TRANSLATE_NOOP("QCommandLineParser", "Unexpected value after '%1'."),
};

void installTranslation(QCoreApplication &app)
{
    static QTranslator translator;
    if (translator.load(QLocale(), QStringLiteral("tester-results"), QStringLiteral("_"), QStringLiteral(":/i18n")))
        app.installTranslator(&translator);
}

}  // namespace

int main(int argc, char *argv[])
{
    // The command line decides which application object it takes: only the
    // picture needs fonts, and it never needs a display.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);

    // QCommandLineParser has no option with an optional value: "--csv=excel"
    // is taken apart here.
    bool excelCsv = false;
    std::optional<QString> badCsvForm;
    for (qsizetype i = 1; i < arguments.size() && arguments[i] != QLatin1String("--"); ++i) {
        if (arguments[i].startsWith(QLatin1String("--csv="))) {
            const QString form = arguments[i].mid(6);
            if (form == QLatin1String("excel"))
                excelCsv = true;
            else
                badCsvForm = form;
            arguments[i] = QStringLiteral("--csv");
        }
    }

    QCommandLineParser parser;
    const QCommandLineOption csv(QStringLiteral("csv"), QStringLiteral("CSV"));
    const QCommandLineOption summary(QStringLiteral("summary"), QStringLiteral("Summary"));
    const QCommandLineOption plotOption(QStringLiteral("plot"), QStringLiteral("Histogram"), QStringLiteral("file"));
    const QCommandLineOption xlsx(QStringLiteral("xlsx"), QStringLiteral("Workbook"), QStringLiteral("file"));
    const QCommandLineOption grades(QStringLiteral("grades"), QStringLiteral("Grades"), QStringLiteral("thresholds"));
    const QCommandLineOption best(QStringLiteral("best"), QStringLiteral("Best attempt"));
    const QCommandLineOption last(QStringLiteral("last"), QStringLiteral("Last attempt"));
    const QCommandLineOption group(QStringLiteral("group"), QStringLiteral("One group"), QStringLiteral("name"));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Help"));
    parser.addOptions({csv, summary, plotOption, xlsx, grades, best, last, group, help});

    std::unique_ptr<QCoreApplication> app;
    const bool parsed = parser.parse(arguments);
    const bool drawing = parsed && parser.isSet(plotOption);
#if TESTER_RESULTS_FULL
    if (drawing) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qtHandler = qInstallMessageHandler(dropRuntimeDirRemark);
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
#else
    app = std::make_unique<QCoreApplication>(argc, argv);
#endif
    installTranslation(*app);
#if !TESTER_RESULTS_FULL
    if (drawing || (parsed && parser.isSet(xlsx)))
        return runFullBuild(argv);
#endif
    // Again, now that its messages can be translated.
    parser.parse(arguments);

    if (!parsed)
        return usageError(parser.errorText());
    if (parser.isSet(help)) {
        return writeOut(QByteArray(Help)) ? 0 : fail(Results::tr("cannot write to standard output"));
    }
    if (badCsvForm)
        return usageError(Results::tr("unknown CSV form '%1': give --csv or --csv=excel").arg(*badCsvForm));
    if (int(parser.isSet(csv)) + int(parser.isSet(summary)) + int(drawing) + int(parser.isSet(xlsx)) > 1)
        return usageError(Results::tr("give at most one of --csv, --xlsx, --summary and --plot"));
    for (const QCommandLineOption *once : {&plotOption, &xlsx, &grades, &group}) {
        if (parser.values(*once).size() > 1)
            return usageError(Results::tr("give --%1 once").arg(once->names().first()));
    }
    if (parser.isSet(best) && parser.isSet(last))
        return usageError(Results::tr("give --best or --last, not both"));
    ReportColumns columns;
    if (parser.isSet(grades) && !parseGrades(parser.value(grades), columns.grades))
        return usageError(Results::tr("--grades takes three whole percentages, each above the one before, "
                                      "as 50,70,85: %1")
                              .arg(parser.value(grades)));
    const QStringList given = parser.positionalArguments();
    if (given.isEmpty())
        return usageError(Results::tr("no log given"));

#if TESTER_RESULTS_FULL
    QString plotPath;
    bool svg = false;
    if (drawing) {
        plotPath = parser.value(plotOption);
        const QString suffix = QFileInfo(plotPath).suffix().toLower();
        if (suffix != QLatin1String("png") && suffix != QLatin1String("svg"))
            return usageError(Results::tr("the picture's name must end in .png or .svg: %1").arg(plotPath));
        svg = suffix == QLatin1String("svg");
    }
    if (parser.isSet(xlsx) && QFileInfo(parser.value(xlsx)).suffix().toLower() != QLatin1String("xlsx"))
        return usageError(Results::tr("the workbook's name must end in .xlsx: %1").arg(parser.value(xlsx)));
#endif

    // Every log is found and opened before any is read: a class is read
    // whole or not at all.
    QStringList logs;
    QStringList canonical;
    for (const QString &path : given) {
        QStringList here{path};
        if (QFileInfo(path).isDir()) {
            here = logsIn(path);
            if (here.isEmpty())
                return fail(Results::tr("%1 is a folder with no logs (*.txt) in it").arg(path));
        }
        for (const QString &log : here) {
            const QString real = QFileInfo(log).canonicalFilePath();
            if (!real.isEmpty() && canonical.contains(real)) {
                writeErr(QStringLiteral("tester-results: %1\n")
                             .arg(Results::tr("warning: %1 is given more than once; it is read once").arg(log)));
                continue;
            }
            canonical << real;
            logs << log;
        }
    }

    QList<ResultEntry> entries;
    for (qsizetype source = 0; source < logs.size(); ++source) {
        const QString &logPath = logs[source];
        QFile log(logPath);
        // Read straight into the piece, not through QFile's own buffer.
        if (!log.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
            return fail(Results::tr("cannot open %1: %2").arg(logPath, log.errorString()));
        // A piece at a time: a long log is never held whole.
        ResultsLogStream stream;
        // A block takes some 120 bytes.
        stream.reserve(qsizetype(std::min<qint64>(log.size() / 100, 1 << 24)));
        QByteArray piece(1 << 16, Qt::Uninitialized);
        for (;;) {
            const qint64 got = log.read(piece.data(), piece.size());
            if (got < 0)
                return fail(Results::tr("cannot read %1: %2").arg(logPath, log.errorString()));
            if (got == 0)
                break;
            stream.feed(QByteArrayView(piece.constData(), got));
        }
        log.close();
        LogReading reading = stream.finish();
        for (const ReadingNote &note : reading.notes) {
            writeErr(
                QStringLiteral("%1:%2: %3: %4\n")
                    .arg(logPath)
                    .arg(note.line)
                    .arg(note.kind == ReadingNote::Warning ? Results::tr("warning") : Results::tr("note"), note.text));
        }
        for (ResultEntry &e : reading.entries)
            e.source = int(source);
        if (entries.isEmpty())
            entries = std::move(reading.entries);
        else
            entries += reading.entries;
    }

    for (const ClassNote &note : joinLookAlikes(entries)) {
        writeErr(QStringLiteral("%1:%2: %3: %4\n")
                     .arg(logs[note.source])
                     .arg(note.line)
                     .arg(Results::tr("warning"), note.text));
    }
    if (parser.isSet(group)) {
        QList<ResultEntry> chosen = onlyGroup(entries, parser.value(group));
        if (chosen.isEmpty()) {
            QStringList known;
            for (const ResultEntry &e : entries) {
                if (!known.contains(groupLabel(e.group)))
                    known << groupLabel(e.group);
            }
            std::sort(known.begin(), known.end());
            return fail(
                known.isEmpty()
                    ? Results::tr("no tests of the group \"%1\": the logs hold no tests").arg(parser.value(group))
                    : Results::tr("no tests of the group \"%1\"; the groups are: %2")
                          .arg(parser.value(group), known.join(QLatin1String(", "))));
        }
        entries = std::move(chosen);
    }
    if (parser.isSet(best) || parser.isSet(last)) {
        keepOneResult(entries, parser.isSet(best) ? Retakes::Best : Retakes::Last);
        columns.attempts = true;
    }

#if TESTER_RESULTS_FULL
    if (drawing)
        return plot(entries, logs, plotPath, svg, columns);
    if (parser.isSet(xlsx))
        return workbook(entries, logs, parser.value(xlsx), columns);
#endif

    bool written = true;
    const ReportSink sink = [&](const QByteArray &piece) {
        if (written && std::fwrite(piece.constData(), 1, size_t(piece.size()), stdout) != size_t(piece.size()))
            written = false;
    };
    if (parser.isSet(csv))
        resultsCsv(entries, columns, excelCsv ? CsvForm::Excel : CsvForm::Rfc4180, sink);
    else if (parser.isSet(summary))
        sink(resultsSummary(entries, columns));
    else
        resultsTable(entries, columns, sink);
    if (!written || std::fflush(stdout) != 0)
        return fail(Results::tr("cannot write to standard output"));
    return 0;
}
