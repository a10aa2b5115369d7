// tester-results, run as a process on logs the tests write themselves: what
// real logs hold besides clean blocks, the exact CSV and summary, the picture
// read back pixel by pixel, and the log left as it was.

#include "ToolRun.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <algorithm>

namespace {

const QString Tool = QStringLiteral(RESULTS_TOOL_PATH);

// The bars' colour; nothing else in the picture has it.
const QRgb BarRgb = qRgb(0x34, 0x65, 0xa4);

using Run = ToolRun;

Run runTool(const QStringList &args, const QString &stdoutFile = QString())
{
    return runProcess(Tool, args, stdoutFile);
}

// One block as the program appends it: Windows-1251, CR LF.
QByteArray block(const QString &name, const QString &group, int ticket, int score, int percent)
{
    return windows1251(QStringLiteral("Студент %1\r\nгруппа %2\r\nНомер билета - %3\r\n"
                                        "число правильных ответов = %4\r\n"
                                        "процент правильных ответов = %5\r\n******\r\n")
                             .arg(name, group)
                             .arg(ticket)
                             .arg(score)
                             .arg(percent));
}

QByteArray cp1251(const char *utf8)
{
    return windows1251(QString::fromUtf8(utf8));
}

// A log of one block per percentage, the groups taken in turn.
QByteArray logOf(const QList<int> &percentages, const QStringList &groups = {QStringLiteral("2004")})
{
    QByteArray log;
    for (qsizetype i = 0; i < percentages.size(); ++i) {
        const int p = percentages[i];
        log += block(QStringLiteral("Студент №%1").arg(i + 1), groups[i % groups.size()], 0,
                     int(p * 34 / 100), p);
    }
    return log;
}

// The CSV's records after the header, without the record ends.
QStringList csvRecords(const QByteArray &csv)
{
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
    for (const QString &line : QString::fromUtf8(err).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        lines << (line.startsWith(logPath + QLatin1Char(':')) ? line.mid(logPath.size() + 1) : line);
    return lines;
}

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
    QList<FoundBar> bars;
    bool inBar = false;
    for (int x = 0; x < image.width(); ++x) {
        int top = -1;
        int bottom = -1;
        for (int y = 0; y < image.height(); ++y) {
            if (image.pixel(x, y) == BarRgb) {
                if (top < 0)
                    top = y;
                bottom = y;
            }
        }
        if (top < 0) {
            inBar = false;
            continue;
        }
        if (!inBar)
            bars.append({x, x, top, bottom});
        FoundBar &bar = bars.last();
        bar.right = x;
        bar.top = std::min(bar.top, top);
        bar.bottom = std::max(bar.bottom, bottom);
        inBar = true;
    }
    return bars;
}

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
    QCOMPARE(heights.size(), expected.size());
    if (expected.isEmpty())
        return;
    const auto tallest =
        std::max_element(expected.begin(), expected.end(),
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
    if (expected.size() < 2)
        return;
    const double binWidth = (centres.last() - centres.first()) / (expected.last().bin - expected.first().bin);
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

} // namespace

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

private:
    QTemporaryDir dir;
    QString logPath(const QByteArray &bytes, const QString &name = QStringLiteral("temp.txt"));
};

QString TestResultsReader::logPath(const QByteArray &bytes, const QString &name)
{
    const QString path = dir.filePath(name);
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
        QVERIFY(help.startsWith(QStringLiteral("Использование: tester-results [--csv | --summary | --plot")));
        const qsizetype english =
            help.indexOf(QStringLiteral("\nUsage: tester-results [--csv | --summary | --plot"));
        QVERIFY(english > 0);
        // Both halves name every option and the exit statuses.
        for (const QString &half : {help.left(english), help.mid(english)}) {
            for (const char *word : {"--csv", "--summary", "--plot", "--help", "90-100", "0 ", "1 ", "2 "})
                QVERIFY2(half.contains(QLatin1String(word)), word);
        }
    }
}

void TestResultsReader::standardOutputFull()
{
    // A full disk behind standard output is a failed output, not a silent one.
    const QString path = logPath(logOf({50}));
    for (const QStringList &args :
         {QStringList{path}, QStringList{QStringLiteral("--csv"), path},
          QStringList{QStringLiteral("--summary"), path}, QStringList{QStringLiteral("--help")}}) {
        const Run run = runTool(args, QStringLiteral("/dev/full"));
        QCOMPARE(run.code, 1);
        QVERIFY2(run.err.contains("cannot write to standard output"), run.err.constData());
    }
}

