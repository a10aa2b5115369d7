// tester-results, run as a process on logs the tests write themselves: what
// real logs hold besides clean blocks, the exact CSV and summary, the picture
// read back pixel by pixel, and the log left as it was.

#include "ToolRun.h"
#include "ZipRead.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>
#include <QVariant>
#include <QXmlStreamReader>

#include <algorithm>

namespace {

// The tool of this build, or the one RESULTS_TOOL names: the Windows build
// runs these tests on tester-results.exe under Wine (RESULTS_TOOL_WINDOWS set),
// which writes the workbook itself and draws no picture.
const QString Tool = qEnvironmentVariable("RESULTS_TOOL", QStringLiteral(RESULTS_TOOL_PATH));
// Only whether the variable is set counts, not its value: RESULTS_TOOL_WINDOWS=0 or an empty value
// selects the Windows branches too.
const bool WindowsEdition = qEnvironmentVariableIsSet("RESULTS_TOOL_WINDOWS");

// QSKIP returns from the function it stands in, so use this directly in a test slot, before the
// work to be skipped. It expands to a bare if without braces; an else written after it would bind
// to that if.
#define SKIP_ON_WINDOWS(why)                                                                                           \
    if (WindowsEdition)                                                                                                \
    QSKIP(why)

// The bars' colour; nothing else in the picture has it.
const QRgb BarRgb = qRgb(0x34, 0x65, 0xa4);

using Run = ToolRun;

// In the locale `language` names; English unless a test asks for Russian.
Run runTool(const QStringList &args, const QString &stdoutFile = QString(),
            const QString &language = QStringLiteral("C"), const QString &program = Tool)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // LC_ALL, LC_MESSAGES and LANGUAGE take precedence over LANG when the language of messages is
    // chosen. Left in place, the locale of whoever runs the tests would decide the tool's language
    // and `language` would have no effect.
    env.remove(QStringLiteral("LC_ALL"));
    env.remove(QStringLiteral("LC_MESSAGES"));
    env.remove(QStringLiteral("LANGUAGE"));
    env.insert(QStringLiteral("LANG"), language);
    return runProcess(program, args, stdoutFile, env);
}

// One block as the program appends it: Windows-1251, CR LF.
QByteArray block(const QString &name, const QString &group, int ticket, int score, int percent)
{
    // The first arg() call puts name and group in together; the three later ones each replace the
    // lowest place marker left anywhere in the text, those inside a name included. A name or group
    // must therefore hold no "%" followed by a digit. The fixed texts, blanks included, are the
    // ones the tests expect the tool to recognise.
    return windows1251(QStringLiteral("Студент %1\r\nгруппа %2\r\nНомер билета - %3\r\n"
                                      "число правильных ответов = %4\r\n"
                                      "процент правильных ответов = %5\r\n******\r\n")
                           .arg(name, group)
                           .arg(ticket)
                           .arg(score)
                           .arg(percent));
}

// For pieces of a log that are not whole blocks: the literal is read as UTF-8 and goes through the
// same conversion as block(), so both can be joined into one log.
QByteArray cp1251(const char *utf8)
{
    return windows1251(QString::fromUtf8(utf8));
}

// A log of one block per percentage, the groups taken in turn.
QByteArray logOf(const QList<int> &percentages, const QStringList &groups = {QStringLiteral("2004")})
{
    QByteArray log;
    // `groups` must not be empty, since its size is the divisor below. With the groups 2004 and
    // 2005 the tests alternate: students 1, 3, 5 are in 2004 and 2, 4, 6 in 2005.
    for (qsizetype i = 0; i < percentages.size(); ++i) {
        const int p = percentages[i];
        // The score is rounded down by whole division: 49 percent gives 49 * 34 / 100 = 16 and 50
        // gives 17. Tests that compare whole records, such as grades() and oneGroup(), rely on
        // these numbers.
        log += block(QStringLiteral("Студент №%1").arg(i + 1), groups[i % groups.size()], 0, int(p * 34 / 100), p);
    }
    return log;
}

// The CSV's records after the header, without the record ends.
QStringList csvRecords(const QByteArray &csv)
{
    // The split takes each CR LF as the end of a record, so it suits only logs whose fields hold
    // no line break. The last CR LF leaves an empty piece, which is dropped before the header is.
    // Empty output and a header alone both give an empty list.
    QStringList records = QString::fromUtf8(csv).split(QStringLiteral("\r\n"));
    if (!records.isEmpty() && records.last().isEmpty())
        records.removeLast();
    if (!records.isEmpty())
        records.removeFirst();
    return records;
}

// "LOG:12: warning: ..." becomes "12: warning: ...".
QStringList reports(const QByteArray &err, const QString &logPath)
{
    QStringList lines;
    // A line that does not begin with the log's path stays whole, so an unexpected message still
    // shows up in the comparison instead of being lost. The extra 1 takes off the colon after the
    // path.
    for (const QString &line : QString::fromUtf8(err).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        lines << (line.startsWith(logPath + QLatin1Char(':')) ? line.mid(logPath.size() + 1) : line);
    return lines;
}

// The edges are the first and last pixels that belong to the bar, both included. Hence the + 1 in
// height(): rows 10 to 13 are four pixels. centre() may fall on half a pixel: columns 10 to 13
// give 11.5.
struct FoundBar
{
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
    double centre() const { return (left + right) / 2.0; }
    int height() const { return bottom - top + 1; }
};

// The runs of columns that hold the bars' colour, and each run's extent.
QList<FoundBar> barsIn(const QImage &image)
{
    // Bars come out from left to right, the order compareBars() needs, as it pairs them with the
    // expected ones by index. Two bars are told apart only by at least one column without the
    // colour between them.
    QList<FoundBar> bars;
    bool inBar = false;
    for (int x = 0; x < image.width(); ++x) {
        int top = -1;
        int bottom = -1;
        for (int y = 0; y < image.height(); ++y) {
            // pixel() gives the alpha along with the colour and qRgb() sets alpha to 255, so only
            // fully opaque pixels of exactly this colour count; a blended edge does not.
            if (image.pixel(x, y) == BarRgb) {
                if (top < 0)
                    top = y;
                bottom = y;
            }
        }
        // A column with none of the colour ends the current run; the next coloured column then
        // starts a new bar.
        if (top < 0) {
            inBar = false;
            continue;
        }
        if (!inBar)
            bars.append({x, x, top, bottom});
        // The run grows to the highest and lowest coloured pixel of its columns. Holes inside are
        // not noticed here, which is why histogramInPng() goes over the whole rectangle again.
        FoundBar &bar = bars.last();
        bar.right = x;
        bar.top = std::min(bar.top, top);
        bar.bottom = std::max(bar.bottom, bottom);
        inBar = true;
    }
    return bars;
}

// A bin without tests has no bar in the picture, so the bin's number has to travel with the count:
// the position in the list does not tell it. Counts {1, 0, 0, 0, 0, 0, 0, 37, 0, 0} become the
// pairs (0, 1) and (7, 37).
struct ExpectedBar
{
    int bin;
    int count;
};

QList<ExpectedBar> expectedBars(const QList<int> &binCounts)
{
    QList<ExpectedBar> bars;
    for (int bin = 0; bin < binCounts.size(); ++bin) {
        if (binCounts[bin] > 0)
            bars.append({bin, binCounts[bin]});
    }
    return bars;
}

// Bars stand on one line, their heights in the ratio of their counts (to a
// pixel's rounding) and their centres one bin's width apart per bin.
void compareBars(const QList<double> &centres, const QList<int> &heights, const QList<ExpectedBar> &expected)
{
    // The lists must run from left to right, with centres and heights of the same length.
    // Comparing the sizes first keeps the indexing below in range. A failed check returns from
    // this helper only; the failure is recorded and the calling test goes on.
    QCOMPARE(heights.size(), expected.size());
    if (expected.isEmpty())
        return;
    // The scale is taken from the fullest bin, where a pixel of rounding is shared by the most
    // tests. If the bar for 37 tests were 370 pixels high, a test would be worth 10 pixels and a
    // bar for one test could be 9 to 11 high.
    const auto tallest = std::max_element(expected.begin(), expected.end(),
                                          [](const ExpectedBar &a, const ExpectedBar &b) { return a.count < b.count; });
    const double pixelsPerTest = double(heights[tallest - expected.begin()]) / tallest->count;
    for (qsizetype i = 0; i < expected.size(); ++i) {
        const double want = expected[i].count * pixelsPerTest;
        if (std::abs(heights[i] - want) > 1.0)
            QFAIL(qPrintable(QStringLiteral("bar %1 (bin %2, %3 tests) is %4 pixels high, expected %5")
                                 .arg(i)
                                 .arg(expected[i].bin)
                                 .arg(expected[i].count)
                                 .arg(heights[i])
                                 .arg(want)));
    }
    // One bar has no neighbour to measure a distance to, and the division below would be by zero.
    if (expected.size() < 2)
        return;
    // The first and last bars fix the width of a bin, counting the empty bins between them: bars
    // of bins 0 and 7 whose centres are 490 pixels apart give 70 a bin. The loop then holds the
    // bars in between to that grid.
    const double binWidth = (centres.last() - centres.first()) / (expected.last().bin - expected.first().bin);
    // This also catches bars in the wrong order, whose width would come out negative.
    QVERIFY(binWidth > 20);
    for (qsizetype i = 0; i < expected.size(); ++i) {
        const double want = centres.first() + (expected[i].bin - expected.first().bin) * binWidth;
        if (std::abs(centres[i] - want) > 1.0)
            QFAIL(qPrintable(QStringLiteral("bar %1 stands at x %2, expected bin %3 at x %4")
                                 .arg(i)
                                 .arg(centres[i])
                                 .arg(expected[i].bin)
                                 .arg(want)));
    }
}

}  // namespace

// Qt Test runs the private slots in the order of declaration, and a slot named like a test with
// _data added supplies that test's rows. The tests share one folder and nothing else, and each
// writes the logs it reads, so a test can also be run alone.
class TestResultsReader : public QObject
{
    Q_OBJECT

private slots:
    void helpIsRussianThenEnglish();
    void commandLine_data();
    void commandLine();
    void standardOutputFull();
    void toleratesWhatRealLogsHold_data();
    void toleratesWhatRealLogsHold();
    void tableAlignsCyrillicColumns();
    void csvQuotesAsRfc4180Says();
    void summary_data();
    void summary();
    void neverWritesTheLog();
    void histogramInPng_data();
    void histogramInPng();
    void histogramInSvg_data();
    void histogramInSvg();
    void histogramPanelsShareOneScale();
    void severalLogsAsOneClass();
    void longLogReadInPieces();
    void utf16PairAcrossPieces();
    void excelCsvBytes();
    void grades();
    void retakes_data();
    void retakes();
    void lookAlikes();
    void strayLatinLetters_data();
    void strayLatinLetters();
    void oneGroup();
    void workbookReadBack();
    void chartCountsWholeTests_data();
    void chartCountsWholeTests();
    void messagesFollowTheLocale_data();
    void messagesFollowTheLocale();
    void histogramPerGroup();
    void textWithoutQtGui();
    void pictureAndWorkbookNeedTheFullBuild();

private:
    // One folder for the whole run, removed with the object. Files of one test or row are still
    // there in the next, so a test that must see a newly drawn picture removes the old one first.
    QTemporaryDir dir;
    QString logPath(const QByteArray &bytes, const QString &name = QStringLiteral("temp.txt"));
};

