// banktool, run as a process: building banks, printing them back, refusing
// sources the program would show wrongly, and the program's loader reading
// what the tool wrote.

#include "Cp1251.h"
#include "IoError.h"
#include "QuestionFile.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <memory>

namespace {

const QString Tool = QStringLiteral(BANKTOOL_PATH);
const QString DataDir = QStringLiteral(TESTER_DATA_DIR);

struct Run
{
    int code = -1;  // -1: crashed, hung or reported by a sanitizer
    QByteArray out;
    QByteArray err;
};

Run runTool(const QStringList &args)
{
    QProcess process;
    process.start(Tool, args);
    Run run;
    const bool finished = process.waitForFinished(60000);
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    if (finished && process.exitStatus() == QProcess::NormalExit
        && !run.err.contains("Sanitizer") && !run.err.contains("runtime error:"))
        run.code = process.exitCode();
    return run;
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QStringList filesIn(const QTemporaryDir &dir)
{
    return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// Every character beyond ASCII that Windows-1251 has a byte for, but for the
// no-break and soft hyphen, plus a few plain Russian letters.
const char AllSorts[] =
    "Ёё Ђђ Ѓѓ Єє Ѕѕ Іі Її Јј Љљ Њњ Ћћ Ќќ Ўў Џџ Ґґ € ‚ „ … † ‡ ‰ ‹ › ‘ ’ “ ” • – — ™ № "
    "¤ ¦ § © ® ° ± µ ¶ · ¬ « » АЯаяЖж";

// A well-formed source of 34 questions; line 7, the right answer of question 2,
// holds AllSorts.
QStringList sampleLines()
{
    QStringList lines;
    for (int q = 1; q <= QuestionCount; ++q) {
        lines << QStringLiteral("Вопрос %1: какой ответ верный?").arg(q)
              << QStringLiteral("Верный ответ %1").arg(q)
              << QStringLiteral("Неверный ответ %1.1").arg(q)
              << QStringLiteral("Неверный ответ %1.2").arg(q)
              << QStringLiteral("Неверный ответ %1.3").arg(q);
    }
    lines[6] = QString::fromUtf8(AllSorts);
    return lines;
}

QByteArray sourceText(const QStringList &lines, const char *lineEnd = "\n", bool finalLineEnd = true)
{
    QByteArray text = lines.join(QLatin1String(lineEnd)).toUtf8();
    if (finalLineEnd && !lines.isEmpty())
        text += lineEnd;
    return text;
}

// The sample source with line `line` (1-based) replaced by raw bytes.
QByteArray sampleWithLine(int line, const QByteArray &bytes)
{
    QList<QByteArray> lines = sourceText(sampleLines()).split('\n');
    lines[line - 1] = bytes;
    return lines.join('\n');
}

QByteArray sampleWithLine(int line, const QString &text)
{
    return sampleWithLine(line, text.toUtf8());
}

// 170 lines of Cyrillic letters that take exactly `windowBytes` bytes of the
// text window with their CR LF.
QStringList linesTaking(int windowBytes)
{
    const int letters = windowBytes - 2 * DealtLineCount;
    const int each = letters / DealtLineCount;
    QStringList lines;
    for (int i = 1; i < DealtLineCount; ++i)
        lines << QString(each, QChar(u'я'));
    lines << QString(letters - each * (DealtLineCount - 1), QChar(u'я'));
    return lines;
}

} // namespace

class TestBankTool : public QObject
{
    Q_OBJECT

private slots:
    void commandLine_data();
    void commandLine();
    void shippedSourceBuildsShippedBank();
    void buildThenPrintGivesBackTheSource_data();
    void buildThenPrintGivesBackTheSource();
    void bankIsAnEightBitBitmapHoldingTheText();
    void rejectsBadSource_data();
    void rejectsBadSource();
    void overwritesOnlyWithForceAndOnlyOnSuccess();
    void printRejectsWhatIsNoBank_data();
    void printRejectsWhatIsNoBank();
    void programLoadsTheBank();
};

void TestBankTool::commandLine_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("onStdout");
    QTest::addColumn<QString>("expected");

    const QString usage = QStringLiteral("Usage: banktool build SOURCE.txt BANK.bmp [--force]");
    QTest::newRow("--help") << QStringList{"--help"} << 0 << true << usage;
    QTest::newRow("-h") << QStringList{"-h"} << 0 << true << usage;
    QTest::newRow("no command") << QStringList{} << 2 << false << "no command given";
    QTest::newRow("unknown command") << QStringList{"make", "a", "b"} << 2 << false
                                     << "unknown command 'make'";
    QTest::newRow("build without a bank") << QStringList{"build", "a.txt"} << 2 << false
                                          << "build needs a source file and a bank file";
    QTest::newRow("print with two files") << QStringList{"print", "a.bmp", "b.bmp"} << 2 << false
                                          << "print needs one bank file";
    QTest::newRow("print with --force") << QStringList{"print", "a.bmp", "--force"} << 2 << false
                                        << "--force goes with build only";
    QTest::newRow("unknown option") << QStringList{"build", "a", "b", "--frob"} << 2 << false
                                    << "frob";
}

void TestBankTool::commandLine()
{
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QFETCH(bool, onStdout);
    QFETCH(QString, expected);

    const Run run = runTool(args);
    QCOMPARE(run.code, code);
    QVERIFY2(QString::fromUtf8(onStdout ? run.out : run.err).contains(expected),
             run.out + run.err);
}

void TestBankTool::shippedSourceBuildsShippedBank()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString bank = dir.filePath("rainbow.bmp");