void TestResultsReader::commandLine_data()
{
    QTest::addColumn<QStringList>("args");  // LOG and DIR stand for the log and the folder
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("onStderr");

    QTest::newRow("no log") << QStringList{} << 2 << "no log given";
    QTest::newRow("two logs") << QStringList{"LOG", "LOG"} << 2 << "give one log, not 2";
    QTest::newRow("two outputs") << QStringList{"--csv", "--summary", "LOG"} << 2 << "at most one of";
    QTest::newRow("csv and plot") << QStringList{"--csv", "--plot", "DIR/a.png", "LOG"} << 2
                                  << "at most one of";
    QTest::newRow("plot twice") << QStringList{"--plot", "DIR/a.png", "--plot", "DIR/b.png", "LOG"} << 2
                                << "give --plot once";
    QTest::newRow("plot without a file")
        << QStringList{"LOG", "--plot"} << 2 << "Missing value after '--plot'";
    QTest::newRow("plot to gif") << QStringList{"--plot", "DIR/a.gif", "LOG"} << 2
                                 << "must end in .png or .svg";
    QTest::newRow("unknown option") << QStringList{"--tsv", "LOG"} << 2 << "Unknown option 'tsv'";
    QTest::newRow("no such log") << QStringList{"DIR/absent.txt"} << 1 << "cannot open DIR/absent.txt";
    QTest::newRow("log is a folder") << QStringList{"DIR"} << 1 << "is a folder, not a log";
    QTest::newRow("plot into a missing folder")
        << QStringList{"--plot", "DIR/no/a.png", "LOG"} << 1 << "cannot write DIR/no/a.png";
    QTest::newRow("plot onto a folder") << QStringList{"--plot", "DIR/sub.svg", "LOG"} << 1 << "is a folder";
    QTest::newRow("plot onto the log")
        << QStringList{"--plot", "DIR/log.png", "DIR/log.png"} << 1 << "is the log itself";
}