// Each call with the same name overwrites the previous log. A test that needs its first log while
// it makes another gives a name of its own, as workbookReadBack() does with odd.txt.
QString TestResultsReader::logPath(const QByteArray &bytes, const QString &name)
{
    const QString path = dir.filePath(name);
    // The QVERIFY family cannot be used here: its macros return without a value, and this method
    // has to return a path. Ending the run also keeps later checks from reading an old log by
    // mistake.
    if (!writeAll(path, bytes))
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

void TestResultsReader::helpIsRussianThenEnglish()
{
    for (const QString &option : {QStringLiteral("--help"), QStringLiteral("-h")}) {
        const Run run = runTool({option});
        QCOMPARE(run.code, 0);
        QVERIFY(run.err.isEmpty());
        const QString help = QString::fromUtf8(run.out);
        QVERIFY(help.startsWith(QStringLiteral("Использование: tester-results [ВЫВОД]")));
        // The English half is found by its first line, with the line break before it, and must
        // come after some Russian text: an index of 0 or of -1 fails. The help is cut at this
        // point into the two halves checked below.
        const qsizetype english = help.indexOf(QStringLiteral("\nUsage: tester-results [OUTPUT]"));
        QVERIFY(english > 0);
        // Both halves name every option and the exit statuses.
        for (const QString &half : {help.left(english), help.mid(english)}) {
            // The blank after "--csv" makes the plain option count by itself; without it
            // "--csv=excel" would satisfy the check.
            for (const char *word : {"--csv ", "--csv=excel", "--xlsx", "--summary", "--plot", "--grades", "--best",
                                     "--last", "--group", "--help", "90-100", "0 ", "1 ", "2 "})
                QVERIFY2(half.contains(QLatin1String(word)), word);
        }
    }
}

void TestResultsReader::standardOutputFull()
{
    // A full disk behind standard output is a failed output, not a silent one.
    const QString path = logPath(logOf({50}));
    for (const QStringList &args :
         {QStringList{path}, QStringList{QStringLiteral("--csv"), path}, QStringList{QStringLiteral("--summary"), path},
          QStringList{QStringLiteral("--help")}}) {
        // /dev/full can be opened, but each write to it fails as on a full disk. The error may
        // thus appear only when buffered output is flushed, so a tool that never checked that
        // flush would end with 0 here.
        const Run run = runTool(args, QStringLiteral("/dev/full"));
        QCOMPARE(run.code, 1);
        QVERIFY2(run.err.contains("cannot write to standard output"), run.err.constData());
    }
}

// Status 2 stands for a command line that is wrong in itself; status 1 for one that is well formed
// but fails on the files or the group it names. Each row gives only a part of the message, which
// commandLine() looks for on standard error.
void TestResultsReader::commandLine_data()
{
    QTest::addColumn<QStringList>("args");  // LOG and DIR stand for the log and the folder
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("onStderr");

    QTest::newRow("no log") << QStringList{} << 2 << "no log given";
    QTest::newRow("two outputs") << QStringList{"--csv", "--summary", "LOG"} << 2 << "at most one of";
    QTest::newRow("csv and workbook") << QStringList{"--csv=excel", "--xlsx", "DIR/a.xlsx", "LOG"} << 2
                                      << "at most one of";
    QTest::newRow("unknown CSV form") << QStringList{"--csv=tsv", "LOG"} << 2 << "unknown CSV form 'tsv'";
    QTest::newRow("empty CSV form") << QStringList{"--csv=", "LOG"} << 2 << "unknown CSV form ''";
    QTest::newRow("best and last") << QStringList{"--best", "--last", "LOG"} << 2 << "--best or --last";
    QTest::newRow("grades twice") << QStringList{"--grades", "50,70,85", "--grades", "1,2,3", "LOG"} << 2
                                  << "give --grades once";
    // Each value breaks the rule in one way: too few thresholds, too many, falling, two equal,
    // above 100, not numbers, negative.
    for (const char *grades : {"50,70", "50,70,85,90", "70,50,85", "50,50,85", "50,70,101", "a,b,c", "-1,5,9"})
        QTest::newRow(qPrintable(QStringLiteral("grades %1").arg(QLatin1String(grades))))
            << QStringList{"--grades", grades, "LOG"} << 2 << "--grades takes three whole percentages";
    QTest::newRow("workbook not .xlsx") << QStringList{"--xlsx", "DIR/a.xls", "LOG"} << 2 << "must end in .xlsx";
    QTest::newRow("workbook onto the log")
        << QStringList{"--xlsx", "DIR/log.xlsx", "DIR/log.xlsx"} << 1 << "is a log; a log is never written";
    QTest::newRow("workbook into a missing folder")
        << QStringList{"--xlsx", "DIR/no/a.xlsx", "LOG"} << 1 << "cannot write DIR/no/a.xlsx";
    // The log that commandLine() writes has a single block, of the group 2004, so that is the
    // whole list of groups offered.
    QTest::newRow("no such group") << QStringList{"--group", "2005", "LOG"} << 1
                                   << "no tests of the group \"2005\"; the groups are: 2004";
    // The folder sub.svg is made by commandLine() and stays empty. Its name lets it serve twice:
    // here as a folder of logs, and below as a plot target whose ending is accepted.
    QTest::newRow("folder without logs") << QStringList{"DIR/sub.svg"} << 1 << "is a folder with no logs";
    QTest::newRow("one log of two missing")
        << QStringList{"LOG", "DIR/absent.txt"} << 1 << "cannot open DIR/absent.txt";
    QTest::newRow("csv and plot") << QStringList{"--csv", "--plot", "DIR/a.png", "LOG"} << 2 << "at most one of";
    QTest::newRow("plot twice") << QStringList{"--plot", "DIR/a.png", "--plot", "DIR/b.png", "LOG"} << 2
                                << "give --plot once";
    QTest::newRow("plot without a file") << QStringList{"LOG", "--plot"} << 2 << "Missing value after '--plot'";
    QTest::newRow("plot to gif") << QStringList{"--plot", "DIR/a.gif", "LOG"} << 2 << "must end in .png or .svg";
    QTest::newRow("unknown option") << QStringList{"--tsv", "LOG"} << 2 << "Unknown option 'tsv'";
    QTest::newRow("no such log") << QStringList{"DIR/absent.txt"} << 1 << "cannot open DIR/absent.txt";
    QTest::newRow("plot into a missing folder")
        << QStringList{"--plot", "DIR/no/a.png", "LOG"} << 1 << "cannot write DIR/no/a.png";
    QTest::newRow("plot onto a folder") << QStringList{"--plot", "DIR/sub.svg", "LOG"} << 1 << "is a folder";
    // The log must have a picture's ending here, or the command would be refused for the ending
    // before the question of overwriting a log arose. log.xlsx plays the same part for the
    // workbook.
    QTest::newRow("plot onto the log") << QStringList{"--plot", "DIR/log.png", "DIR/log.png"} << 1
                                       << "is a log; a log is never written";
}

void TestResultsReader::commandLine()
{
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QFETCH(QString, onStderr);
    if (args.contains(QStringLiteral("--plot")))
        SKIP_ON_WINDOWS("the Windows edition draws no picture");

    const QByteArray log = block(QStringLiteral("Тестов Т.Т."), QStringLiteral("2004"), 0, 30, 88);
    const QString path = logPath(log);
    // mkpath() also succeeds when the folder exists already, which it does from the second row on.
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("sub.svg")));
    writeAll(dir.filePath(QStringLiteral("log.png")), log);
    writeAll(dir.filePath(QStringLiteral("log.xlsx")), log);
    // The rows are built before the folder's path can be written into them, so LOG and DIR are
    // filled in now. The expected message gets the same treatment for DIR, as it may quote a path.
    for (QString &arg : args)
        arg.replace(QLatin1String("LOG"), path).replace(QLatin1String("DIR"), dir.path());
    onStderr.replace(QLatin1String("DIR"), dir.path());

    const Run run = runTool(args);
    QCOMPARE(run.code, code);
    QVERIFY2(run.err.contains(onStderr.toUtf8()), run.err.constData());
    // A failed command prints nothing on standard output, so a pipe or a redirected file never
    // takes an error for results.
    QVERIFY(run.out.isEmpty());
    if (code == 2)
        QVERIFY(run.err.contains("Try 'tester-results --help'."));
    // All three logs are compared whatever the row did, so a command that wrote to its input by
    // way of another option would be noticed as well.
    QCOMPARE(readAll(path), log);
    QCOMPARE(readAll(dir.filePath(QStringLiteral("log.png"))), log);
    QCOMPARE(readAll(dir.filePath(QStringLiteral("log.xlsx"))), log);
    // The folder outlives the row, so no test may leave a file of this name in it.
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("a.xlsx"))));
}