    const Run run = runTool({"build", DataDir + "/questions.txt", bank});
    QVERIFY2(run.code == 0, run.err);
    const QByteArray shipped = readAll(DataDir + "/rainbow.bmp");
    QCOMPARE(shipped.size(), 9678);
    QVERIFY2(readAll(bank) == shipped,
             "data/rainbow.bmp is not what data/questions.txt builds: rebuild it with banktool");
}

void TestBankTool::buildThenPrintGivesBackTheSource_data()
{
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QByteArray>("printed");

    const QByteArray shipped = readAll(DataDir + "/questions.txt");
    const QStringList sample = sampleLines();
    const QByteArray plain = sourceText(sample);
    QTest::newRow("shipped source") << shipped << shipped;
    QTest::newRow("every Windows-1251 sign") << plain << plain;
    QTest::newRow("CR LF line ends") << sourceText(sample, "\r\n") << plain;
    QTest::newRow("no final line end") << sourceText(sample, "\n", false) << plain;
    QTest::newRow("CR LF, no final line end") << sourceText(sample, "\r\n", false) << plain;
    QTest::newRow("byte order mark") << "\xEF\xBB\xBF" + plain << plain;
    const QByteArray blanks = sampleWithLine(9, QString::fromUtf8("  пробелы\u00A0по краям  "));
    QTest::newRow("blanks kept at both ends") << blanks << blanks;
    const QByteArray full = sourceText(linesTaking(TextWindowSize));
    QTest::newRow("text fills the window exactly") << full << full;
}

void TestBankTool::buildThenPrintGivesBackTheSource()
{
    QFETCH(QByteArray, source);
    QFETCH(QByteArray, printed);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(writeAll(dir.filePath("source.txt"), source));
    const Run built = runTool({"build", dir.filePath("source.txt"), dir.filePath("bank.bmp")});
    QVERIFY2(built.code == 0, built.err);
    QVERIFY2(built.err.isEmpty(), built.err);

    const Run print = runTool({"print", dir.filePath("bank.bmp")});
    QVERIFY2(print.code == 0, print.err);
    QVERIFY2(print.err.isEmpty(), print.err);
    QCOMPARE(print.out, printed);
}