void TestResultsReader::commandLine()
{
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QFETCH(QString, onStderr);

    const QByteArray log = block(QStringLiteral("Тестов Т.Т."), QStringLiteral("2004"), 0, 30, 88);
    const QString path = logPath(log);
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("sub.svg")));
    writeAll(dir.filePath(QStringLiteral("log.png")), log);
    for (QString &arg : args)
        arg.replace(QLatin1String("LOG"), path).replace(QLatin1String("DIR"), dir.path());
    onStderr.replace(QLatin1String("DIR"), dir.path());

    const Run run = runTool(args);
    QCOMPARE(run.code, code);
    QVERIFY2(run.err.contains(onStderr.toUtf8()), run.err.constData());
    QVERIFY(run.out.isEmpty());
    if (code == 2)
        QVERIFY(run.err.contains("Try 'tester-results --help'."));
    QCOMPARE(readAll(path), log);
    QCOMPARE(readAll(dir.filePath(QStringLiteral("log.png"))), log);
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
    QTest::newRow("text before the first block")
        << cp1251("Журнал группы 2004\r\n\r\nвесна\r\n") + tests + ivanov << both
        << QStringList{"1: warning: text before the first block (lines 1, 3) is skipped"};
    QTest::newRow("text between blocks")
        << tests + "-----\r\n" + ivanov << both
        << QStringList{"7: warning: text outside any block (line 7) is skipped"};
    QTest::newRow("block cut short at the end")
        << tests + ivanov.left(ivanov.indexOf("\r\n\xf7") + 2)  // up to the score line
        << QStringList{both[0]}
        << QStringList{
               "7: warning: the block of lines 7-9 is cut short at the end of the log (3 of 6 lines)"};
    QTest::newRow("last block without its asterisks")
        << tests + ivanov.chopped(8) << both
        << QStringList{"7: warning: the block of lines 7-11 ends with the log, without its closing "
                       "\"******\" line; it is kept"};
    QTest::newRow("block cut short before the next")
        << tests.left(tests.indexOf("\r\n") + 2) + ivanov << onlyIvanov
        << QStringList{"1: warning: the block of line 1 is cut short (1 of 6 lines) before the next block"};
    QTest::newRow("block glued to a note without a line break")
        << cp1251("Проверено 12.05") + tests + ivanov << both
        << QStringList{"1: warning: a block starts inside this line, after \"Проверено 12.05\": the log did "
                       "not end in a line break"};
    QTest::newRow("block glued to a block cut short")
        << tests + cp1251("Студент Обрыв\r\nгруппа 20") + ivanov << both
        << QStringList{"7: warning: the block of lines 7-8 is cut short (1 of 6 lines) before the next block",
                       "8: warning: a block starts inside this line, after \"группа 20\""};
    QTest::newRow("glued name beyond thirty characters")
        << cp1251("Студент Обрывов Обрыв Обрывович") + ivanov << onlyIvanov
        << QStringList{
               "1: warning: a block starts inside this line, after \"Студент Обрывов Обрыв Обрывович\""};
    QTest::newRow("the word in a short name is no block start")
        << block(QStringLiteral("Студент Петров"), QStringLiteral("1"), 0, 1, 3)
        << QStringList{"1,Студент Петров,1,0,1,3"} << QStringList{};
    QTest::newRow("empty name and group")
        << tests + block(QString(), QString(), 0, 0, 0) << QStringList{both[0], "2,,,0,0,0"}
        << QStringList{"7: note: empty name; the block is kept", "8: note: empty group; the block is kept"};
    QTest::newRow("LF line ends")
        << QByteArray(tests + ivanov).replace("\r\n", "\n") << both
        << QStringList{"1: warning: lines end in LF alone, not CR LF (lines 1-12); read anyway"};
    QTest::newRow("LF line ends in one block")
        << tests + QByteArray(ivanov).replace("\r\n", "\n") << both
        << QStringList{"7: warning: lines end in LF alone, not CR LF (lines 7-12); read anyway"};
    // Saved again by an editor as UTF-8, with or without a byte-order mark;
    // then the program appended to it.
    const QByteArray utf8 = fromWindows1251Bytes(tests + ivanov).toUtf8();
    QTest::newRow("UTF-8 file")
        << utf8 << both
        << QStringList{"1: warning: UTF-8 text, not Windows-1251 (lines 1-5, 7-11); read as UTF-8"};
    QTest::newRow("UTF-8 file with a byte-order mark")
        << "\xef\xbb\xbf" + utf8 << both
        << QStringList{"1: warning: UTF-8 text, not Windows-1251 (lines 1-5, 7-11); read as UTF-8"};
    QTest::newRow("UTF-8 file appended to by the program")
        << fromWindows1251Bytes(tests).toUtf8() + ivanov << both
        << QStringList{"1: warning: UTF-8 text, not Windows-1251 (lines 1-5); read as UTF-8"};
    QTest::newRow("UTF-8 block between Windows-1251 ones")
        << tests + fromWindows1251Bytes(ivanov).toUtf8() + tests << both + QStringList{"3,Тестов Т.Т.,2004,0,30,88"}
        << QStringList{"7: warning: UTF-8 text, not Windows-1251 (lines 7-11); read as UTF-8"};
    QTest::newRow("wrong fixed text")
        << QByteArray(tests).replace(cp1251("группа"), cp1251("Группа")) + ivanov << onlyIvanov
        << QStringList{"2: warning: expected \"группа \" and the group, found \"Группа 2004\"; the block of "
                       "lines 1-6 is skipped"};
    QTest::newRow("number in words")
        << QByteArray(tests).replace("= 30", cp1251("= тридцать")) + ivanov << onlyIvanov
        << QStringList{
               "4: warning: expected \"число правильных ответов = \" and a whole number from 0 to 34, "
               "found \"число правильных ответов = тридцать\"; the block of lines 1-6 is skipped"};
    QTest::newRow("number with a blank after it")
        << tests + QByteArray(ivanov).replace("- 1", "- 1 ") << QStringList{both[0]}
        << QStringList{"9: warning: expected \"Номер билета - \" and a whole number from 0 to 255"};
    QTest::newRow("percentage above 100")
        << QByteArray(tests).replace("= 88", "= 188") + ivanov << onlyIvanov
        << QStringList{
               "5: warning: expected \"процент правильных ответов = \" and a whole number from 0 to 100"};
    QTest::newRow("line missing inside a block")
        << QByteArray(tests).remove(tests.indexOf(cp1251("группа")), 13) + ivanov << onlyIvanov
        << QStringList{
               "2: warning: expected \"группа \" and the group, found \"Номер билета - 0\"; the block "
               "of lines 1-5 is skipped"};
    QTest::newRow("wrong closing line")
        << QByteArray(tests).replace("******", "*****") + ivanov << both
        << QStringList{"6: warning: expected \"******\" closing the block of lines 1-5, found \"*****\"; the "
                       "block is kept"};
}