void TestResultsReader::toleratesWhatRealLogsHold_data()
{
    QTest::addColumn<QByteArray>("log");
    QTest::addColumn<QStringList>("records");   // CSV records, without the header
    QTest::addColumn<QStringList>("reported");  // the start of each line on standard error

    const QByteArray tests = block(QStringLiteral("Тестов Т.Т."), QStringLiteral("2004"), 0, 30, 88);
    const QByteArray ivanov = block(QStringLiteral("Иванов И.И."), QStringLiteral("2005"), 1, 17, 50);
    const QStringList both{"1,Тестов Т.Т.,2004,0,30,88", "2,Иванов И.И.,2005,1,17,50"};
    const QStringList onlyIvanov{"1,Иванов И.И.,2005,1,17,50"};

    QTest::newRow("clean log") << tests + ivanov << both << QStringList{};
    QTest::newRow("empty log") << QByteArray() << QStringList{} << QStringList{};
    QTest::newRow("text before the first block") << cp1251("Журнал группы 2004\r\n\r\nвесна\r\n") + tests
            + ivanov << both << QStringList{"1: warning: text before the first block (lines 1, 3) is skipped"};
    QTest::newRow("text between blocks") << tests + "-----\r\n" + ivanov << both
                                         << QStringList{"7: warning: text outside any block (line 7) is skipped"};
    // The byte F7 is the first letter of the score line in Windows-1251. Cutting just before it,
    // with the line break kept, leaves three whole lines, 7 to 9.
    QTest::newRow("block cut short at the end")
        << tests + ivanov.left(ivanov.indexOf("\r\n\xf7") + 2)  // up to the score line
        << QStringList{both[0]}
        << QStringList{"7: warning: the block of lines 7-9 is cut short at the end of the log (3 of 6 lines)"};
    // The eight bytes dropped are the six asterisks and their CR LF. All five lines with data are
    // there, so the result counts.
    QTest::newRow("last block without its asterisks")
        << tests + ivanov.chopped(8) << both
        << QStringList{
               "7: warning: the block of lines 7-11 ends with the log, without its closing "
               "\"******\" line; it is kept"};
    // Only the first line of the block is left, with its line break. The block is dropped, and the
    // next one is numbered 1: numbers go to accepted results, not to blocks met.
    QTest::newRow("block cut short before the next")
        << tests.left(tests.indexOf("\r\n") + 2) + ivanov << onlyIvanov
        << QStringList{"1: warning: the block of line 1 is cut short (1 of 6 lines) before the next block"};
    QTest::newRow("block glued to a note without a line break")
        << cp1251("Проверено 12.05") + tests + ivanov << both
        << QStringList{
               "1: warning: a block starts inside this line, after \"Проверено 12.05\": the log did "
               "not end in a line break"};
    QTest::newRow("block glued to a block cut short")
        << tests + cp1251("Студент Обрыв\r\nгруппа 20") + ivanov << both
        << QStringList{"7: warning: the block of lines 7-8 is cut short (1 of 6 lines) before the next block",
                       "8: warning: a block starts inside this line, after \"группа 20\""};
    // Glued together, the name would run to more than thirty characters, so the word inside it is
    // taken for the start of a block. The next row has the same word in a name of 14 characters,
    // and there it stays part of the name.
    QTest::newRow("glued name beyond thirty characters")
        << cp1251("Студент Обрывов Обрыв Обрывович") + ivanov << onlyIvanov
        << QStringList{"1: warning: a block starts inside this line, after \"Студент Обрывов Обрыв Обрывович\""};
    QTest::newRow("the word in a short name is no block start")
        << block(QStringLiteral("Студент Петров"), QStringLiteral("1"), 0, 1, 3)
        << QStringList{"1,Студент Петров,1,0,1,3"} << QStringList{};
    // Empty fields are allowed: the block counts and the report is a note, not a warning.
    QTest::newRow("empty name and group")
        << tests + block(QString(), QString(), 0, 0, 0) << QStringList{both[0], "2,,,0,0,0"}
        << QStringList{"7: note: empty name; the block is kept", "8: note: empty group; the block is kept"};
    QTest::newRow("LF line ends") << QByteArray(tests + ivanov).replace("\r\n", "\n") << both
                                  << QStringList{
                                         "1: warning: lines end in LF alone, not CR LF (lines 1-12); read anyway"};
    // replace() changes the array it is called on, hence the copy: ivanov is used again by the
    // rows below. Only the lines with LF alone are named, here those of the second block.
    QTest::newRow("LF line ends in one block")
        << tests + QByteArray(ivanov).replace("\r\n", "\n") << both
        << QStringList{"7: warning: lines end in LF alone, not CR LF (lines 7-12); read anyway"};
    // Saved again by an editor as UTF-8, with or without a byte-order mark;
    // then the program appended to it.
    const QByteArray utf8 = fromWindows1251Bytes(tests + ivanov).toUtf8();
    QTest::newRow("UTF-8 file") << utf8 << both
                                << QStringList{
                                       "1: warning: UTF-8 text, not Windows-1251 (lines 1-5, 7-11); read as UTF-8"};
    QTest::newRow("UTF-8 file with a byte-order mark") << "\xef\xbb\xbf"
            + utf8 << both << QStringList{"1: warning: UTF-8 text, not Windows-1251 (lines 1-5, 7-11); read as UTF-8"};
    QTest::newRow("UTF-8 file appended to by the program") << fromWindows1251Bytes(tests).toUtf8()
            + ivanov << both << QStringList{"1: warning: UTF-8 text, not Windows-1251 (lines 1-5); read as UTF-8"};
    // One file may change its encoding in the middle and back again, so the encoding has to be
    // judged line by line, not once for the file.
    QTest::newRow("UTF-8 block between Windows-1251 ones")
        << tests + fromWindows1251Bytes(ivanov).toUtf8() + tests << both + QStringList{"3,Тестов Т.Т.,2004,0,30,88"}
        << QStringList{"7: warning: UTF-8 text, not Windows-1251 (lines 7-11); read as UTF-8"};
    // Saved again by Notepad as "Unicode" (UTF-16), with or without a mark.
    const QString text = fromWindows1251Bytes(tests + ivanov);
    // utf16() gives the units in the byte order of the machine, so these bytes are little-endian
    // only when the tests run on a little-endian one. The size counts units, two bytes each.
    QByteArray le(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    QByteArray be = le;
    // Swapping the bytes of each pair turns the copy into big-endian text.
    for (qsizetype i = 0; i + 1 < be.size(); i += 2)
        std::swap(be[i], be[i + 1]);
    const QStringList utf16Le{"1: warning: UTF-16 text (little-endian), not Windows-1251"};
    QTest::newRow("UTF-16 little-endian with a mark") << "\xff\xfe" + le << both << utf16Le;
    QTest::newRow("UTF-16 little-endian without a mark") << le << both << utf16Le;
    QTest::newRow("UTF-16 big-endian with a mark")
        << "\xfe\xff" + be << both << QStringList{"1: warning: UTF-16 text (big-endian), not Windows-1251"};
    QTest::newRow("UTF-16 cut in half a character")
        << "\xff\xfe" + le + "\x41" << both
        << QStringList{"1: warning: UTF-16 text (little-endian), not Windows-1251",
                       "12: warning: the log ends in half a UTF-16 character, which is skipped"};
    // A machine that lost power while appending may leave a run of zero
    // bytes at the log's end: that is no UTF-16.
    QTest::newRow("zero bytes at the end")
        << tests + ivanov + QByteArray(64, '\0') << both
        << QStringList{"13: warning: text outside any block (line 13) is skipped"};
    // The fixed texts are compared with regard to case. A wrong line among the first five costs
    // the whole block, and reading goes on with the next block.
    QTest::newRow("wrong fixed text")
        << QByteArray(tests).replace(cp1251("группа"), cp1251("Группа")) + ivanov << onlyIvanov
        << QStringList{
               "2: warning: expected \"группа \" and the group, found \"Группа 2004\"; the block of "
               "lines 1-6 is skipped"};
    QTest::newRow("number in words")
        << QByteArray(tests).replace("= 30", cp1251("= тридцать")) + ivanov << onlyIvanov
        << QStringList{
               "4: warning: expected \"число правильных ответов = \" and a whole number from 0 to 34, "
               "found \"число правильных ответов = тридцать\"; the block of lines 1-6 is skipped"};
    // The number must fill the rest of the line; even one blank after it spoils the block. This
    // report also gives the range of a ticket, 0 to 255.
    QTest::newRow("number with a blank after it")
        << tests + QByteArray(ivanov).replace("- 1", "- 1 ") << QStringList{both[0]}
        << QStringList{"9: warning: expected \"Номер билета - \" and a whole number from 0 to 255"};
    // The score in this block is 30, so "= 88" occurs only in the line of the percentage.
    QTest::newRow("percentage above 100")
        << QByteArray(tests).replace("= 88", "= 188") + ivanov << onlyIvanov
        << QStringList{"5: warning: expected \"процент правильных ответов = \" and a whole number from 0 to 100"};
    QTest::newRow("line missing inside a block")
        << QByteArray(tests).remove(tests.indexOf(cp1251("группа")), 13) + ivanov << onlyIvanov
        << QStringList{
               "2: warning: expected \"группа \" and the group, found \"Номер билета - 0\"; the block "
               "of lines 1-5 is skipped"};
    // By the closing line all the data has been read, so a wrong one costs a warning and not the
    // result.
    QTest::newRow("wrong closing line")
        << QByteArray(tests).replace("******", "*****") + ivanov << both
        << QStringList{
               "6: warning: expected \"******\" closing the block of lines 1-5, found \"*****\"; the "
               "block is kept"};
}

void TestResultsReader::toleratesWhatRealLogsHold()
{
    QFETCH(QByteArray, log);
    QFETCH(QStringList, records);
    QFETCH(QStringList, reported);

    const QString path = logPath(log);
    const Run run = runTool({QStringLiteral("--csv"), path});
    // Warnings do not change the exit status: a log with damaged blocks is still a log that was
    // read.
    QCOMPARE(run.code, 0);
    QCOMPARE(csvRecords(run.out), records);
    const QStringList got = reports(run.err, path);
    // With the sizes equal, the loop can index both lists, and a report too many is a failure just
    // as a missing one is. Only the start of each line is compared, so a row may leave out the end
    // of a long message.
    QCOMPARE(got.size(), reported.size());
    for (qsizetype i = 0; i < got.size(); ++i)
        QVERIFY2(got[i].startsWith(reported[i]), qPrintable(got[i]));
}

void TestResultsReader::tableAlignsCyrillicColumns()
{
    // Short and long Cyrillic texts and a block without name or group: the padding has to count
    // characters. Counted in UTF-8 bytes, a Cyrillic letter would take two places and the columns
    // would drift apart.
    const QString path = logPath(block(QStringLiteral("Тестов Т.Т."), QStringLiteral("2004"), 0, 30, 88)
                                 + block(QStringLiteral("Ли"), QStringLiteral("ТИ-1"), 1, 34, 100)
                                 + block(QString(), QString(), 12, 3, 9));
    const Run run = runTool({path});
    QCOMPARE(run.code, 0);
    // Texts are aligned left and numbers right, with two blanks between columns. A column is as
    // wide as its longest entry or its heading: the names need 11 places for "Тестов Т.Т.", the
    // groups 6 for their heading.
    QCOMPARE(QString::fromUtf8(run.out),
             QStringLiteral("№  Студент      Группа  Билет  Верно  Процент\n"
                            "1  Тестов Т.Т.  2004        0     30       88\n"
                            "2  Ли           ТИ-1        1     34      100\n"
                            "3                          12      3        9\n"));

    // Without results the widths come from the headings alone. An empty log is neither a failure
    // nor worth a report.
    const Run empty = runTool({logPath(QByteArray())});
    QCOMPARE(empty.code, 0);
    QCOMPARE(QString::fromUtf8(empty.out), QStringLiteral("№  Студент  Группа  Билет  Верно  Процент\n"));
    QVERIFY(empty.err.isEmpty());
}

void TestResultsReader::csvQuotesAsRfc4180Says()
{
    // The fields cover a comma, quotes inside a text, a field that is nothing but a quote, blanks
    // at both ends and an empty group. Ё, № and € are also there because Windows-1251 keeps them
    // outside its unbroken run of Russian letters.
    const QString path = logPath(block(QStringLiteral("Иванов, И.И."), QStringLiteral("2004"), 0, 30, 88)
                                 + block(QStringLiteral("О\"Нил \"Шон\""), QStringLiteral("20,1"), 0, 17, 50)
                                 + block(QStringLiteral("Ёлкин-Щукин Ъ.Ю."), QStringLiteral("Ёж"), 0, 34, 100)
                                 + block(QStringLiteral("Smith, \"J\" №5 €"), QStringLiteral("\""), 3, 1, 3)
                                 + block(QStringLiteral(" пробелы "), QString(), 0, 0, 0));
    const Run run = runTool({QStringLiteral("--csv"), path});
    QCOMPARE(run.code, 0);
    // A field is quoted only if it needs it, and quotes inside are doubled: a single quote alone
    // becomes four, two around and two for itself. Blanks at the ends stay and do not cause
    // quoting. The comparison is of the whole output, so the last record ends in CR LF too.
    const QByteArray expected = QStringLiteral(
                                    "№,Студент,Группа,Билет,Правильных ответов,Процент\r\n"
                                    "1,\"Иванов, И.И.\",2004,0,30,88\r\n"
                                    "2,\"О\"\"Нил \"\"Шон\"\"\",\"20,1\",0,17,50\r\n"
                                    "3,Ёлкин-Щукин Ъ.Ю.,Ёж,0,34,100\r\n"
                                    "4,\"Smith, \"\"J\"\" №5 €\",\"\"\"\",3,1,3\r\n"
                                    "5, пробелы ,,0,0,0\r\n")
                                    .toUtf8();
    QCOMPARE(run.out, expected);
}

void TestResultsReader::summary_data()
{
    QTest::addColumn<QByteArray>("log");
    QTest::addColumn<QString>("expected");

    // In order the values are 3, 24, 50, 88, 97: the median is the third, 50, and the average 262
    // / 5 = 52.4. The log's own order must not matter.
    QTest::newRow("odd count: the middle one") << logOf({24, 50, 97, 3, 88})
                                               << QStringLiteral(
                                                      "Группа      Тестов  Среднее  Медиана  Низший  Высший\n"
                                                      "2004             5     52.4     50.0       3      97\n"
                                                      "Все группы       5     52.4     50.0       3      97\n");
    // In order: 6, 24, 29, 97. The median is (24 + 29) / 2 = 26.5 and the average 156 / 4 = 39.
    QTest::newRow("even count: halfway between the middle two")
        << logOf({97, 6, 29, 24})
        << QStringLiteral(
               "Группа      Тестов  Среднее  Медиана  Низший  Высший\n"
               "2004             4     39.0     26.5       6      97\n"
               "Все группы       4     39.0     26.5       6      97\n");
    // Taken in turn, 2005 gets 100, 76 and 33, 2004 gets 50 and 26, and the empty group 0 and 91.
    // For 2005 that makes 209 / 3 = 69.7. The last row is reckoned from all seven results, 376 / 7
    // = 53.7, not from the averages above it.
    QTest::newRow("per group, the empty group too")
        << logOf({100, 50, 0, 76, 26, 91, 33}, {QStringLiteral("2005"), QStringLiteral("2004"), QString()})
        << QStringLiteral(
               "Группа        Тестов  Среднее  Медиана  Низший  Высший\n"
               "(без группы)       2     45.5     45.5       0      91\n"
               "2004               2     38.0     38.0      26      50\n"
               "2005               3     69.7     76.0      33     100\n"
               "Все группы         7     53.7     50.0       0     100\n");
    // There is nothing to average, so dashes stand where a figure would need at least one test.
    QTest::newRow("empty log") << QByteArray()
                               << QStringLiteral(
                                      "Группа      Тестов  Среднее  Медиана  Низший  Высший\n"
                                      "Все группы       0        —        —       —       —\n");
}

void TestResultsReader::summary()
{
    QFETCH(QByteArray, log);
    QFETCH(QString, expected);

    const Run run = runTool({QStringLiteral("--summary"), logPath(log)});
    QCOMPARE(run.code, 0);
    QCOMPARE(QString::fromUtf8(run.out), expected);
}

void TestResultsReader::neverWritesTheLog()
{
    // A log with something for every kind of report, named as the program names it.
    const QByteArray log = cp1251("заметка") + logOf({50, 88}) + cp1251("Студент Обрыв\nгруппа 1");
    const QString path = logPath(log);
    // Taken before the first run. The bytes alone would not show a log that was written again with
    // the same content; the time of change does.
    const QDateTime modified = QFileInfo(path).lastModified();

    QList<QStringList> commands{{path},
                                {QStringLiteral("--csv"), path},
                                {QStringLiteral("--summary"), path},
                                {QStringLiteral("--xlsx"), dir.filePath(QStringLiteral("w.xlsx")), path}};
    if (!WindowsEdition) {
        commands.append({QStringLiteral("--plot"), dir.filePath(QStringLiteral("p.png")), path});
        commands.append({QStringLiteral("--plot"), dir.filePath(QStringLiteral("p.svg")), path});
    }
    for (const QStringList &args : commands) {
        const Run run = runTool(args);
        QCOMPARE(run.code, 0);
        // Each form of output must have reported something; otherwise the damaged log would not
        // have been put to the test by that command.
        QVERIFY(!run.err.isEmpty());
    }
    QCOMPARE(readAll(path), log);
    QCOMPARE(QFileInfo(path).lastModified(), modified);
}

namespace {

// The PNG and SVG tests share these rows, so both formats are held to the same bars. binCounts has
// ten entries, one per bin: bin 0 covers 0-9 percent, bin 8 covers 80-89, and bin 9 covers 90-100.
void addHistogramRows()
{
    QTest::addColumn<QList<int>>("percentages");
    QTest::addColumn<QList<int>>("binCounts");

    // Bin b holds b + 1 tests; the last bin's are all 100 but one.
    QList<int> everyBin;
    // Bin 0 gets 0; bin 1 gets 10 and 11; bin 2 gets 20, 21 and 22. The last bin gets 91 once and
    // 100 nine times, which shows that 100 belongs there and not in a bin of its own. That is 55
    // tests in all.
    for (int bin = 0; bin < 10; ++bin) {
        for (int i = 0; i <= bin; ++i)
            everyBin << (bin == 9 ? (i == 0 ? 91 : 100) : bin * 10 + i);
    }
    QTest::newRow("every bin") << everyBin << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    // 0 and 9 fall in bin 0, 10 opens bin 1, 89 closes bin 8, and 90 with both 100s makes three in
    // bin 9.
    QTest::newRow("edges of the bins") << QList<int>{0, 9, 10, 89, 90, 100, 100}
                                       << QList<int>{2, 1, 0, 0, 0, 0, 0, 0, 1, 3};
    QTest::newRow("one bar") << QList<int>{53} << QList<int>{0, 0, 0, 0, 0, 1, 0, 0, 0, 0};
    // With round brackets the list holds 37 copies of 76, all in bin 7. The one test in bin 0 must
    // still get a bar of its share beside them.
    QTest::newRow("tall and short") << QList<int>(37, 76) + QList<int>{3} << QList<int>{1, 0, 0, 0, 0, 0, 0, 37, 0, 0};
    // The round brackets matter: this is ten zeros, while {10, 0} would be a list of two numbers.
    QTest::newRow("empty log") << QList<int>{} << QList<int>(10, 0);
}

}  // namespace

void TestResultsReader::histogramInPng_data()
{
    addHistogramRows();
}

void TestResultsReader::histogramInPng()
{
    SKIP_ON_WINDOWS("the Windows edition draws no picture: its workbook has the chart");
    QFETCH(QList<int>, percentages);
    QFETCH(QList<int>, binCounts);

    const QString png = dir.filePath(QStringLiteral("results.png"));
    // The row before left a picture of this name. Without the removal, a tool that wrote nothing
    // could pass this part on the old file.
    QFile::remove(png);
    const Run run = runTool({QStringLiteral("--plot"), png, logPath(logOf(percentages))});
    QCOMPARE(run.code, 0);
    // logOf() makes clean blocks only, so a report here would be an error of the reader.
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(QString::fromUtf8(run.out),
             QStringLiteral("tester-results: wrote %1: %2 tests, 800 x 500\n").arg(png).arg(percentages.size()));

    QImage image;
    QVERIFY(image.load(png, "PNG"));
    QCOMPARE(image.size(), QSize(800, 500));
    const QList<FoundBar> bars = barsIn(image);
    QList<double> centres;
    QList<int> heights;
    for (const FoundBar &bar : bars) {
        centres << bar.centre();
        heights << bar.height();
        // The bars share a base line whatever their heights, so the last pixel row of each must be
        // that of the first.
        QCOMPARE(bar.bottom, bars.first().bottom);
        // Solid: every pixel of the bar's rectangle has its colour.
        for (int x = bar.left; x <= bar.right; ++x) {
            for (int y = bar.top; y <= bar.bottom; ++y)
                QCOMPARE(image.pixel(x, y), BarRgb);
        }
    }
    compareBars(centres, heights, expectedBars(binCounts));
    // Text is drawn: the caption, labels and axis titles leave dark pixels.
    int dark = 0;
    // qGray() of the bars' own colour is (52 * 11 + 101 * 16 + 164 * 5) / 32 = 94, which also
    // counts as dark. The count therefore speaks for the text only as long as no bar reaches into
    // these top 40 rows.
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < image.width(); ++x)
            dark += qGray(image.pixel(x, y)) < 100;
    }
    QVERIFY(dark > 100);
}