void TestBankTool::bankIsAnEightBitBitmapHoldingTheText()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QStringList lines = sampleLines();
    QVERIFY(writeAll(dir.filePath("source.txt"), sourceText(lines)));
    const QString bankPath = dir.filePath("bank.bmp");
    const Run run = runTool({"build", dir.filePath("source.txt"), bankPath});
    QVERIFY2(run.code == 0, run.err);
    const QByteArray bank = readAll(bankPath);
    QCOMPARE(bank.size(), 9678);

    // The header fields that an image reader does not hand back.
    const char *const b = bank.constData();
    QCOMPARE(bank.left(2), QByteArray("BM"));
    QCOMPARE(qFromLittleEndian<quint32>(b + 2), 9678u);      // file size
    QCOMPARE(qFromLittleEndian<quint32>(b + 10), 1078u);     // pixel data offset
    QCOMPARE(qFromLittleEndian<quint32>(b + 14), 40u);       // BITMAPINFOHEADER
    QCOMPARE(qFromLittleEndian<quint32>(b + 30), 0u);        // BI_RGB
    QCOMPARE(qFromLittleEndian<quint32>(b + 34), 8600u);     // image size
    QCOMPARE(qFromLittleEndian<quint32>(b + 46), 256u);      // colours used
    for (int i = 0; i < 256; ++i)
        QCOMPARE(bank[54 + 4 * i + 3], '\0');                // reserved byte of each colour

    QImage image;
    QVERIFY(image.load(bankPath, "BMP"));
    QCOMPARE(image.size(), QSize(100, 86));
    QCOMPARE(image.format(), QImage::Format_Indexed8);
    QCOMPARE(image.dotsPerMeterX(), 2835);
    QCOMPARE(image.dotsPerMeterY(), 2835);

    // A rainbow: red first, violet last, no jump between neighbouring colours.
    const QList<QRgb> colours = image.colorTable();
    QCOMPARE(colours.size(), 256);
    QCOMPARE(qRed(colours.first()), 255);
    QCOMPARE(qGreen(colours.first()), 0);
    QCOMPARE(qBlue(colours.first()), 0);
    QVERIFY(qRed(colours.last()) > 64 && qGreen(colours.last()) == 0 && qBlue(colours.last()) == 255);
    for (int i = 1; i < 256; ++i) {
        const int step = qMax(qAbs(qRed(colours[i]) - qRed(colours[i - 1])),
                              qMax(qAbs(qGreen(colours[i]) - qGreen(colours[i - 1])),
                                   qAbs(qBlue(colours[i]) - qBlue(colours[i - 1]))));
        QVERIFY2(step <= 8, qPrintable(QStringLiteral("colour %1 jumps by %2").arg(i).arg(step)));
    }

    // The window: the entries with CR LF, then padding with no line end in it.
    QByteArray text;
    for (const QString &line : lines)
        text += toWindows1251(line) + "\r\n";
    const QByteArray window = bank.mid(TextWindowOffset);
    QVERIFY(window.startsWith(text));
    const QByteArray padding = window.mid(text.size());
    QVERIFY(!padding.isEmpty());
    QVERIFY(!padding.contains('\r'));
    QVERIFY(!padding.contains('\n'));
}