void TestResultsReader::toleratesWhatRealLogsHold()
{
    QFETCH(QByteArray, log);
    QFETCH(QStringList, records);
    QFETCH(QStringList, reported);

    const QString path = logPath(log);
    const Run run = runTool({QStringLiteral("--csv"), path});
    QCOMPARE(run.code, 0);
    QCOMPARE(csvRecords(run.out), records);
    const QStringList got = reports(run.err, path);
    QCOMPARE(got.size(), reported.size());
    for (qsizetype i = 0; i < got.size(); ++i)
        QVERIFY2(got[i].startsWith(reported[i]), qPrintable(got[i]));
}

void TestResultsReader::tableAlignsCyrillicColumns()
{
    const QString path = logPath(block(QStringLiteral("Тестов Т.Т."), QStringLiteral("2004"), 0, 30, 88)
                                 + block(QStringLiteral("Ли"), QStringLiteral("ТИ-1"), 1, 34, 100)
                                 + block(QString(), QString(), 12, 3, 9));
    const Run run = runTool({path});
    QCOMPARE(run.code, 0);
    QCOMPARE(QString::fromUtf8(run.out), QStringLiteral("№  Студент      Группа  Билет  Верно  Процент\n"
                                                        "1  Тестов Т.Т.  2004        0     30       88\n"
                                                        "2  Ли           ТИ-1        1     34      100\n"
                                                        "3                          12      3        9\n"));

    const Run empty = runTool({logPath(QByteArray())});
    QCOMPARE(empty.code, 0);
    QCOMPARE(QString::fromUtf8(empty.out), QStringLiteral("№  Студент  Группа  Билет  Верно  Процент\n"));
    QVERIFY(empty.err.isEmpty());
}