void TestResultsReader::histogramInSvg_data()
{
    addHistogramRows();
}

void TestResultsReader::histogramInSvg()
{
    SKIP_ON_WINDOWS("the Windows edition draws no picture: its workbook has the chart");
    QFETCH(QList<int>, percentages);
    QFETCH(QList<int>, binCounts);

    const QString svg = dir.filePath(QStringLiteral("results.svg"));
    QFile::remove(svg);
    const Run run = runTool({QStringLiteral("--plot"), svg, logPath(logOf(percentages))});
    QCOMPARE(run.code, 0);
    QCOMPARE(run.err, QByteArray());

    // The file is read as XML and not searched as text, so this also shows that it is well formed.
    QXmlStreamReader xml(readAll(svg));
    QList<double> centres;
    QList<int> heights;
    QStringList texts;
    bool sized = false;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        if (xml.name() == QLatin1String("svg")) {
            QCOMPARE(xml.namespaceUri(), QLatin1String("http://www.w3.org/2000/svg"));
            // The attributes are compared as text: a unit such as "800px" would not pass.
            sized = a.value(QLatin1String("width")) == QLatin1String("800")
                && a.value(QLatin1String("height")) == QLatin1String("500");
        } else if (xml.name() == QLatin1String("rect") && a.value(QLatin1String("class")) == QLatin1String("bar")) {
            // In the file a bar is given by its left edge and width, so the centre is x plus half
            // the width, without the adjustment for pixels that barsIn() makes.
            centres << a.value(QLatin1String("x")).toDouble() + a.value(QLatin1String("width")).toDouble() / 2;
            // toInt() gives 0 for a text like "12.5", so the heights have to be written as whole
            // numbers to match.
            heights << a.value(QLatin1String("height")).toInt();
        } else if (xml.name() == QLatin1String("text")) {
            // This reads on to the element's end tag and treats a child element as an error, so
            // each text must be plain characters.
            texts << xml.readElementText();
        }
    }
    // The loop ends on an error as well as at the end of the file, so only this check tells a
    // complete reading from one that broke off.
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QVERIFY(sized);
    compareBars(centres, heights, expectedBars(binCounts));
    QVERIFY(texts.contains(QStringLiteral("Число тестов")));
    QVERIFY(texts.contains(QStringLiteral("100")));
    const QString caption = percentages.isEmpty() ? QStringLiteral("Результатов нет · тестов: 0")
                                                  : QStringLiteral("Группа 2004 · тестов: %1").arg(percentages.size());
    QVERIFY2(texts.contains(caption), qPrintable(texts.join(QLatin1Char('|'))));
}