void TestBankTool::rejectsBadSource_data()
{
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<QStringList>("expected");

    auto row = [](const char *name, const QByteArray &source, const QStringList &expected) {
        QTest::newRow(name) << source << expected;
    };
    const QStringList sample = sampleLines();

    row("character with no Windows-1251 byte", sampleWithLine(7, QString::fromUtf8("Да ≈ нет")),
        {"line 7 (question 2, right answer), column 4", "U+2248", "no Windows-1251 byte"});
    row("character beyond the 16-bit range", sampleWithLine(20, QString::fromUtf8("Ура 😀")),
        {"line 20 (question 4, other answer 3), column 5", "U+1F600", "no Windows-1251 byte"});
    row("byte order mark inside the text", sampleWithLine(5, QByteArray("\xEF\xBB\xBF") + "Ответ"),
        {"line 5 (", "column 1", "U+FEFF"});
    row("carriage return inside an entry", sampleWithLine(12, QByteArray("Два\rстроки")),
        {"line 12 (", "column 4", "U+000D", "line break"});
    row("CR only line ends", sourceText(sample, "\r"),
        {"line 1 (", "U+000D", "line break", "found 1 line"});
    row("line separator", sampleWithLine(3, QString::fromUtf8("а\u2028б")),
        {"line 3 (", "column 2", "U+2028", "line break"});
    row("paragraph separator", sampleWithLine(4, QString::fromUtf8("а\u2029б")),
        {"line 4 (", "column 2", "U+2029", "line break"});
    row("next line", sampleWithLine(8, QString::fromUtf8("а\u0085б")),
        {"line 8 (", "column 2", "U+0085", "line break"});
    row("vertical tab", sampleWithLine(9, QByteArray("a\vb")), {"line 9 (", "U+000B", "line break"});
    row("form feed", sampleWithLine(10, QByteArray("a\fb")), {"line 10 (", "U+000C", "line break"});
    row("tab", sampleWithLine(11, QByteArray("a\tb")), {"line 11 (", "column 2", "U+0009", "control"});
    row("zero byte", sampleWithLine(13, QByteArray("a\0b", 3)), {"line 13 (", "U+0000", "control"});

    row("empty entry", sampleWithLine(33, QByteArray()), {"line 33 (question 7, other answer 1)", "empty entry"});
    row("entry of blanks", sampleWithLine(34, QByteArray("   ")), {"line 34 (", "only blanks"});
    row("entry of a no-break space", sampleWithLine(35, QString(QChar(0xA0))),
        {"line 35 (", "only blanks"});

    row("empty file", QByteArray(), {"no lines"});
    row("169 lines", sourceText(sample.mid(0, 169)),
        {"found 169 lines (33 whole questions and 4 lines over)", "ends after line 169"});
    row("171 lines", sourceText(sample + QStringList{"лишняя"}),
        {"found 171 lines (34 whole questions and 1 line over)", "line 171 is the first too many"});
    row("blank line at the end", sourceText(sample) + "\n", {"found 171 lines", "line 171: empty entry"});
    row("a question missing", sourceText(sample.mid(5)), {"found 165 lines (33 whole questions)"});

    row("text one byte over the window", sourceText(linesTaking(TextWindowSize + 1)),
        {"8601 bytes", "1 byte more than the 8600-byte text window", "line 170 ("});
    row("text far over the window", sourceText(linesTaking(9000)),
        {"9000 bytes", "400 bytes more"});

    row("invalid UTF-8", sampleWithLine(15, QByteArray("ab\xC3(")),
        {"line 15 (", "column 3", "invalid UTF-8 (byte 0xC3)"});
    row("overlong UTF-8", sampleWithLine(16, QByteArray("a\xC0\xAF")),
        {"line 16 (", "column 2", "invalid UTF-8"});
    row("UTF-8 of a surrogate", sampleWithLine(17, QByteArray("\xED\xA0\x80")),
        {"line 17 (", "column 1", "invalid UTF-8"});
    row("UTF-8 cut off at the end", sourceText(sample, "\n", false) + "\xD0",
        {"line 170 (", "invalid UTF-8 (byte 0xD0)"});
    row("Windows-1251 instead of UTF-8", toWindows1251(QString::fromUtf8(sourceText(sample))),
        {"line 1 (", "invalid UTF-8", "save the file as UTF-8"});
}

void TestBankTool::rejectsBadSource()
{
    QFETCH(QByteArray, source);
    QFETCH(QStringList, expected);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(writeAll(dir.filePath("source.txt"), source));
    const Run run = runTool({"build", dir.filePath("source.txt"), dir.filePath("bank.bmp")});

    QCOMPARE(run.code, 1);
    const QString err = QString::fromUtf8(run.err);
    for (const QString &part : expected)
        QVERIFY2(err.contains(part), qPrintable(QStringLiteral("'%1' not in:\n%2").arg(part, err)));
    QVERIFY(err.contains(QStringLiteral("bank.bmp not written")));
    QVERIFY(run.out.isEmpty());
    QCOMPARE(filesIn(dir), QStringList{"source.txt"});  // no bank, no temporary file
}