void TestResultsReader::csvQuotesAsRfc4180Says()
{
    const QString path = logPath(block(QStringLiteral("Иванов, И.И."), QStringLiteral("2004"), 0, 30, 88)
                                 + block(QStringLiteral("О\"Нил \"Шон\""), QStringLiteral("20,1"), 0, 17, 50)
                                 + block(QStringLiteral("Ёлкин-Щукин Ъ.Ю."), QStringLiteral("Ёж"), 0, 34, 100)
                                 + block(QStringLiteral("Smith, \"J\" №5 €"), QStringLiteral("\""), 3, 1, 3)
                                 + block(QStringLiteral(" пробелы "), QString(), 0, 0, 0));
    const Run run = runTool({QStringLiteral("--csv"), path});
    QCOMPARE(run.code, 0);
    const QByteArray expected = QStringLiteral("№,Студент,Группа,Билет,Правильных ответов,Процент\r\n"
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

    QTest::newRow("odd count: the middle one")
        << logOf({24, 50, 97, 3, 88})
        << QStringLiteral("Группа      Тестов  Среднее  Медиана  Низший  Высший\n"
                          "2004             5     52.4     50.0       3      97\n"
                          "Все группы       5     52.4     50.0       3      97\n");
    QTest::newRow("even count: halfway between the middle two")
        << logOf({97, 6, 29, 24})
        << QStringLiteral("Группа      Тестов  Среднее  Медиана  Низший  Высший\n"
                          "2004             4     39.0     26.5       6      97\n"
                          "Все группы       4     39.0     26.5       6      97\n");
    QTest::newRow("per group, the empty group too")
        << logOf({100, 50, 0, 76, 26, 91, 33}, {QStringLiteral("2005"), QStringLiteral("2004"), QString()})
        << QStringLiteral("Группа        Тестов  Среднее  Медиана  Низший  Высший\n"
                          "(без группы)       2     45.5     45.5       0      91\n"
                          "2004               2     38.0     38.0      26      50\n"
                          "2005               3     69.7     76.0      33     100\n"
                          "Все группы         7     53.7     50.0       0     100\n");
    QTest::newRow("empty log") << QByteArray()
                               << QStringLiteral("Группа      Тестов  Среднее  Медиана  Низший  Высший\n"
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
    const QDateTime modified = QFileInfo(path).lastModified();

    const QList<QStringList> commands{
        {path},
        {QStringLiteral("--csv"), path},
        {QStringLiteral("--summary"), path},
        {QStringLiteral("--plot"), dir.filePath(QStringLiteral("p.png")), path},
        {QStringLiteral("--plot"), dir.filePath(QStringLiteral("p.svg")), path}};
    for (const QStringList &args : commands) {
        const Run run = runTool(args);
        QCOMPARE(run.code, 0);
        QVERIFY(!run.err.isEmpty());
    }
    QCOMPARE(readAll(path), log);
    QCOMPARE(QFileInfo(path).lastModified(), modified);
}

namespace {

void addHistogramRows()
{
    QTest::addColumn<QList<int>>("percentages");
    QTest::addColumn<QList<int>>("binCounts");

    // Bin b holds b + 1 tests; the last bin's are all 100 but one.
    QList<int> everyBin;
    for (int bin = 0; bin < 10; ++bin) {
        for (int i = 0; i <= bin; ++i)
            everyBin << (bin == 9 ? (i == 0 ? 91 : 100) : bin * 10 + i);
    }
    QTest::newRow("every bin") << everyBin << QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    QTest::newRow("edges of the bins")
        << QList<int>{0, 9, 10, 89, 90, 100, 100} << QList<int>{2, 1, 0, 0, 0, 0, 0, 0, 1, 3};
    QTest::newRow("one bar") << QList<int>{53} << QList<int>{0, 0, 0, 0, 0, 1, 0, 0, 0, 0};
    QTest::newRow("tall and short") << QList<int>(37, 76) + QList<int>{3}
                                    << QList<int>{1, 0, 0, 0, 0, 0, 0, 37, 0, 0};
    QTest::newRow("empty log") << QList<int>{} << QList<int>(10, 0);
}

} // namespace

void TestResultsReader::histogramInPng_data()
{
    addHistogramRows();
}

void TestResultsReader::histogramInPng()
{
    QFETCH(QList<int>, percentages);
    QFETCH(QList<int>, binCounts);

    const QString png = dir.filePath(QStringLiteral("results.png"));
    QFile::remove(png);
    const Run run = runTool({QStringLiteral("--plot"), png, logPath(logOf(percentages))});
    QCOMPARE(run.code, 0);
    QCOMPARE(run.err, QByteArray());
    QCOMPARE(
        QString::fromUtf8(run.out),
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
    QFETCH(QList<int>, percentages);
    QFETCH(QList<int>, binCounts);

    const QString svg = dir.filePath(QStringLiteral("results.svg"));
    QFile::remove(svg);
    const Run run = runTool({QStringLiteral("--plot"), svg, logPath(logOf(percentages))});
    QCOMPARE(run.code, 0);
    QCOMPARE(run.err, QByteArray());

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
            sized = a.value(QLatin1String("width")) == QLatin1String("800")
                    && a.value(QLatin1String("height")) == QLatin1String("500");
        } else if (xml.name() == QLatin1String("rect")
                   && a.value(QLatin1String("class")) == QLatin1String("bar")) {
            centres << a.value(QLatin1String("x")).toDouble()
                           + a.value(QLatin1String("width")).toDouble() / 2;
            heights << a.value(QLatin1String("height")).toInt();
        } else if (xml.name() == QLatin1String("text")) {
            texts << xml.readElementText();
        }
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QVERIFY(sized);
    compareBars(centres, heights, expectedBars(binCounts));
    QVERIFY(texts.contains(QStringLiteral("Число тестов")));
    QVERIFY(texts.contains(QStringLiteral("100")));
    const QString caption = percentages.isEmpty()
                                ? QStringLiteral("Результатов нет · тестов: 0")
                                : QStringLiteral("Группа 2004 · тестов: %1").arg(percentages.size());
    QVERIFY2(texts.contains(caption), qPrintable(texts.join(QLatin1Char('|'))));
}

QTEST_GUILESS_MAIN(TestResultsReader)
#include "tst_resultsreader.moc"