void TestResultsReader::histogramPanelsShareOneScale()
{
    SKIP_ON_WINDOWS("the Windows edition draws no picture: its workbook has the chart");
    // Ten tests of one group in one bin, two of another: on one scale the
    // second bar stands a fifth as high as the first. A group whose name
    // says "Группа" is captioned by its name alone.
    QByteArray log;
    // The two counts differ by a factor of five, and the percentages 88 and 35 fall in different
    // bins, 8 and 3.
    for (int i = 0; i < 10; ++i)
        log += block(QStringLiteral("Студент %1").arg(i), QStringLiteral("Группа ИСТ-22"), 0, 30, 88);
    for (int i = 0; i < 2; ++i)
        log += block(QStringLiteral("Студентка %1").arg(i), QStringLiteral("0412"), 0, 12, 35);
    const QString svg = dir.filePath(QStringLiteral("groups.svg"));
    QFile::remove(svg);
    const Run run = runTool({QStringLiteral("--plot"), svg, logPath(log)});
    QCOMPARE(run.code, 0);

    QXmlStreamReader xml(readAll(svg));
    QList<int> heights;
    QStringList texts;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == QLatin1String("rect")
            && xml.attributes().value(QLatin1String("class")) == QLatin1String("bar"))
            heights << xml.attributes().value(QLatin1String("height")).toInt();
        else if (xml.name() == QLatin1String("text"))
            texts << xml.readElementText();
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QCOMPARE(heights.size(), 2);
    const int tall = std::max(heights[0], heights[1]), low = std::min(heights[0], heights[1]);
    // The low bar is rounded to a whole pixel, which five times over may be 5 pixels: beside a bar
    // of 300, heights of 59 to 61 pass. Bars drawn each to its own panel's scale would come out
    // equally high and fail.
    QVERIFY2(std::abs(5 * low - tall) <= 5, qPrintable(QStringLiteral("bars %1 and %2 high").arg(tall).arg(low)));
    QVERIFY2(texts.contains(QStringLiteral("Группа ИСТ-22 · тестов: 10")), qPrintable(texts.join(QLatin1Char('|'))));
    QVERIFY2(texts.contains(QStringLiteral("Группа 0412 · тестов: 2")), qPrintable(texts.join(QLatin1Char('|'))));
}

void TestResultsReader::severalLogsAsOneClass()
{
    // A lab without a shared folder: one log per machine, copied into one folder.
    QDir lab(dir.filePath(QStringLiteral("lab")));
    // lab is a folder of its own inside the shared one, since the first command below reads it as
    // a whole and must not find the logs of other tests.
    QVERIFY(lab.mkpath(QStringLiteral("pc01")) && lab.mkpath(QStringLiteral("pc02")));
    const QString pc01 = lab.filePath(QStringLiteral("pc01/temp.txt"));
    const QString pc02 = lab.filePath(QStringLiteral("pc02/temp.txt"));
    QVERIFY(writeAll(pc01, block(QStringLiteral("Анисимов"), QStringLiteral("2004"), 0, 30, 88)));
    QVERIFY(writeAll(pc02,
                     cp1251("заметка\r\n")
                         + block(QStringLiteral("Борисов"), QStringLiteral("2005"), 1, 17, 50).replace("\r\n", "\n")));
    // Stands beside the folders of logs and must be passed over when the folder is searched; no
    // report about it is expected.
    QVERIFY(writeAll(lab.filePath(QStringLiteral("readme.md")), "not a log"));
    // The numbering runs on from one log to the next, in the order pc01, pc02, whether the folder
    // or its files are named.
    const QStringList records{"1,Анисимов,2004,0,30,88", "2,Борисов,2005,1,17,50"};
    // With several logs, each report has to begin with the path of its own log and count that
    // log's lines from 1, so the paths are left in here.
    const QStringList reported{pc02 + ":1: warning: text before the first block (line 1) is skipped",
                               pc02 + ":2: warning: lines end in LF alone"};

    for (const QStringList &args :
         {QStringList{QStringLiteral("--csv"), lab.path()}, QStringList{QStringLiteral("--csv"), pc01, pc02}}) {
        const Run run = runTool(args);
        QCOMPARE(run.code, 0);
        QCOMPARE(csvRecords(run.out), records);
        QString err = QString::fromUtf8(run.err);
        // Windows names a log found in a folder with its own separator.
        if (WindowsEdition)
            err.replace(QLatin1Char('\\'), QLatin1Char('/'));
        const QStringList got = err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(got.size(), reported.size());
        for (qsizetype i = 0; i < got.size(); ++i)
            QVERIFY2(got[i].startsWith(reported[i]), qPrintable(got[i]));
    }

    // The same log twice, once by its folder: read once.
    const Run twice = runTool({QStringLiteral("--csv"), pc01, lab.filePath(QStringLiteral("pc01"))});
    QCOMPARE(twice.code, 0);
    QCOMPARE(csvRecords(twice.out), QStringList{records[0]});
    QVERIFY2(twice.err.contains("is given more than once; it is read once"), twice.err.constData());
}