void TestBankTool::overwritesOnlyWithForceAndOnlyOnSuccess()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString source = dir.filePath("source.txt");
    const QString bad = dir.filePath("bad.txt");
    const QString bank = dir.filePath("rainbow.bmp");
    const QString fresh = dir.filePath("fresh.bmp");
    QVERIFY(writeAll(source, sourceText(sampleLines())));
    QVERIFY(writeAll(bad, sampleWithLine(1, QByteArray())));
    QVERIFY(writeAll(bank, "an older bank"));
    QVERIFY(runTool({"build", source, fresh}).code == 0);

    Run run = runTool({"build", source, bank});
    QCOMPARE(run.code, 1);
    QVERIFY2(run.err.contains("already exists") && run.err.contains("--force"), run.err);
    QCOMPARE(readAll(bank), QByteArray("an older bank"));

    run = runTool({"build", "--force", source, bank});
    QVERIFY2(run.code == 0, run.err);
    QCOMPARE(readAll(bank), readAll(fresh));

    // A refused source leaves the bank that was there.
    run = runTool({"build", bad, bank, "--force"});
    QCOMPARE(run.code, 1);
    QCOMPARE(readAll(bank), readAll(fresh));

    // Nor may a bank replace its own source.
    const QByteArray sourceBytes = readAll(source);
    run = runTool({"build", source, dir.path() + "/./source.txt", "--force"});
    QCOMPARE(run.code, 1);
    QVERIFY2(run.err.contains("is the source itself"), run.err);
    QCOMPARE(readAll(source), sourceBytes);

    QCOMPARE(filesIn(dir), (QStringList{"bad.txt", "fresh.bmp", "rainbow.bmp", "source.txt"}));
}

void TestBankTool::printRejectsWhatIsNoBank_data()
{
    QTest::addColumn<bool>("exists");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("expected");

    const QByteArray shipped = readAll(DataDir + "/rainbow.bmp");
    QByteArray lastLineOpen = shipped;
    lastLineOpen[lastLineOpen.lastIndexOf('\r')] = ' ';

    QTest::newRow("missing file") << false << QByteArray() << "cannot open";
    QTest::newRow("empty file") << true << QByteArray() << "is 0 bytes long, too short";
    QTest::newRow("one byte short") << true << shipped.left(9677) << "is 9677 bytes long, too short";
    QTest::newRow("the source text") << true << readAll(DataDir + "/questions.txt")
                                     << "not a question bank: its text window (bytes 1078 to 9677) "
                                        "holds 0 complete lines";
    QTest::newRow("170th line without CR") << true << lastLineOpen << "holds 169 complete lines";
}

void TestBankTool::printRejectsWhatIsNoBank()
{
    QFETCH(bool, exists);
    QFETCH(QByteArray, content);
    QFETCH(QString, expected);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("rainbow.bmp");
    if (exists)
        QVERIFY(writeAll(path, content));
    const Run run = runTool({"print", path});
    QCOMPARE(run.code, 1);
    QVERIFY2(QString::fromUtf8(run.err).contains(expected), run.err);
    QVERIFY(run.out.isEmpty());
}

void TestBankTool::programLoadsTheBank()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString bankPath = dir.filePath("rainbow.bmp");
    const QString sourcePath = DataDir + "/questions.txt";
    const Run run = runTool({"build", sourcePath, bankPath});
    QVERIFY2(run.code == 0, run.err);

    const auto bank = std::make_unique<TQuestionBank>();
    try {
        loadQuestionFile(QFile::encodeName(bankPath).constData(), *bank);
    } catch (const IoError &error) {
        QFAIL(qPrintable(error.message()));
    }

    const QStringList source = QString::fromUtf8(readAll(sourcePath)).split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(source.size(), DealtLineCount);
    const QuestionTable *const tables[LinesPerQuestion] = {
        &bank->QuestionTexts, &bank->CorrectAnswers, &bank->OtherAnswers1,
        &bank->OtherAnswers2, &bank->OtherAnswers3};
    for (const int question : {1, QuestionCount}) {
        for (int t = 0; t < LinesPerQuestion; ++t) {
            const QString line = source[(question - 1) * LinesPerQuestion + t];
            QCOMPARE(fromWindows1251((*tables[t])[question]), line);
        }
    }
    for (int t = 0; t < LinesPerQuestion; ++t) {
        QVERIFY((*tables[t])[35].isEmpty());
        QVERIFY((*tables[t])[36].isEmpty());
    }
    QVERIFY(bank->BankLines[DealtLineCount + 1].isEmpty());  // the padding ends no line
}

QTEST_GUILESS_MAIN(TestBankTool)
#include "tst_banktool.moc"