void TestResultsReader::longLogReadInPieces()
{
    // Longer than the pieces the file is read in, with names of every length
    // so that lines and characters fall across the pieces' edges.
    QByteArray log;
    QStringList records;
    for (int i = 0; i < 1200; ++i) {
        // The name has one to seven letters and then the number: i = 9 gives "Сту9". The changing
        // length moves the line ends along from block to block.
        const QString name = QStringLiteral("Студент").left(1 + i % 7) + QString::number(i);
        // The remainders run through the full ranges the reader accepts: tickets 0 to 255, scores
        // 0 to 34 and percentages 0 to 100.
        log += block(name, QStringLiteral("Г%1").arg(i % 3), i % 256, i % 35, i % 101);
        records << QStringLiteral("%1,%2,Г%3,%4,%5,%6")
                       .arg(i + 1)
                       .arg(name)
                       .arg(i % 3)
                       .arg(i % 256)
                       .arg(i % 35)
                       .arg(i % 101);
    }
    // The test means something only if the log spans several pieces of 64 KiB. Should the tool
    // read larger ones, the number of blocks above has to grow with them.
    QVERIFY(log.size() > 2 * 65536);
    const QString text = fromWindows1251Bytes(log);
    // The units are taken in the machine's own byte order, so the log has the little-endian form
    // its name says on a little-endian machine.
    const QByteArray utf16Le(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    // A byte before the mark-less UTF-16 would make it odd: the pieces' edges
    // then split its characters.
    for (const QByteArray &bytes : {log, text.toUtf8(), "\xff\xfe" + utf16Le, utf16Le}) {
        const Run run = runTool({QStringLiteral("--csv"), logPath(bytes)});
        QCOMPARE(run.code, 0);
        QCOMPARE(csvRecords(run.out), records);
    }
}

void TestResultsReader::utf16PairAcrossPieces()
{
    // A name with a character beyond U+FFFF in a UTF-16 log, its surrogate
    // pair split by the edge of the tool's first 64 KiB read: after the mark,
    // the high half is unit 32766, in bytes 65534 and 65535.
    const QString before = QStringLiteral("Студент Смайл ");
    // The name must begin with the same word and blank as `before` ends in: the place of the
    // surrogate pair is worked out from the length of `before`.
    const QString name = QStringLiteral("Смайл \U0001F600");
    QString text;
    QStringList records;
    // A block here is 124 units long, fewer than the 200 kept free, so the loop cannot overshoot
    // and always leaves room for the filler below.
    while (text.size() + 200 < 32766 - before.size()) {
        text += fromWindows1251Bytes(block(QStringLiteral("Иванов И.И."), QStringLiteral("2004"), 1, 17, 50));
        records << QStringLiteral("%1,Иванов И.И.,2004,1,17,50").arg(records.size() + 1);
    }
    // A line of blanks brings the next block to the exact place; the 2 is its own CR LF. The
    // reader passes over it without a report, as the list of reports at the end shows.
    text += QString(32766 - before.size() - text.size() - 2, QLatin1Char(' ')) + QStringLiteral("\r\n");
    // A guard on the sum above: if the pair moved by even one unit, it would no longer be split
    // and the test would prove nothing.
    QCOMPARE(text.size() + before.size(), 32766);
    text += QStringLiteral(
                "Студент %1\r\nгруппа 2004\r\nНомер билета - 2\r\nчисло правильных ответов = 30\r\n"
                "процент правильных ответов = 88\r\n******\r\n")
                .arg(name);
    records << QStringLiteral("%1,%2,2004,2,30,88").arg(records.size() + 1).arg(name);

    const QByteArray utf16Le = "\xff\xfe" + QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    const QString path = logPath(utf16Le);
    const Run run = runTool({QStringLiteral("--csv"), path});
    QCOMPARE(run.code, 0);
    QCOMPARE(csvRecords(run.out), records);
    QCOMPARE(reports(run.err, path),
             QStringList{"1: warning: UTF-16 text (little-endian), not Windows-1251: the log was saved again as "
                         "Unicode; read as UTF-16"});
}

void TestResultsReader::excelCsvBytes()
{
    // Texts a spreadsheet would turn into something else: formulas beginning with =, + or @,
    // numbers that would lose a leading zero or a blank, a date, a truth value, and a formula
    // hidden behind a blank. "a=b, c" and "ТС-21" are there as texts that need no protection.
    const QString path = logPath(block(QStringLiteral("=1+1"), QStringLiteral("0412"), 0, 30, 88)
                                 + block(QStringLiteral("+7 900"), QStringLiteral("-5"), 1, 17, 50)
                                 + block(QStringLiteral("@Иванов; И.И."), QStringLiteral("12.05"), 2, 34, 100)
                                 + block(QStringLiteral("О\"Нил"), QStringLiteral("ТС-21"), 3, 1, 3)
                                 + block(QStringLiteral("a=b, c"), QString(), 4, 0, 0)
                                 + block(QStringLiteral(" =A1"), QStringLiteral("\tx"), 5, 1, 3)
                                 + block(QStringLiteral("Правдин"), QStringLiteral("true"), 6, 2, 7));
    const Run excel = runTool({QStringLiteral("--csv=excel"), path});
    QCOMPARE(excel.code, 0);
    // U+2060, an invisible character, goes before the texts that would be converted and nowhere
    // else; empty fields stay empty. It stands inside the quotes when there are any. The separator
    // is a semicolon, yet a field with a comma or a tab is quoted as well.
    QCOMPARE(excel.out,
             "\xef\xbb\xbf"
                 + QStringLiteral("№;Студент;Группа;Билет;Правильных ответов;Процент\r\n"
                                  "1;\u2060=1+1;\u20600412;0;30;88\r\n"
                                  "2;\u2060+7 900;\u2060-5;1;17;50\r\n"
                                  "3;\"\u2060@Иванов; И.И.\";\u206012.05;2;34;100\r\n"
                                  "4;\"О\"\"Нил\";ТС-21;3;1;3\r\n"
                                  "5;\"a=b, c\";;4;0;0\r\n"
                                  "6;\u2060 =A1;\"\u2060\tx\";5;1;3\r\n"
                                  "7;Правдин;\u2060true;6;2;7\r\n")
                       .toUtf8());
    // For programs the text stays as typed.
    const Run rfc = runTool({QStringLiteral("--csv"), path});
    QCOMPARE(rfc.code, 0);
    QCOMPARE(rfc.out,
             QStringLiteral("№,Студент,Группа,Билет,Правильных ответов,Процент\r\n"
                            "1,=1+1,0412,0,30,88\r\n"
                            "2,+7 900,-5,1,17,50\r\n"
                            "3,@Иванов; И.И.,12.05,2,34,100\r\n"
                            "4,\"О\"\"Нил\",ТС-21,3,1,3\r\n"
                            "5,\"a=b, c\",,4,0,0\r\n"
                            "6, =A1,\tx,5,1,3\r\n"
                            "7,Правдин,true,6,2,7\r\n")
                 .toUtf8());
}

void TestResultsReader::grades()
{
    // The thresholds themselves take the higher grade.
    const QString path =
        logPath(logOf({49, 50, 69, 70, 84, 85, 100, 0}, {QStringLiteral("2004"), QStringLiteral("2005")}));
    // With these thresholds 0 and 49 get 2, 50 and 69 get 3, 70 and 84 get 4, and 85 and 100 get
    // 5. The groups alternate, so each holds one test of every grade.
    const QStringList args{QStringLiteral("--grades"), QStringLiteral("50,70,85"), path};
    const Run summary = runTool(QStringList{QStringLiteral("--summary")} + args);
    QCOMPARE(summary.code, 0);
    // 2005 has 50, 70, 85 and 0: the average 205 / 4 = 51.25 is shown as 51.3, so a half is
    // rounded up.
    QCOMPARE(QString::fromUtf8(summary.out),
             QStringLiteral("Группа      Тестов  Среднее  Медиана  Низший  Высший  «5»  «4»  «3»  «2»\n"
                            "2004             4     75.5     76.5      49     100    1    1    1    1\n"
                            "2005             4     51.3     60.0       0      85    1    1    1    1\n"
                            "Все группы       8     63.4     69.5       0     100    2    2    2    2\n"));
    const Run csv = runTool(QStringList{QStringLiteral("--csv")} + args);
    QCOMPARE(csv.code, 0);
    QVERIFY(
        csv.out.startsWith(QStringLiteral("№,Студент,Группа,Билет,Правильных ответов,Процент,Оценка\r\n").toUtf8()));
    QStringList given;
    // The seventh field is the grade. Counting commas is enough here because the names made by
    // logOf() hold none and are not quoted.
    for (const QString &record : csvRecords(csv.out))
        given << record.section(QLatin1Char(','), 6, 6);
    QCOMPARE(given, QStringList({"2", "3", "3", "4", "4", "5", "5", "2"}));
    const Run table = runTool(args);
    QVERIFY(QString::fromUtf8(table.out).startsWith(
        QStringLiteral("№  Студент     Группа  Билет  Верно  Процент  Оценка\n"
                       "1  Студент №1  2004        0     16       49       2\n")));
}

void TestResultsReader::retakes_data()
{
    QTest::addColumn<QString>("option");
    QTest::addColumn<QStringList>("records");

    // Without an option all five results stay, with the names as typed, and there is no column for
    // the attempts.
    QTest::newRow("all") << QString()
                         << QStringList{"1,Иванов И.И.,2004,1,20,59", "2,Петров,2004,2,30,88",
                                        "3, иванов и.и. ,2004,3,30,88", "4,Иванов И.И.,2005,4,10,29",
                                        "5,ИВАНОВ И.И.,2004,5,17,50"};
    // The best of equal ones is the later; the result stands where the first did.
    QTest::newRow("best") << "--best"
                          << QStringList{"1, иванов и.и. ,2004,3,30,88,3", "2,Петров,2004,2,30,88,1",
                                         "3,Иванов И.И.,2005,4,10,29,1"};
    // The last result counts even if it is the lowest: 50 percent on ticket 5 replaces 59 and 88.
    // The three attempts are the same name with other letter case and blanks around it; the Иванов
    // of group 2005 is someone else.
    QTest::newRow("last") << "--last"
                          << QStringList{"1,ИВАНОВ И.И.,2004,5,17,50,3", "2,Петров,2004,2,30,88,1",
                                         "3,Иванов И.И.,2005,4,10,29,1"};
}

void TestResultsReader::retakes()
{
    QFETCH(QString, option);
    QFETCH(QStringList, records);

    const QString path = logPath(block(QStringLiteral("Иванов И.И."), QStringLiteral("2004"), 1, 20, 59)
                                 + block(QStringLiteral("Петров"), QStringLiteral("2004"), 2, 30, 88)
                                 + block(QStringLiteral(" иванов и.и. "), QStringLiteral("2004"), 3, 30, 88)
                                 + block(QStringLiteral("Иванов И.И."), QStringLiteral("2005"), 4, 10, 29)
                                 + block(QStringLiteral("ИВАНОВ И.И."), QStringLiteral("2004"), 5, 17, 50));
    QStringList args{QStringLiteral("--csv"), path};
    if (!option.isEmpty())
        args.prepend(option);
    const Run run = runTool(args);
    QCOMPARE(run.code, 0);
    QCOMPARE(csvRecords(run.out), records);
    // The header must end in the column of attempts exactly when --best or --last was given, so
    // both sides are compared as truth values.
    QCOMPARE(run.out.left(run.out.indexOf("\r\n")).endsWith(QStringLiteral(",Попыток").toUtf8()), !option.isEmpty());
}

void TestResultsReader::lookAlikes()
{
    // "TC21" typed with Latin T and C; "Ивaнов" with a Latin a; "CK-1", all
    // Latin with no Cyrillic twin, stays as it is.
    const QString path = logPath(block(QStringLiteral("Иванов"), QStringLiteral("ТС21"), 0, 30, 88)
                                 + block(QStringLiteral("Петров"), QStringLiteral("TC21"), 0, 17, 50)
                                 + block(QStringLiteral("Ивaнов"), QStringLiteral("ТС21"), 0, 34, 100)
                                 + block(QStringLiteral("Сидоров"), QStringLiteral("TC21"), 0, 10, 29)
                                 + block(QStringLiteral("Cokol"), QStringLiteral("CK-1"), 0, 10, 29));
    // The twins are joined before the figures are reckoned: ТС21 has 88, 50, 100 and 29, which is
    // 267 / 4 = 66.8 and a median of (50 + 88) / 2 = 69.
    const Run run = runTool({QStringLiteral("--summary"), path});
    QCOMPARE(run.code, 0);
    QCOMPARE(QString::fromUtf8(run.out),
             QStringLiteral("Группа      Тестов  Среднее  Медиана  Низший  Высший\n"
                            "CK-1             1     29.0     29.0      29      29\n"
                            "ТС21             4     66.8     69.0      29     100\n"
                            "Все группы       5     59.2     50.0      29     100\n"));
    QCOMPARE(reports(run.err, path),
             QStringList({"8: warning: group \"TC21\" (lines 8, 20) differs from \"ТС21\" only by Latin "
                          "letters that look like Cyrillic ones (TC); counted as \"ТС21\"",
                          "13: warning: name \"Ивaнов\" (line 13) differs from \"Иванов\" only by Latin "
                          "letters that look like Cyrillic ones (a); counted as \"Иванов\""}));
    // Joined, the twins are one student's retakes.
    const Run best = runTool({QStringLiteral("--best"), QStringLiteral("--csv"), path});
    QVERIFY(csvRecords(best.out).contains(QStringLiteral("1,Иванов,ТС21,0,34,100,2")));
}

void TestResultsReader::strayLatinLetters_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("report");  // empty: none
    QTest::newRow("a Latin o among Cyrillic") << QStringLiteral("Кoзлов К.") << QStringLiteral("ИСТ-22")
                                              << QStringLiteral(
                                                     "1: warning: name \"Кoзлов К.\" (lines 1, 7) is "
                                                     "written partly in Latin letters that look like "
                                                     "Cyrillic ones (o); it will not match the name "
                                                     "typed in Cyrillic");
    // The initial is a word of its own, written wholly in Latin, and is still reported because it
    // looks like a Cyrillic letter. "Smith" in the last row is Latin beside Cyrillic too, but
    // draws no report.
    QTest::newRow("a Latin initial") << QStringLiteral("Семёнова A.") << QStringLiteral("ИСТ-22")
                                     << QStringLiteral(
                                            "1: warning: name \"Семёнова A.\" (lines 1, 7) is written "
                                            "partly in Latin letters that look like Cyrillic ones (A); it "
                                            "will not match the name typed in Cyrillic");
    QTest::newRow("a group") << QStringLiteral("Петров") << QStringLiteral("ИCT-22")
                             << QStringLiteral(
                                    "2: warning: group \"ИCT-22\" (lines 2, 8) is written partly in "
                                    "Latin letters that look like Cyrillic ones (CT); it will not match "
                                    "the group typed in Cyrillic");
    QTest::newRow("Latin alone") << QStringLiteral("Smith Tom") << QStringLiteral("TC21") << QString();
    QTest::newRow("a Latin word among Cyrillic")
        << QStringLiteral("Иванов Smith") << QStringLiteral("ИСТ-22") << QString();
}

void TestResultsReader::strayLatinLetters()
{
    // With no Cyrillic twin in the log to join, a text that still mixes in
    // look-alike Latin letters is named once, with all its lines.
    QFETCH(QString, name);
    QFETCH(QString, group);
    QFETCH(QString, report);
    const QString path = logPath(block(name, group, 0, 30, 88) + block(name, group, 1, 17, 50));
    const Run run = runTool({QStringLiteral("--summary"), path});
    QCOMPARE(run.code, 0);
    QCOMPARE(reports(run.err, path), report.isEmpty() ? QStringList() : QStringList{report});
}

void TestResultsReader::oneGroup()
{
    const QString path =
        logPath(logOf({10, 20, 30, 40, 50, 60}, {QStringLiteral("ТС21"), QStringLiteral("2004"), QString()}));
    // The teacher's own Latin look-alikes find the group too.
    for (const QString &group : {QStringLiteral("ТС21"), QStringLiteral("TC21"), QStringLiteral(" ТС21 ")}) {
        // Student 1 has 10 percent and student 4 has 40. The records are numbered anew within the
        // group, so the second is 2 and not 4.
        const Run run = runTool({QStringLiteral("--csv"), QStringLiteral("--group"), group, path});
        QCOMPARE(run.code, 0);
        QCOMPARE(csvRecords(run.out), QStringList({"1,Студент №1,ТС21,0,3,10", "2,Студент №4,ТС21,0,13,40"}));
    }
    // An empty value is a value: it picks the tests whose group is empty. The line for all groups
    // then covers only the tests that were picked.
    const Run summary = runTool({QStringLiteral("--summary"), QStringLiteral("--group"), QString(), path});
    QCOMPARE(summary.code, 0);
    QCOMPARE(QString::fromUtf8(summary.out),
             QStringLiteral("Группа        Тестов  Среднее  Медиана  Низший  Высший\n"
                            "(без группы)       2     45.0     45.0      30      60\n"
                            "Все группы         2     45.0     45.0      30      60\n"));
}

namespace {

// A workbook's sheets by name, each a list of rows; a text cell is a
// QString, a number a double, an empty cell an invalid QVariant.
struct Workbook
{
    // The sheets in the order of the workbook. It is kept apart because the maps below sort by
    // name and would lose it.
    QStringList sheets;
    QMap<QString, QList<QVariantList>> cells;
    QMap<QString, QByteArray> xml;  // each sheet's own XML
    QMap<QString, QByteArray> members;
};

// Turns the letters of a reference into a column counted from 0: "A1" gives 0, "K9" gives 10, and
// "AB7" gives 1 * 26 + 2 - 1 = 27. The letters have to be capital Latin ones; the row number is
// left aside.
int columnOf(QStringView ref)
{
    int col = 0;
    for (const QChar c : ref) {
        if (!c.isLetter())
            break;
        col = col * 26 + (c.unicode() - 'A' + 1);
    }
    return col - 1;
}

Workbook readWorkbook(const QString &path)
{
    Workbook book;
    book.members = zipread::members(readAll(path));
    QStringList shared;
    {
        // The shared strings come first and the relationships second, because the cells refer to
        // the one by number and the sheets to the other by id. One string may be split into
        // several pieces of text, which are joined here.
        QXmlStreamReader xml(book.members.value(QStringLiteral("xl/sharedStrings.xml")));
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (xml.name() == QLatin1String("si"))
                shared << QString();
            else if (xml.name() == QLatin1String("t") && !shared.isEmpty())
                shared.last() += xml.readElementText();
        }
    }
    QMap<QString, QString> targets;
    {
        QXmlStreamReader xml(book.members.value(QStringLiteral("xl/_rels/workbook.xml.rels")));
        while (!xml.atEnd()) {
            if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("Relationship"))
                targets.insert(xml.attributes().value(QLatin1String("Id")).toString(),
                               xml.attributes().value(QLatin1String("Target")).toString());
        }
    }
    QXmlStreamReader workbook(book.members.value(QStringLiteral("xl/workbook.xml")));
    while (!workbook.atEnd()) {
        if (workbook.readNext() != QXmlStreamReader::StartElement || workbook.name() != QLatin1String("sheet"))
            continue;
        const QString name = workbook.attributes().value(QLatin1String("name")).toString();
        QString id;
        // The id of the relationship carries a namespace prefix, so it is looked for by its local
        // name. The sheet's own sheetId has another local name and is not mistaken for it.
        for (const QXmlStreamAttribute &a : workbook.attributes()) {
            if (a.name() == QLatin1String("id"))
                id = a.value().toString();
        }
        book.sheets << name;
        // The targets are relative to the folder xl, hence the prefix put before them.
        const QByteArray sheetXml = book.members.value(QStringLiteral("xl/") + targets.value(id));
        book.xml.insert(name, sheetXml);
        // This makes an entry even for a sheet that turns out to have no rows. The reference stays
        // good while the sheet is read, since nothing else is added to the map until then.
        QList<QVariantList> &rows = book.cells[name];
        QXmlStreamReader xml(sheetXml);
        QString type;
        QString ref;
        while (!xml.atEnd()) {
            xml.readNext();
            if (!xml.isStartElement())
                continue;
            if (xml.name() == QLatin1String("row")) {
                // Rows are counted as they come and their own numbers are not read. A blank row
                // that is not written into the file is thus missing here, and the indices after it
                // shift by one.
                rows.append(QVariantList());
            } else if (xml.name() == QLatin1String("c")) {
                // The type and place belong to the cell, but its value comes in a later element,
                // so both are remembered until then.
                type = xml.attributes().value(QLatin1String("t")).toString();
                ref = xml.attributes().value(QLatin1String("r")).toString();
            } else if (xml.name() == QLatin1String("v") || xml.name() == QLatin1String("t")) {
                // A shared string's number, a number, or an inline string's
                // text (<is><t>), which a workbook written row by row has.
                const bool inlineText = xml.name() == QLatin1String("t");
                const QString v = xml.readElementText();
                const int col = columnOf(ref);
                QVariantList &row = rows.last();
                // Empty cells may be left out of the file, so the row is filled up to the column
                // the reference names. After A5, a cell D5 finds one entry and adds three, of
                // which B and C stay invalid.
                while (row.size() <= col)
                    row.append(QVariant());
                // With the type "s" the value is a number into the shared strings; "str" is the
                // text result of a formula. What remains is read as a number. The formulas
                // themselves are not looked at, only the values stored with them.
                row[col] = inlineText              ? QVariant(v)
                    : type == QLatin1String("s")   ? QVariant(shared.value(v.toInt()))
                    : type == QLatin1String("str") ? QVariant(v)
                                                   : QVariant(v.toDouble());
            }
        }
    }
    return book;
}

}  // namespace

void TestResultsReader::workbookReadBack()
{
    const QString path = logPath(block(QStringLiteral("=1+1"), QStringLiteral("0412"), 0, 30, 88)
                                 + block(QStringLiteral("Ёлкин-Щукин Ъ.Ю."), QStringLiteral("ТС/21"), 1, 17, 50)
                                 + block(QStringLiteral("Петров"), QStringLiteral("0412"), 2, 34, 100)
                                 + block(QString(), QString(), 3, 0, 0));
    const QString xlsx = dir.filePath(QStringLiteral("results.xlsx"));
    const Run run =
        runTool({QStringLiteral("--xlsx"), xlsx, QStringLiteral("--grades"), QStringLiteral("50,70,85"), path});
    QCOMPARE(run.code, 0);
    QCOMPARE(QString::fromUtf8(run.out), QStringLiteral("tester-results: wrote %1: 4 tests\n").arg(xlsx));
    // Nothing of the workbook's making is left beside it.
    QCOMPARE(QDir(dir.path()).entryList({QStringLiteral(".tester-results*")}, QDir::Files | QDir::Hidden),
             QStringList());

    const Workbook book = readWorkbook(xlsx);
    // A sheet name may not hold "/".
    QCOMPARE(book.sheets, QStringList({"Все тесты", "(без группы)", "0412", "ТС_21", "Сводка", "Диаграмма"}));
    const QVariantList header{"№", "Студент", "Группа", "Билет", "Верно", "Процент", "Оценка"};
    // A number is written as 1.0 here because the reading gives doubles; a group such as "0412" or
    // a name such as "=1+1" has to come back as text, unchanged.
    QCOMPARE(book.cells.value(QStringLiteral("Все тесты")),
             QList<QVariantList>({header,
                                  {1.0, "=1+1", "0412", 0.0, 30.0, 88.0, 5.0},
                                  {2.0, "Ёлкин-Щукин Ъ.Ю.", "ТС/21", 1.0, 17.0, 50.0, 3.0},
                                  {3.0, "Петров", "0412", 2.0, 34.0, 100.0, 5.0},
                                  {4.0, QVariant(), QVariant(), 3.0, 0.0, 0.0, 2.0}}));
    // A group's sheet numbers its tests anew: Петров is 3 on the sheet of all tests and 2 here.
    QCOMPARE(
        book.cells.value(QStringLiteral("0412")),
        QList<QVariantList>(
            {header, {1.0, "=1+1", "0412", 0.0, 30.0, 88.0, 5.0}, {2.0, "Петров", "0412", 2.0, 34.0, 100.0, 5.0}}));
    const QList<QVariantList> summary = book.cells.value(QStringLiteral("Сводка"));
    // Headings, three groups and the total make five; then the headings of the bins and a line for
    // each of the three groups.
    QCOMPARE(summary.size(), 5 + 1 + 3);  // no row is written for the blank one
    QCOMPARE(summary[0],
             QVariantList({"Группа", "Тестов", "Среднее", "Медиана", "Низший", "Высший", "«5»", "«4»", "«3»", "«2»"}));
    // The figures are formulas over the sheets of tests, with their values.
    QCOMPARE(summary[2], QVariantList({"0412", 2.0, 94.0, 94.0, 88.0, 100.0, 2.0, 0.0, 0.0, 0.0}));
    // From 88, 50, 100 and 0: the average is 238 / 4 = 59.5 and the median (50 + 88) / 2 = 69.
    // With the thresholds 50, 70, 85 the grades are 5, 3, 5 and 2.
    QCOMPARE(summary[4], QVariantList({"Все группы", 4.0, 59.5, 69.0, 0.0, 100.0, 2.0, 0.0, 1.0, 1.0}));
    // The distribution the chart draws: the bins by group.
    QCOMPARE(summary[5],
             QVariantList(
                 {"Процент", "0–9", "10–19", "20–29", "30–39", "40–49", "50–59", "60–69", "70–79", "80–89", "90–100"}));
    QCOMPARE(summary[6], QVariantList({"(без группы)", 1.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0}));
    QCOMPARE(summary[7], QVariantList({"0412", 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 1.0, 1.0}));
    QCOMPARE(summary[8], QVariantList({"ТС/21", 0.0, 0.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 0.0}));
    const QByteArray chart = book.members.value(QStringLiteral("xl/charts/chart1.xml"));
    // One series for each group. In the sheet, rows 1-5 hold the summary, 6 is blank, 7 has the
    // headings of the bins and 8-10 the groups, so row 9 is the group 0412 and B to K are its ten
    // bins.
    QCOMPARE(chart.count("<c:ser>"), 3);
    QVERIFY2(chart.contains("!$B$9:$K$9"), chart.constData());

    // Names a sheet may not have; an empty log has no chart to draw.
    const QString odd = logPath(block(QStringLiteral("А"), QStringLiteral("History"), 0, 1, 3)
                                    + block(QStringLiteral("Б"), QStringLiteral("'ист'"), 0, 1, 3)
                                    + block(QStringLiteral("В"), QStringLiteral("ИСТ"), 0, 1, 3)
                                    + block(QStringLiteral("Г"), QString(40, QLatin1Char('x')), 0, 1, 3)
                                    + block(QStringLiteral("Д"), QString(40, QLatin1Char('X')), 0, 1, 3),
                                "odd.txt");
    const QString oddXlsx = dir.filePath(QStringLiteral("odd.xlsx"));
    QCOMPARE(runTool({QStringLiteral("--xlsx"), oddXlsx, odd}).code, 0);
    // Apostrophes at the ends become "_". Excel keeps the name History for itself, so that sheet
    // gets a number. The long names are cut to 31 characters; as Excel ignores case in sheet
    // names, the second clashes with the first and gets " (2)" within the same length.
    QCOMPARE(readWorkbook(oddXlsx).sheets,
             QStringList({"Все тесты", "_ист_", "History (2)", "XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX",
                          "xxxxxxxxxxxxxxxxxxxxxxxxxxx (2)", "ИСТ", "Сводка", "Диаграмма"}));
    const QString emptyXlsx = dir.filePath(QStringLiteral("empty.xlsx"));
    const Run empty = runTool({QStringLiteral("--xlsx"), emptyXlsx, logPath(QByteArray(), "empty.txt")});
    QCOMPARE(empty.code, 0);
    QCOMPARE(empty.err, QByteArray());
    const Workbook emptyBook = readWorkbook(emptyXlsx);
    // With no tests there are no group sheets and no chart, only the headings and the summary.
    QCOMPARE(emptyBook.sheets, QStringList({"Все тесты", "Сводка"}));
    QCOMPARE(emptyBook.cells.value(QStringLiteral("Все тесты")),
             QList<QVariantList>({{"№", "Студент", "Группа", "Билет", "Верно", "Процент"}}));

    // Every sheet of tests: the header frozen, widths set, numbers as numbers.
    for (const QString &sheet : book.sheets.first(book.sheets.size() - 1)) {
        const QByteArray xml = book.xml.value(sheet);
        QVERIFY2(xml.contains("ySplit=\"1\"") && xml.contains("state=\"frozen\""), qPrintable(sheet));
        QVERIFY2(xml.contains("customWidth=\"1\""), qPrintable(sheet));
    }
}

void TestResultsReader::chartCountsWholeTests_data()
{
    // The rows demand at most ten steps, of 1, 2, 5 or such a number times ten. For 21 tests steps
    // of 2 would make eleven, so the step is 5; for 101 tests steps of 10 would make eleven, so it
    // is 20.
    QTest::addColumn<int>("highest");  // tests in the fullest bin
    QTest::addColumn<QByteArray>("unit");

    QTest::newRow("one test") << 1 << QByteArray("1");
    QTest::newRow("ten: ten steps of one") << 10 << QByteArray("1");
    QTest::newRow("eleven: steps of two") << 11 << QByteArray("2");
    QTest::newRow("twenty-one: steps of five") << 21 << QByteArray("5");
    QTest::newRow("a hundred and one: steps of twenty") << 101 << QByteArray("20");
}

void TestResultsReader::chartCountsWholeTests()
{
    QFETCH(int, highest);
    QFETCH(QByteArray, unit);

    // The fullest bin in one group, one test of another in another bin.
    QList<int> percentages(highest, 55);
    percentages << 5;
    QStringList groups(highest, QStringLiteral("2004"));
    groups << QStringLiteral("2005");
    const QString xlsx = dir.filePath(QStringLiteral("chart.xlsx"));
    QCOMPARE(runTool({QStringLiteral("--xlsx"), xlsx, logPath(logOf(percentages, groups))}).code, 0);
    const QByteArray chart = readWorkbook(xlsx).members.value(QStringLiteral("xl/charts/chart1.xml"));
    const qsizetype axis = chart.indexOf("<c:valAx>");
    QVERIFY2(axis >= 0, chart.constData());
    // The search is narrowed to the value axis, so a setting of the other axis or of a series
    // cannot pass for it.
    const QByteArray valueAxis = chart.mid(axis, chart.indexOf("</c:valAx>", axis) - axis);
    QVERIFY2(valueAxis.contains("<c:majorUnit val=\"" + unit + "\"/>"), valueAxis.constData());
    QVERIFY2(valueAxis.contains("<c:numFmt formatCode=\"0\""), valueAxis.constData());
    QVERIFY2(valueAxis.contains("<c:min val=\"0\"/>"), valueAxis.constData());
}

void TestResultsReader::histogramPerGroup()
{
    SKIP_ON_WINDOWS("the Windows edition draws no picture: its workbook has the chart");
    // Four groups: three side by side, then one below; each panel its own histogram.
    const QStringList groups{QStringLiteral("2004"), QStringLiteral("2005"), QStringLiteral("ТС21"), QString()};
    const QString svg = dir.filePath(QStringLiteral("groups.svg"));
    // Taken in turn, 2004 has 5 and 95, 2005 has 15 twice, ТС21 has 25 twice and the empty group
    // 35 twice. Two rows of panels, three wide and each 800 x 500, make 2400 x 1000.
    const Run run = runTool({QStringLiteral("--plot"), svg, logPath(logOf({5, 15, 25, 35, 95, 15, 25, 35}, groups))});
    QCOMPARE(run.code, 0);
    QCOMPARE(QString::fromUtf8(run.out), QStringLiteral("tester-results: wrote %1: 8 tests, 2400 x 1000\n").arg(svg));

    QXmlStreamReader xml(readAll(svg));
    QMap<int, QList<int>> barsByPanel;  // the bins of each panel's bars
    QStringList texts;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QXmlStreamAttributes a = xml.attributes();
        if (xml.name() == QLatin1String("rect") && a.value(QLatin1String("class")) == QLatin1String("bar")) {
            const int x = a.value(QLatin1String("x")).toInt();
            const int y = a.value(QLatin1String("y")).toInt();
            // Panels are counted row by row, three to a row, so the one below on the left is 3.
            const int panel = x / 800 + 3 * (y / 500);
            // Within a panel the bins begin at 80 and are 70 wide. A bar at x = 1515 is in panel 1
            // at 715, and (715 - 80) / 70 = 9: the bin of 95 percent. The division rounds down, so
            // a bar set in a little from the edge of its bin still counts right.
            barsByPanel[panel] << (x % 800 - 80) / 70;
        } else if (xml.name() == QLatin1String("text")) {
            texts << xml.readElementText();
        }
    }
    // Groups in the order of their texts: (без группы), 2004, 2005, ТС21.
    QCOMPARE(barsByPanel, (QMap<int, QList<int>>{{0, {3}}, {1, {0, 9}}, {2, {1}}, {3, {2}}}));
    QVERIFY(texts.contains(QStringLiteral("Группа 2004 · тестов: 2")));
    QVERIFY(texts.contains(QStringLiteral("Группа (без группы) · тестов: 2")));

    // With grades, each caption counts them.
    const Run graded = runTool({QStringLiteral("--plot"), svg, QStringLiteral("--grades"), QStringLiteral("10,50,90"),
                                logPath(logOf({5, 15, 25, 35, 95, 15, 25, 35}, groups))});
    QCOMPARE(graded.code, 0);
    QVERIFY(QString::fromUtf8(readAll(svg))
                .contains(QStringLiteral("Группа 2004 · тестов: 2 · «5»: 1, «4»: 0, «3»: 0, «2»: 1")));
}

void TestResultsReader::messagesFollowTheLocale_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QStringList>("expected");  // a warning, a failure, usage errors (ours, then Qt's)

    // The texts answer by position to the four commands in messagesFollowTheLocale(). A row may
    // list fewer; the commands beyond its list are then not compared.
    QTest::newRow("Russian") << "ru_RU.UTF-8"
                             << QStringList{":7: предупреждение: текст вне блоков (строка 7) пропущен",
                                            "tester-results: нет тестов группы \"9\"; есть группы: 2004",
                                            "tester-results: не указан журнал\nСправка: tester-results --help",
                                            "tester-results: нет значения после '--plot'."};
    QTest::newRow("Russian without a country") << "ru" << QStringList{":7: предупреждение: текст вне блоков"};
    const QStringList english{":7: warning: text outside any block (line 7) is skipped",
                              "tester-results: no tests of the group \"9\"; the groups are: 2004",
                              "tester-results: no log given\nTry 'tester-results --help'.",
                              "tester-results: Missing value after '--plot'."};
    QTest::newRow("English") << "en_GB.UTF-8" << english;
    QTest::newRow("C") << "C" << english;
    QTest::newRow("German: no translation") << "de_DE.UTF-8" << english;
}

void TestResultsReader::messagesFollowTheLocale()
{
    QFETCH(QString, language);
    QFETCH(QStringList, expected);

    const QString path = logPath(logOf({50}) + "---\r\n" + logOf({60}));
    const QList<Run> runs{runTool({path}, QString(), language),
                          runTool({QStringLiteral("--group"), QStringLiteral("9"), path}, QString(), language),
                          runTool({}, QString(), language),
                          runTool({path, QStringLiteral("--plot")}, QString(), language)};
    // The loop goes by the expected texts and not by the runs, because the row for "ru" has only
    // one.
    for (qsizetype i = 0; i < expected.size(); ++i)
        QVERIFY2(QString::fromUtf8(runs[i].err).contains(expected[i]), runs[i].err.constData());
    // The reports themselves are for Russian teachers in every locale.
    QVERIFY(QString::fromUtf8(runs[0].out).startsWith(QStringLiteral("№  Студент")));
}

void TestResultsReader::textWithoutQtGui()
{
    SKIP_ON_WINDOWS("what the Linux command loads");
    // The table, CSV and summary start with the C++ library alone: loading
    // Qt and the workbook's library would cost a teacher who reads a long
    // log more than the reading. The loader lists what the command needs.
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // With this variable set, the Linux loader prints the shared libraries the program needs and
    // exits without running it. Libraries a program would load later by itself are not in the
    // list.
    env.insert(QStringLiteral("LD_TRACE_LOADED_OBJECTS"), QStringLiteral("1"));
    process.setProcessEnvironment(env);
    process.start(Tool, {});
    QVERIFY(process.waitForFinished(60000));
    const QByteArray libraries = process.readAllStandardOutput();
    // Shows that a list was really printed; an empty one would pass the next check without proving
    // anything.
    QVERIFY2(libraries.contains("libstdc++"), libraries.constData());
    QVERIFY2(!libraries.contains("libQt6") && !libraries.contains("libxlsxwriter"), libraries.constData());
}

void TestResultsReader::pictureAndWorkbookNeedTheFullBuild()
{
    SKIP_ON_WINDOWS("the Linux command's hand-over to its full build");
    // The command copied away from its full build: the text is read as
    // ever; the picture and the workbook are refused, with the reason.
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("alone")));
    const QString alone = dir.filePath(QStringLiteral("alone/tester-results"));
    // copy() does not overwrite, so the target must not exist yet; the permissions come along, and
    // the copy can be run.
    QVERIFY(QFile::copy(Tool, alone));
    const QString path = logPath(logOf({50}));
    const Run text = runTool({path}, QString(), QStringLiteral("C"), alone);
    QCOMPARE(text.code, 0);
    QVERIFY(QString::fromUtf8(text.out).startsWith(QStringLiteral("№  Студент")));
    for (const QString &output : {QStringLiteral("--plot"), QStringLiteral("--xlsx")}) {
        const QString file = dir.filePath(output == QLatin1String("--plot") ? QStringLiteral("alone.svg")
                                                                            : QStringLiteral("alone.xlsx"));
        const Run run = runTool({output, file, path}, QString(), QStringLiteral("C"), alone);
        QCOMPARE(run.code, 1);
        // The message has to begin with a path inside the test folder: the full build is looked
        // for from where the command itself lies, not from where it was built.
        QVERIFY2(run.err.startsWith("tester-results: cannot start " + dir.path().toUtf8() + "/"), run.err.constData());
        QVERIFY2(run.err.contains("/tester-results-full, which makes the picture and the workbook: "),
                 run.err.constData());
        QVERIFY(run.out.isEmpty());
        QVERIFY(!QFileInfo::exists(file));
    }
}

// The tests need no window system: QImage reads the pictures without a GUI application. The class
// is defined in this source file, so the output of moc has to be included at its end.
QTEST_GUILESS_MAIN(TestResultsReader)
#include "test_resultsreader.moc"
