// tester-bank, run as a process: building banks, printing them back, refusing
// sources the program would show wrongly, the program's loader reading what
// the tool wrote, and banks to and from the Aiken and GIFT formats.

#include "IoError.h"
#include "QuestionFile.h"
#include "ToolRun.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#include <memory>

namespace {

// The tool of this build, or the one BANKTOOL names: the Windows build runs
// these tests on tester-bank.exe under Wine.
const QString Tool = qEnvironmentVariable("BANKTOOL", QStringLiteral(BANKTOOL_PATH));
const QString DataDir = QStringLiteral(TESTER_DATA_DIR);
const QString TestDataDir = QStringLiteral(TESTER_TEST_DATA_DIR);

using Run = ToolRun;

Run runTool(const QStringList &args)
{
    return runProcess(Tool, args);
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
    QStringList lines = wellFormedSourceLines();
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
// text window with their CR LF, spread evenly so that every line fits its box.
QStringList linesTaking(int windowBytes)
{
    const int letters = windowBytes - 2 * DealtLineCount;
    const int each = letters / DealtLineCount;
    const int longer = letters % DealtLineCount;
    QStringList lines;
    for (int i = 0; i < DealtLineCount; ++i)
        lines << QString(each + (i < longer ? 1 : 0), QChar(u'я'));
    return lines;
}

// ---- files of other quiz systems ----

// Question q of a well-formed file: its text, the right answer, three others.
QStringList goodQuestion(int q)
{
    return {QStringLiteral("Вопрос %1: какой ответ верный?").arg(q), QStringLiteral("Верный ответ %1").arg(q),
            QStringLiteral("Неверный ответ %1.1").arg(q), QStringLiteral("Неверный ответ %1.2").arg(q),
            QStringLiteral("Неверный ответ %1.3").arg(q)};
}

// Question q in Aiken or GIFT, the right answer first, with a blank line after.
QByteArray quizQuestion(const QString &format, const QStringList &e)
{
    QString text;
    if (format == QLatin1String("aiken")) {
        text = e[0] + "\nA) " + e[1] + "\nB) " + e[2] + "\nC) " + e[3] + "\nD) " + e[4] + "\nANSWER: A\n\n";
    } else {
        text = e[0] + " {\n\t=" + e[1] + "\n\t~" + e[2] + "\n\t~" + e[3] + "\n\t~" + e[4] + "\n}\n\n";
    }
    return text.toUtf8();
}

// A file of `count` well-formed questions numbered from `firstNumber`.
QByteArray quizFile(const QString &format, int count, int firstNumber = 1)
{
    QByteArray text;
    for (int q = firstNumber; q < firstNumber + count; ++q)
        text += quizQuestion(format, goodQuestion(q));
    return text;
}

// `head` (one or more questions, with the blank line after them) followed by
// well-formed questions up to 34 in all.
QByteArray quizFileStartingWith(const QString &format, const QByteArray &head, int headQuestions = 1)
{
    return head + quizFile(format, QuestionCount - headQuestions, headQuestions + 1);
}

// Moodle XML: a category entry for each of `categories`, then `count`
// well-formed questions numbered from `firstNumber` under it.
QByteArray moodleXml(const QList<QPair<QString, int>> &categories, int firstNumber = 1)
{
    QString text = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<quiz>\n");
    int q = firstNumber;
    for (const auto &[category, count] : categories) {
        text += QStringLiteral(
                    "<question type=\"category\"><category><text>$course$/top/%1</text></category>"
                    "</question>\n")
                    .arg(category);
        for (const int end = q + count; q < end; ++q) {
            const QStringList e = goodQuestion(q);
            text += QStringLiteral(
                        "<question type=\"multichoice\"><questiontext format=\"html\"><text>"
                        "<![CDATA[<p>%1</p>]]></text></questiontext>\n")
                        .arg(e[0]);
            for (int k = 1; k < LinesPerQuestion; ++k)
                text += QStringLiteral("  <answer fraction=\"%1\"><text>%2</text></answer>\n")
                            .arg(k == 1 ? "100" : "0", e[k]);
            text += QStringLiteral("</question>\n");
        }
    }
    return (text + QStringLiteral("</quiz>\n")).toUtf8();
}

// The bank's 170 lines as `print` gives them, for the given questions.
QByteArray printedLines(const QList<int> &questions)
{
    QByteArray text;
    for (const int q : questions)
        text += goodQuestion(q).join(u'\n').toUtf8() + '\n';
    return text;
}

QList<int> numbers(int from, int to)
{
    QList<int> list;
    for (int i = from; i <= to; ++i)
        list << i;
    return list;
}

}  // namespace

class TestBankTool : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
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

    void helpIsRussianThenEnglish();
    void importRefuses_data();
    void importRefuses();
    void importAccepts_data();
    void importAccepts();
    void formatIsGuessedFromTheContent_data();
    void formatIsGuessedFromTheContent();
    void exportOfTheShippedBankMatchesTheFixture_data();
    void exportOfTheShippedBankMatchesTheFixture();
    void exportThenImportGivesTheSameBank_data();
    void exportThenImportGivesTheSameBank();
    void exportWarnsWhatWillNotComeBack_data();
    void exportWarnsWhatWillNotComeBack();
    void exportRefusesWhatIsNoBank();
    void questionCount_data();
    void questionCount();
    void pickFirst();
    void unsuitableQuestionsAreSkipped_data();
    void unsuitableQuestionsAreSkipped();
    void symbolsWrittenPlainly_data();
    void symbolsWrittenPlainly();
    void aikenLetterings_data();
    void aikenLetterings();
    void encodings_data();
    void encodings();
    void dryRunShowsTheChoiceAndWritesNothing();
    void moodleXmlCategory_data();
    void moodleXmlCategory();
    void messagesInRussianUnderARussianLocale();
    void pickAtRandomIsReproducible();
    void importOverwritesOnlyWithForceAndOnlyOnSuccess();
};

void TestBankTool::initTestCase()
{
    // The tool speaks the user's language; these tests read its English.
    qunsetenv("LC_ALL");
    qunsetenv("LC_MESSAGES");
    qputenv("LANG", "C.UTF-8");
}

void TestBankTool::commandLine_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("onStdout");
    QTest::addColumn<QString>("expected");

    const QString usage = QStringLiteral("Usage: tester-bank build SOURCE.txt BANK.bmp [--force]");
    QTest::newRow("--help") << QStringList{"--help"} << 0 << true << usage;
    QTest::newRow("-h") << QStringList{"-h"} << 0 << true << usage;
    QTest::newRow("no command") << QStringList{} << 2 << false << "no command given";
    QTest::newRow("unknown command") << QStringList{"make", "a", "b"} << 2 << false << "unknown command 'make'";
    QTest::newRow("build without a bank")
        << QStringList{"build", "a.txt"} << 2 << false << "build needs a source file and a bank file";
    QTest::newRow("print with two files")
        << QStringList{"print", "a.bmp", "b.bmp"} << 2 << false << "print needs one bank file";
    QTest::newRow("print with --force") << QStringList{"print", "a.bmp", "--force"} << 2 << false
                                        << "--force goes with build and import only";
    QTest::newRow("export with --force") << QStringList{"export", "a.bmp", "--format", "gift", "--force"} << 2 << false
                                         << "--force goes with build and import only";
    QTest::newRow("build with --format") << QStringList{"build", "a", "b", "--format", "gift"} << 2 << false
                                         << "--format goes with import and export only";
    QTest::newRow("export with --first")
        << QStringList{"export", "a.bmp", "--format", "gift", "--first", "34"} << 2 << false
        << "--first, --random, --seed, --strict, --encoding, --dry-run, --category, --sheet and --substitute go with "
           "import only";
    QTest::newRow("build with --dry-run")
        << QStringList{"build", "a", "b", "--dry-run"} << 2 << false << "go with import only";
    QTest::newRow("unknown encoding") << QStringList{"import", "a", "b", "--encoding", "koi8-r"} << 2 << false
                                      << "unknown encoding 'koi8-r'; give utf-8, windows-1251 or utf-16";
    QTest::newRow("dry run with --force") << QStringList{"import", "a", "--dry-run", "--force"} << 2 << false
                                          << "--force and --dry-run do not go together";
    QTest::newRow("import without a bank")
        << QStringList{"import", "a.txt"} << 2 << false << "import needs a file of questions and a bank file";
    QTest::newRow("unknown format") << QStringList{
        "import", "a", "b", "--format",
        "qti"} << 2 << false << "unknown format 'qti'; give aiken, gift, moodle-xml, docx, odt, text, xlsx, ods or csv";
    QTest::newRow("format in capitals") << QStringList{"import", "a", "b", "--format", "GIFT"} << 2 << false
                                        << "unknown format 'GIFT'";
    QTest::newRow("--first other than 34")
        << QStringList{"import", "a", "b", "--first", "30"} << 2 << false << "exactly 34 questions: give --first 34";
    QTest::newRow("--random other than 34")
        << QStringList{"import", "a", "b", "--random", "35", "--seed", "1"} << 2 << false << "give --random 34";
    QTest::newRow("--random without --seed")
        << QStringList{"import", "a", "b", "--random", "34"} << 2 << false << "--random needs --seed NUMBER";
    QTest::newRow("--seed without --random")
        << QStringList{"import", "a", "b", "--seed", "1"} << 2 << false << "--seed goes with --random";
    QTest::newRow("--first and --random")
        << QStringList{"import", "a", "b", "--first", "34", "--random", "34", "--seed", "1"} << 2 << false
        << "give --first or --random, not both";
    QTest::newRow("negative seed") << QStringList{"import", "a", "b", "--random", "34", "--seed=-1"} << 2 << false
                                   << "--seed takes a whole number from 0 to 4294967295, not '-1'";
    QTest::newRow("seed beyond 32 bits") << QStringList{"import", "a", "b", "--random", "34", "--seed", "4294967296"}
                                         << 2 << false << "not '4294967296'";
    QTest::newRow("export without --format") << QStringList{"export", "a.bmp"} << 2 << false
                                             << "export needs --format aiken, --format gift or --format moodle-xml";
    QTest::newRow("export with two files")
        << QStringList{"export", "a.bmp", "b.bmp", "--format", "aiken"} << 2 << false << "export needs one bank file";
    QTest::newRow("unknown option") << QStringList{"build", "a", "b", "--frob"} << 2 << false << "frob";
}

void TestBankTool::commandLine()
{
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QFETCH(bool, onStdout);
    QFETCH(QString, expected);

    const Run run = runTool(args);
    QCOMPARE(run.code, code);
    QVERIFY2(QString::fromUtf8(onStdout ? run.out : run.err).contains(expected), run.out + run.err);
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
             "data/rainbow.bmp is not what data/questions.txt builds: rebuild it with tester-bank");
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
    QCOMPARE(qFromLittleEndian<quint32>(b + 2), 9678u);   // file size
    QCOMPARE(qFromLittleEndian<quint32>(b + 10), 1078u);  // pixel data offset
    QCOMPARE(qFromLittleEndian<quint32>(b + 14), 40u);    // BITMAPINFOHEADER
    QCOMPARE(qFromLittleEndian<quint32>(b + 30), 0u);     // BI_RGB
    QCOMPARE(qFromLittleEndian<quint32>(b + 34), 8600u);  // image size
    QCOMPARE(qFromLittleEndian<quint32>(b + 46), 256u);   // colours used
    for (int i = 0; i < 256; ++i)
        QCOMPARE(bank[54 + 4 * i + 3], '\0');  // reserved byte of each colour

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
        const int step = qMax(
            qAbs(qRed(colours[i]) - qRed(colours[i - 1])),
            qMax(qAbs(qGreen(colours[i]) - qGreen(colours[i - 1])), qAbs(qBlue(colours[i]) - qBlue(colours[i - 1]))));
        QVERIFY2(step <= 8, qPrintable(QStringLiteral("colour %1 jumps by %2").arg(i).arg(step)));
    }

    // The window: the entries with CR LF, then padding with no line end in it.
    QByteArray text;
    for (const QString &line : lines)
        text += windows1251(line) + "\r\n";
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
    row("CR only line ends", sourceText(sample, "\r"), {"line 1 (", "U+000D", "line break", "found 1 line"});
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
    row("entry of a no-break space", sampleWithLine(35, QString(QChar(0xA0))), {"line 35 (", "only blanks"});

    row("empty file", QByteArray(), {"no lines"});
    row("169 lines", sourceText(sample.mid(0, 169)),
        {"found 169 lines (33 whole questions and 4 lines over)", "ends after line 169"});
    row("171 lines", sourceText(sample + QStringList{"лишняя"}),
        {"found 171 lines (34 whole questions and 1 line over)", "line 171 is the first too many"});
    row("blank line at the end", sourceText(sample) + "\n", {"found 171 lines", "line 171: empty entry"});
    row("a question missing", sourceText(sample.mid(5)), {"found 165 lines (33 whole questions)"});

    row("text one byte over the window", sourceText(linesTaking(TextWindowSize + 1)),
        {"8601 bytes", "1 byte more than the 8600-byte text window", "line 170 ("});
    row("text far over the window", sourceText(linesTaking(9000)), {"9000 bytes", "400 bytes more"});

    row("invalid UTF-8", sampleWithLine(15, QByteArray("ab\xC3(")),
        {"line 15 (", "column 3", "invalid UTF-8 (byte 0xC3)"});
    row("overlong UTF-8", sampleWithLine(16, QByteArray("a\xC0\xAF")), {"line 16 (", "column 2", "invalid UTF-8"});
    row("UTF-8 of a surrogate", sampleWithLine(17, QByteArray("\xED\xA0\x80")),
        {"line 17 (", "column 1", "invalid UTF-8"});
    row("UTF-8 cut off at the end", sourceText(sample, "\n", false) + "\xD0",
        {"line 170 (", "invalid UTF-8 (byte 0xD0)"});
    row("Windows-1251 instead of UTF-8", windows1251(QString::fromUtf8(sourceText(sample))),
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
        QFAIL(error.what());
    }

    const QStringList source = QString::fromUtf8(readAll(sourcePath)).split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(source.size(), DealtLineCount);
    const QuestionTable *const tables[LinesPerQuestion] = {
        &bank->QuestionTexts, &bank->CorrectAnswers, &bank->OtherAnswers1, &bank->OtherAnswers2, &bank->OtherAnswers3};
    for (const int question : {1, QuestionCount}) {
        for (int t = 0; t < LinesPerQuestion; ++t) {
            const QString line = source[(question - 1) * LinesPerQuestion + t];
            QCOMPARE(qStringFromWindows1251((*tables[t])[question]), line);
        }
    }
    for (int t = 0; t < LinesPerQuestion; ++t) {
        QVERIFY((*tables[t])[35].empty());
        QVERIFY((*tables[t])[36].empty());
    }
    QVERIFY(bank->BankLines[DealtLineCount + 1].empty());  // the padding ends no line
}

void TestBankTool::helpIsRussianThenEnglish()
{
    const Run run = runTool({"--help"});
    QCOMPARE(run.code, 0);
    const QString help = QString::fromUtf8(run.out);
    const qsizetype russian = help.indexOf(QStringLiteral("Использование:"));
    const qsizetype english = help.indexOf(QStringLiteral("Usage:"));
    QVERIFY2(russian == 0, qPrintable(help));
    QVERIFY2(english > russian, qPrintable(help));
    for (const char *command : {"build", "print", "import", "export"}) {
        const QString usage = QStringLiteral("tester-bank %1 ").arg(QLatin1String(command));
        QVERIFY2(help.indexOf(usage) < english, command);
        QVERIFY2(help.indexOf(usage, english) > english, command);
    }
    for (const char *option :
         {"--format", "--first 34", "--random 34", "--seed", "--force", "--strict", "--encoding", "--dry-run"})
        QVERIFY2(help.lastIndexOf(QLatin1String(option)) > english, option);
}

void TestBankTool::importRefuses_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("expected");

    auto aiken = [](const char *name, const char *head, const QStringList &expected) {
        QTest::newRow(name) << "aiken" << quizFileStartingWith("aiken", head) << expected;
    };
    auto gift = [](const char *name, const char *head, const QStringList &expected) {
        QTest::newRow(name) << "gift" << quizFileStartingWith("gift", head) << expected;
    };

    aiken("aiken: true/false", "Верно ли?\nA) Верно\nB) Неверно\nANSWER: A\n\n",
          {"line 1: the question has 2 options; the bank needs exactly four", "true/false"});
    aiken("aiken: five options", "Вопрос\nA) 1\nB) 2\nC) 3\nD) 4\nE) 5\nANSWER: A\n\n",
          {"line 1: the question has 5 options; the bank needs exactly four, A to D"});
    aiken("aiken: several right answers", "Вопрос\nA) 1\nB) 2\nC) 3\nD) 4\nANSWER: A, C\n\n",
          {"line 6, column 9: several right answers (ANSWER: A, C)"});
    aiken("aiken: several right answers run together", "Вопрос\nA) 1\nB) 2\nC) 3\nD) 4\nANSWER: AC\n\n",
          {"line 6, column 9: several right answers"});
    aiken("aiken: answer names no option", "Вопрос\nA) 1\nB) 2\nC) 3\nD) 4\nANSWER: E\n\n",
          {"line 6, column 9: ANSWER: E names no option; the options are A to D"});
    aiken("aiken: answer names nothing", "Вопрос\nA) 1\nB) 2\nC) 3\nD) 4\nANSWER:\n\n",
          {"line 6, column 1: ANSWER: names no option"});
    aiken("aiken: answer line missing", "Вопрос\nA) 1\nB) 2\nC) 3\nD) 4\n\n",
          {"line 1: the question on line 1 has no ANSWER line before line 7"});
    QTest::newRow("aiken: answer line missing at the end")
        << "aiken" << quizFile("aiken", 33) + "Вопрос\nA) 1\nB) 2\nC) 3\nD) 4\n"
        << QStringList{"line 232: the question on line 232 ends without an ANSWER line"};
    aiken("aiken: question on two lines", "Вопрос\nпродолжение\nA) 1\nB) 2\nC) 3\nD) 4\nANSWER: A\n\n",
          {"line 2, column 1: the question text goes on to this line"});
    aiken("aiken: options out of order", "Вопрос\nA) 1\nC) 2\nB) 3\nD) 4\nANSWER: A\n\n",
          {"line 3, column 1: option C where B was expected"});
    aiken("aiken: option before the question", "A) 1\nB) 2\nC) 3\nD) 4\nANSWER: A\n\n",
          {"line 1, column 1: an option line with no question text before it"});
    aiken("aiken: empty option", "Вопрос\nA) 1\nB)\nC) 3\nD) 4\nANSWER: A\n\n", {"line 3: option B: empty entry"});
    aiken("aiken: option of a no-break space", "Вопрос\nA) 1\nB) \u00A0\nC) 3\nD) 4\nANSWER: A\n\n",
          {"line 3: option B: the entry holds only blanks"});
    aiken("aiken: character with no Windows-1251 byte", "Вопрос\nA) 1\nB) 2\nC) Да ≈ нет\nD) 4\nANSWER: A\n\n",
          {"line 4, column 7: option C: character U+2248 '≈' has no Windows-1251 byte"});
    aiken("aiken: tab inside an option", "Вопрос\nA) 1\nB) 2\nC) 3\nD) a\tb\nANSWER: A\n\n",
          {"line 5, column 5: option D: control character U+0009"});
    QTest::newRow("aiken: a GIFT file") << "aiken" << quizFile("gift", 34)
                                        << QStringList{"line 2, column 2: the question text goes on"};

    gift("gift: true/false", "Верно ли? {T}\n\n",
         {"line 1, column 11: a true/false question ({T}); the bank needs four options"});
    gift("gift: TRUE with feedback", "Верно ли? {TRUE#Да, верно}\n\n", {"true/false question ({TRUE})"});
    gift("gift: numerical", "Сколько? {#4:1}\n\n", {"line 1, column 11: a numerical question ({#…})"});
    gift("gift: several right answers", "Вопрос {=а =б ~в ~г}\n\n",
         {"line 1, column 8: several right answers: 2 answers are marked ="});
    gift("gift: weight", "Вопрос {=а ~%50%б ~в ~г}\n\n",
         {"line 1, column 13: answer weight %50%: the bank has no partial credit; write = or %100% before "
          "the right answer and ~ or %0% before each other"});
    gift("gift: weights only", "Вопрос {~%50%а ~%50%б ~%-100%в ~%-100%г}\n\n",
         {"line 1, column 10: answer weight %50%", "line 1, column 33: answer weight %-100%"});
    gift("gift: matching", "Сопоставьте {=а -> 1 =б -> 2 =в -> 3}\n\n", {"line 1, column 13: a matching question"});
    gift("gift: short answer", "Вопрос {=а =б}\n\n", {"line 1, column 8: a short-answer question"});
    gift("gift: essay", "Вопрос {}\n\n", {"line 1, column 8: no answers between { and }: an essay question"});
    gift("gift: missing word", "Москва - {=столица ~город ~село ~деревня} России.\n\n",
         {"line 1, column 43: text after the answers' closing brace: a missing-word question"});
    gift("gift: two questions without a blank line", "Один {=а ~б ~в ~г}\nДва {=а ~б ~в ~г}\n\n",
         {"line 2, column 1: text after the answers' closing brace", "without a blank line"});
    gift("gift: three options", "Вопрос {=а ~б ~в}\n\n", {"line 1, column 8: 3 options; the bank needs exactly four"});
    gift("gift: five options", "Вопрос {=а ~б ~в ~г ~д}\n\n", {"line 1, column 8: 5 options"});
    gift("gift: no right answer", "Вопрос {~а ~б ~в ~г}\n\n", {"line 1, column 8: no right answer"});
    gift("gift: no answer marked", "Вопрос {а б в г}\n\n", {"line 1, column 8: no answer is marked"});
    gift("gift: description", "Просто текст\n\n", {"line 1, column 1: no answers in braces { }"});
    gift("gift: braces not closed", "Вопрос {=а ~б ~в ~г\n\n",
         {"line 1, column 8: the answers opened with { are not closed"});
    gift("gift: title not closed", "::Заголовок Вопрос {=а ~б ~в ~г}\n\n",
         {"line 1, column 1: the title opened with :: is not closed"});
    gift("gift: no question text", "::Заголовок:: {=а ~б ~в ~г}\n\n", {"line 1, column 15: no question text before {"});
    gift("gift: question on two lines", "Вопрос\nпродолжение {=а ~б ~в ~г}\n\n",
         {"line 2: the question text goes on to this line; each entry of the bank must stay on one line"});
    gift("gift: answer on two lines", "Вопрос {\n=а\nпродолжение\n~б\n~в\n~г\n}\n\n",
         {"line 3: the right answer goes on to this line"});
    gift("gift: line break written as \\n", "Первая\\nвторая {=а ~б ~в ~г}\n\n",
         {"line 1, column 7: question text: line break U+000A (line feed) inside the entry"});
    gift("gift: HTML picture", "[html]<p>Что это?</p><img src=\"@@PLUGINFILE@@/a.png\"> {=а ~б ~в ~г}\n\n",
         {"line 1, column 22: the question text shows a picture (<img>)"});
    gift("gift: HTML entity with no Windows-1251 byte", "[html]x &asymp; y {=а ~б ~в ~г}\n\n",
         {"line 1, column 9: question text: character U+2248"});
    gift("gift: HTML that is empty", "[html]<p>&nbsp;</p> {=а ~б ~в ~г}\n\n", {"no question text before {"});
    aiken("aiken: Russian letters out of order", "Вопрос\nА) 1\nБ) 2\nГ) 3\nВ) 4\nANSWER: А\n\n",
          {"line 4, column 1: option Г where В was expected"});
    gift("gift: empty answer", "Вопрос {=а ~ ~в ~г}\n\n", {"line 1: other answer: empty entry"});
    gift("gift: columns count escapes as written", "а\\=б ≈ {=а ~б ~в ~г}\n\n",
         {"line 1, column 6: question text: character U+2248"});
    gift("gift: comment lines count", "// один\n// два\n\nВопрос {=а ≈ ~б ~в ~г}\n\n",
         {"line 4, column 12: right answer: character U+2248"});

    QTest::newRow("CR only line ends") << "aiken" << quizFile("aiken", 34).replace('\n', '\r')
                                       << QStringList{"line 1, column 30: carriage return U+000D that ends no line"};

    // 34 questions whose texts together overflow the text window.
    QByteArray tooLong;
    int used = 0;
    int firstOver = 0;
    for (int q = 1; q <= QuestionCount; ++q) {
        QStringList entries = goodQuestion(q);
        entries[0] = QString(240, QChar(u'я'));
        tooLong += quizQuestion("aiken", entries);
        for (const QString &entry : entries)
            used += int(entry.size()) + 2;
        if (used > TextWindowSize && firstOver == 0)
            firstOver = q;
    }
    QTest::newRow("text over the window")
        << "aiken" << tooLong
        << QStringList{QStringLiteral("line %1: the 34 questions take %2 bytes").arg((firstOver - 1) * 7 + 1).arg(used),
                       QStringLiteral("%1 bytes more than the 8600-byte text window holds").arg(used - TextWindowSize)};
}

void TestBankTool::importRefuses()
{
    QFETCH(QString, format);
    QFETCH(QByteArray, file);
    QFETCH(QStringList, expected);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(writeAll(dir.filePath("questions.txt"), file));
    const Run run =
        runTool({"import", dir.filePath("questions.txt"), dir.filePath("bank.bmp"), "--format", format, "--strict"});

    QCOMPARE(run.code, 1);
    const QString err = QString::fromUtf8(run.err);
    for (const QString &part : expected)
        QVERIFY2(err.contains(part), qPrintable(QStringLiteral("'%1' not in:\n%2").arg(part, err)));
    QVERIFY2(err.contains(QStringLiteral("bank.bmp not written")), qPrintable(err));
    QVERIFY(run.out.isEmpty());
    QCOMPARE(filesIn(dir), QStringList{"questions.txt"});
}

void TestBankTool::importAccepts_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("warnings");
    QTest::addColumn<QStringList>("first");  // the bank's first question, right answer first

    const QStringList abcd = {"Вопрос", "а", "б", "в", "г"};
    auto row = [](const char *name, const char *format, const QByteArray &head, const QStringList &warnings,
                  const QStringList &first, int headQuestions = 1) {
        QTest::newRow(name) << format << quizFileStartingWith(format, head, headQuestions) << warnings << first;
    };

    row("aiken: the right answer moves first", "aiken", "Вопрос\nA) б\nB) в\nC) а\nD) г\nANSWER: C\n\n", {}, abcd);
    row("aiken: dots, indents, tabs and CR LF", "aiken",
        "  Вопрос  \r\n\tA.\tб\r\nB. а\r\n C. в\r\nD. г \r\nANSWER:B\r\n\r\n", {}, abcd);
    row("aiken: byte order mark", "aiken", "\xEF\xBB\xBFВопрос\nA) а\nB) б\nC) в\nD) г\nANSWER: A\n\n", {}, abcd);
    row("aiken: no blank line between questions", "aiken", "Вопрос\nA) а\nB) б\nC) в\nD) г\nANSWER: A\n", {}, abcd);
    row("aiken: GIFT's signs are plain text", "aiken", "a = b {c}?\nA) ~а\nB) #б\nC) в: г\nD) ::д\nANSWER: A\n\n", {},
        {"a = b {c}?", "~а", "#б", "в: г", "::д"});

    row("aiken: answer in small letters", "aiken", "Вопрос\nA) а\nB) б\nC) в\nD) г\nanswer: a\n\n", {}, abcd);
    row("aiken: letters with no space after them", "aiken", "Вопрос\nA)б\nB)а\nC.в\nD)г\nANSWER: B\n\n", {}, abcd);
    row("aiken: Cyrillic look-alikes typed for A B C", "aiken", "Вопрос\nА) б\nВ) а\nС) в\nD) г\nANSWER: В\n\n", {},
        abcd);
    row("aiken: small letters", "aiken", "Вопрос\na) б\nb) а\nc) в\nd) г\nANSWER: b\n\n", {}, abcd);
    row("gift: answers on one line", "gift", "Вопрос {=а ~б ~в ~г}\n\n", {}, abcd);
    row("gift: Moodle's HTML export", "gift",
        "::Q1::[html]<p>Какого цвета&nbsp;небо?<br>\\n<b>Один</b>&nbsp;ответ.</p>{\n\t~[plain]зелёный\n"
        "\t=[html]<p>синий</p>\n\t~%0%красный\n\t~&lt;нет&gt; &amp; &\\#8470;&\\#x31;\n}\n\n",
        {"titles (::title::) dropped"},
        {"Какого цвета небо? Один ответ.", "синий", "зелёный", "красный", "<нет> & №1"});
    row("gift: plain text is no HTML", "gift", "[plain]a &lt; <b> {=[moodle]а ~[markdown]б ~в ~г}\n\n", {},
        {"a &lt; <b>", "а", "б", "в", "г"});
    row("gift: weights 100 and 0", "gift", "Вопрос {~%0%б ~%100%а ~в ~%0%г}\n\n", {}, abcd);
    row("gift: weight 100 on =", "gift", "Вопрос {=%100%а ~%0%б ~в ~г}\n\n", {}, abcd);
    row("gift: two categories glued above the question", "gift",
        "$CATEGORY: $course$/А\n$CATEGORY: $course$/Б\nВопрос {=а ~б ~в ~г}\n\n",
        {"$CATEGORY lines ignored; the bank has no categories (lines 1, 2)"}, abcd);
    row("gift: the right answer moves first", "gift", "Вопрос {~б ~в =а ~г}\n\n", {}, abcd);
    row("gift: blanks around answers", "gift", "Вопрос {  =  а  ~  б ~в ~г  }\n\n", {}, abcd);
    row("gift: title dropped", "gift", "::Т1:: Вопрос {=а ~б ~в ~г}\n\n",
        {"warning: question titles (::title::) dropped; the bank has no titles (line 1)"}, abcd);
    row("gift: titles of two questions", "gift",
        "::Т1::Вопрос {=а ~б ~в ~г}\n\n// второй\n::Т2::Вопрос 2: какой ответ верный? {=Верный ответ 2 "
        "~Неверный ответ 2.1 ~Неверный ответ 2.2 ~Неверный ответ 2.3}\n\n",
        {"titles (::title::) dropped; the bank has no titles (lines 1, 4)"}, abcd, 2);
    row("gift: feedback dropped", "gift", "Вопрос {=а#Верно! ~б#Нет ~в ~г}\n\n",
        {"warning: answer feedback (#…) dropped; the program shows no feedback (line 1)"}, abcd);
    row("gift: general feedback dropped", "gift", "Вопрос {\n=а\n~б\n~в\n~г\n####Общий отзыв\n}\n\n",
        {"warning: general feedback (####…) dropped; the program shows no feedback (line 6)"}, abcd);
    row("gift: category ignored", "gift", "$CATEGORY: $course$/Транспорт\n\nВопрос {=а ~б ~в ~г}\n\n",
        {"warning: $CATEGORY lines ignored; the bank has no categories (line 1)"}, abcd);
    row("gift: category right before the question", "gift", "$CATEGORY: Транспорт\nВопрос {=а ~б ~в ~г}\n\n",
        {"$CATEGORY lines ignored; the bank has no categories (line 1)"}, abcd);
    row("gift: comment lines", "gift", "// начало\nВопрос {=а ~б ~в ~г}\n// конец\n\n", {}, abcd);
    row("gift: as Moodle writes it", "gift",
        "// question: 12  name: Т1\n::Т1::[html]Вопрос{\n\t=а\n\t~б\n\t~в\n\t~г\n}\n\n",
        {"titles (::title::) dropped", "(line 2)"}, abcd);
    row("gift: plain marker", "gift", "[plain]Вопрос {=а ~б ~в ~г}\n\n", {}, abcd);
    row("gift: moodle marker", "gift", "[moodle]Вопрос {=а ~б ~в ~г}\n\n", {}, abcd);
    row("gift: escapes", "gift", "В \\{1\\} \\= \\~ \\# \\: \\\\ {=а\\=б ~в\\~г ~д\\#е ~ж\\:з}\n\n", {},
        {"В {1} = ~ # : \\", "а=б", "в~г", "д#е", "ж:з"});
    row("gift: other backslashes kept", "gift", "C:\\Windows\\ {=а ~б ~в ~г}\n\n", {},
        {"C:\\Windows\\", "а", "б", "в", "г"});
    row("gift: other brackets kept", "gift", "[1] Вопрос {=а ~б ~в ~г}\n\n", {}, {"[1] Вопрос", "а", "б", "в", "г"});
    row("gift: an arrow among four options", "gift", "Вопрос {=а -> б ~в ~г ~д}\n\n", {},
        {"Вопрос", "а -> б", "в", "г", "д"});
}

void TestBankTool::importAccepts()
{
    QFETCH(QString, format);
    QFETCH(QByteArray, file);
    QFETCH(QStringList, warnings);
    QFETCH(QStringList, first);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(writeAll(dir.filePath("questions.txt"), file));
    const QString bank = dir.filePath("bank.bmp");
    const Run run = runTool({"import", dir.filePath("questions.txt"), bank, "--format", format});
    QVERIFY2(run.code == 0, run.err);
    const QString err = QString::fromUtf8(run.err);
    for (const QString &part : warnings)
        QVERIFY2(err.contains(part), qPrintable(QStringLiteral("'%1' not in:\n%2").arg(part, err)));
    if (warnings.isEmpty())
        QVERIFY2(err.isEmpty(), qPrintable(err));
    QVERIFY2(run.out.contains("34 questions from"), run.out);

    const Run print = runTool({"print", bank});
    QVERIFY2(print.code == 0, print.err);
    const QByteArray expected = first.join(u'\n').toUtf8() + '\n' + printedLines(numbers(2, QuestionCount));
    QCOMPARE(print.out, expected);
}

void TestBankTool::formatIsGuessedFromTheContent_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("expected");

    QTest::newRow("Aiken") << quizFile("aiken", 34) << 0
                           << "reading %1 as Aiken, since it has ANSWER: lines and no answers in braces";
    QTest::newRow("GIFT") << quizFile("gift", 34) << 0
                          << "reading %1 as GIFT, since it has answers in braces { } and no ANSWER: lines";
    QTest::newRow("Aiken with an escaped brace")
        << quizFileStartingWith("aiken", "Вопрос \\{\nA) а\nB) б\nC) в\nD) г\nANSWER: A\n\n") << 0 << "as Aiken";
    QTest::newRow("GIFT with a commented-out ANSWER line")
        << quizFileStartingWith("gift", "// ANSWER: A\nВопрос {=а ~б ~в ~г}\n\n") << 0 << "as GIFT";
    QTest::newRow("Moodle XML") << moodleXml({{"Тест", 34}}) << 0
                                << "reading %1 as Moodle XML, since it is XML with a <quiz> element";
    QTest::newRow("both")
        << quizFile("aiken", 17) + quizFile("gift", 17, 18) << 1
        << "%1: cannot tell the format: it has both ANSWER: lines (Aiken) and answers in "
           "braces { } (GIFT); give --format aiken, gift, moodle-xml, docx, odt, text, xlsx, ods or csv";
    QTest::newRow("neither") << QByteArray("Просто текст\n") << 1
                             << "cannot tell the format: it has no ANSWER: lines (Aiken), no answers in braces { } "
                                "(GIFT), no rows of fields separated by ';' or ',' (CSV), and no options marked with "
                                "+ or *, «Ответ:» lines or key of answers (marked text)";
    QTest::newRow("empty file") << QByteArray() << 1 << "cannot tell the format";
}

void TestBankTool::formatIsGuessedFromTheContent()
{
    QFETCH(QByteArray, file);
    QFETCH(int, code);
    QFETCH(QString, expected);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString source = dir.filePath("questions.txt");
    QVERIFY(writeAll(source, file));
    const Run run = runTool({"import", source, dir.filePath("bank.bmp")});
    QCOMPARE(run.code, code);
    QVERIFY2(QString::fromUtf8(run.err).contains(QString(expected).replace("%1", source)), run.err);
    QCOMPARE(QFile::exists(dir.filePath("bank.bmp")), code == 0);
}

void TestBankTool::exportOfTheShippedBankMatchesTheFixture_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("fixture");
    QTest::newRow("aiken") << "aiken" << TestDataDir + "/rainbow.aiken.txt";
    QTest::newRow("gift") << "gift" << TestDataDir + "/rainbow.gift.txt";
}

void TestBankTool::exportOfTheShippedBankMatchesTheFixture()
{
    QFETCH(QString, format);
    QFETCH(QString, fixture);

    const Run run = runTool({"export", DataDir + "/rainbow.bmp", "--format", format});
    QVERIFY2(run.code == 0, run.err);
    QVERIFY2(run.err.isEmpty(), run.err);
    const QByteArray expected = readAll(fixture);
    QVERIFY(!expected.isEmpty());
    QCOMPARE(run.out, expected);
}

void TestBankTool::exportThenImportGivesTheSameBank_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QByteArray>("source");  // empty: the shipped bank

    QStringList signs = sampleLines();
    signs[0] = QStringLiteral("Что даст a = b {c} ~d #e: f\\g // h и \\n?");
    signs[1] = QStringLiteral("x == y :: z");
    signs[2] = QStringLiteral("~");
    signs[3] = QStringLiteral("#");
    signs[4] = QStringLiteral("{}");
    signs[5] = QStringLiteral("$CATEGORY: нет");
    signs[10] = QStringLiteral("не знак формата [plain], ANSWER: B");
    for (const char *format : {"aiken", "gift", "moodle-xml"}) {
        QTest::addRow("shipped bank, %s", format) << format << QByteArray();
        QTest::addRow("every Windows-1251 sign, %s", format) << format << sourceText(sampleLines());
        QTest::addRow("the formats' own signs, %s", format) << format << sourceText(signs);
        QTest::addRow("text fills the window, %s", format) << format << sourceText(linesTaking(TextWindowSize));
    }
}

void TestBankTool::exportThenImportGivesTheSameBank()
{
    QFETCH(QString, format);
    QFETCH(QByteArray, source);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QString bank = DataDir + "/rainbow.bmp";
    if (!source.isEmpty()) {
        bank = dir.filePath("built.bmp");
        QVERIFY(writeAll(dir.filePath("source.txt"), source));
        const Run built = runTool({"build", dir.filePath("source.txt"), bank});
        QVERIFY2(built.code == 0, built.err);
    }

    const Run exported = runTool({"export", bank, "--format", format});
    QVERIFY2(exported.code == 0, exported.err);
    QVERIFY2(exported.err.isEmpty(), exported.err);
    QVERIFY(writeAll(dir.filePath("exported.txt"), exported.out));

    const Run imported =
        runTool({"import", dir.filePath("exported.txt"), dir.filePath("again.bmp"), "--format", format});
    QVERIFY2(imported.code == 0, imported.err);
    const QByteArray original = readAll(bank);
    QCOMPARE(original.size(), 9678);
    QVERIFY2(readAll(dir.filePath("again.bmp")) == original, "the bank differs after export and import");
}

void TestBankTool::exportWarnsWhatWillNotComeBack_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("expected");

    for (const char *format : {"aiken", "gift", "moodle-xml"}) {
        QTest::addRow("blanks at the ends, %s", format)
            << format << 2 << "  Верный  "
            << "warning: question 1, right answer will import back as \"Верный\", not \"  Верный  \"";
    }
    QTest::newRow("aiken: a question text that reads as an option")
        << "aiken" << 6 << "A) Второй вопрос"
        << "the exported text: line 8, column 1: an option line with no question text before it";
    QTest::newRow("aiken: an answer on its own reads as ANSWER")
        << "aiken" << 1 << "ANSWER: A"
        << "the exported text: line 1, column 1: an ANSWER line with no question before it";
    QTest::newRow("gift: a question text that reads as a comment") << "gift" << 6 << "// Второй вопрос"
                                                                   << "will not import back as it is";
    QTest::newRow("gift: a question text that reads as a format marker")
        << "gift" << 1 << "[markdown]Вопрос"
        << "question 1, question text will import back as \"Вопрос\"";
    QTest::newRow("gift: a format marker that would be dropped")
        << "gift" << 1 << "[plain] Вопрос"
        << "question 1, question text will import back as \"Вопрос\", not \"[plain] Вопрос\"";
}

void TestBankTool::exportWarnsWhatWillNotComeBack()
{
    QFETCH(QString, format);
    QFETCH(int, line);
    QFETCH(QString, entry);
    QFETCH(QString, expected);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(writeAll(dir.filePath("source.txt"), sampleWithLine(line, entry)));
    const Run built = runTool({"build", dir.filePath("source.txt"), dir.filePath("bank.bmp")});
    QVERIFY2(built.code == 0, built.err);

    const Run run = runTool({"export", dir.filePath("bank.bmp"), "--format", format});
    QCOMPARE(run.code, 0);
    QVERIFY2(QString::fromUtf8(run.err).contains(expected), run.err);
    QVERIFY(QString::fromUtf8(run.out).contains(entry.trimmed()));
}

void TestBankTool::exportRefusesWhatIsNoBank()
{
    const Run run = runTool({"export", DataDir + "/questions.txt", "--format", "gift"});
    QCOMPARE(run.code, 1);
    QVERIFY2(run.err.contains("is not a question bank"), run.err);
    QVERIFY(run.out.isEmpty());
}

void TestBankTool::questionCount_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("pick");
    QTest::addColumn<QString>("expected");

    const QString fewer = QStringLiteral("the file holds 33 questions; the bank needs exactly 34");
    const QString more = QStringLiteral(
        "the file holds 35 questions; the bank holds exactly 34: pick them "
        "with --first 34 or --random 34 --seed NUMBER");
    QTest::newRow("33 questions") << "gift" << quizFile("gift", 33) << QStringList{} << fewer;
    QTest::newRow("33 questions, --first 34")
        << "gift" << quizFile("gift", 33) << QStringList{"--first", "34"} << fewer;
    QTest::newRow("33 questions, --random 34")
        << "aiken" << quizFile("aiken", 33) << QStringList{"--random", "34", "--seed", "5"} << fewer;
    QTest::newRow("35 questions") << "gift" << quizFile("gift", 35) << QStringList{} << more;
    QTest::newRow("35 Aiken questions") << "aiken" << quizFile("aiken", 35) << QStringList{} << more;
    QTest::newRow("only comments") << "gift" << QByteArray("// нет вопросов\n") << QStringList{}
                                   << "the file holds 0 questions";
    QTest::newRow("a refused question still counts")
        << "gift" << quizFileStartingWith("gift", "Верно ли? {T}\n\n") + quizQuestion("gift", goodQuestion(35))
        << QStringList{"--first", "34", "--strict"} << "line 1, column 11: a true/false question";
}

void TestBankTool::questionCount()
{
    QFETCH(QString, format);
    QFETCH(QByteArray, file);
    QFETCH(QStringList, pick);
    QFETCH(QString, expected);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(writeAll(dir.filePath("questions.txt"), file));
    const Run run = runTool(
        QStringList{"import", dir.filePath("questions.txt"), dir.filePath("bank.bmp"), "--format", format} + pick);
    QCOMPARE(run.code, 1);
    QVERIFY2(QString::fromUtf8(run.err).contains(expected), run.err);
    QCOMPARE(filesIn(dir), QStringList{"questions.txt"});
}

void TestBankTool::pickFirst()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(writeAll(dir.filePath("questions.txt"), quizFile("gift", 40)));
    const Run run = runTool({"import", dir.filePath("questions.txt"), dir.filePath("bank.bmp"), "--first", "34"});
    QVERIFY2(run.code == 0, run.err);
    QVERIFY2(run.out.contains("took the first 34 of the file's 40 questions"), run.out);
    const Run print = runTool({"print", dir.filePath("bank.bmp")});
    QCOMPARE(print.out, printedLines(numbers(1, QuestionCount)));
}

void TestBankTool::pickAtRandomIsReproducible()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(writeAll(dir.filePath("questions.txt"), quizFile("aiken", 40)));
    auto pick = [&](const QString &seed, const QString &bank) {
        return runTool({"import", dir.filePath("questions.txt"), dir.filePath(bank), "--random", "34", "--seed", seed});
    };

    // The pick for a seed is part of the tool's behaviour: a teacher who gives
    // the same seed on another machine, or with a newer build, gets the same bank.
    const QList<int> expected = {1,  2,  4,  5,  6,  7,  8,  11, 12, 13, 14, 15, 16, 17, 18, 19, 20,
                                 21, 23, 24, 25, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 39, 40};
    Run run = pick("1", "one.bmp");
    QVERIFY2(run.code == 0, run.err);
    QStringList listed;
    for (const int n : expected)
        listed << QString::number(n);
    QVERIFY2(
        run.out.contains("picked at random with seed 1, of the file's 40 questions: " + listed.join(", ").toUtf8()),
        run.out);
    const Run print = runTool({"print", dir.filePath("one.bmp")});
    QCOMPARE(print.out, printedLines(expected));  // in the file's order

    run = pick("1", "again.bmp");
    QVERIFY2(run.code == 0, run.err);
    QCOMPARE(readAll(dir.filePath("again.bmp")), readAll(dir.filePath("one.bmp")));

    run = pick("2", "two.bmp");
    QVERIFY2(run.code == 0, run.err);
    QVERIFY(readAll(dir.filePath("two.bmp")) != readAll(dir.filePath("one.bmp")));

    run = pick("4294967295", "max.bmp");
    QVERIFY2(run.code == 0, run.err);
}

void TestBankTool::importOverwritesOnlyWithForceAndOnlyOnSuccess()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString good = dir.filePath("good.gift");
    const QString bad = dir.filePath("bad.gift");
    const QString bank = dir.filePath("rainbow.bmp");
    QVERIFY(writeAll(good, quizFile("gift", 34)));
    QVERIFY(writeAll(bad, quizFile("gift", 33)));
    QVERIFY(writeAll(bank, "an older bank"));

    Run run = runTool({"import", good, bank});
    QCOMPARE(run.code, 1);
    QVERIFY2(run.err.contains("already exists") && run.err.contains("--force"), run.err);
    QCOMPARE(readAll(bank), QByteArray("an older bank"));

    run = runTool({"import", bad, bank, "--force"});
    QCOMPARE(run.code, 1);
    QCOMPARE(readAll(bank), QByteArray("an older bank"));

    run = runTool({"import", "--force", good, bank});
    QVERIFY2(run.code == 0, run.err);
    QCOMPARE(readAll(bank).size(), 9678);

    const QByteArray goodBytes = readAll(good);
    run = runTool({"import", good, dir.path() + "/./good.gift", "--force"});
    QCOMPARE(run.code, 1);
    QVERIFY2(run.err.contains("is the source itself"), run.err);
    QCOMPARE(readAll(good), goodBytes);

    QCOMPARE(filesIn(dir), (QStringList{"bad.gift", "good.gift", "rainbow.bmp"}));
}

void TestBankTool::unsuitableQuestionsAreSkipped_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("pick");
    QTest::addColumn<int>("code");
    QTest::addColumn<QStringList>("expected");  // on standard error, then standard output
    QTest::addColumn<QList<int>>("bank");       // the good questions the bank holds; empty when refused

    // A mixed GIFT bank: four questions the bank cannot hold among 36 good ones.
    const QByteArray mixed = quizFile("gift", 10) + "Верно ли? {T}\n\n" + "Вопрос {=а ~б ~в ~г ~д}\n\n"
        + quizFile("gift", 10, 11) + "Сколько? {#4}\n\n" + "Вопрос {~%50%а ~%50%б ~в ~г}\n\n"
        + quizFile("gift", 16, 21);
    const QString summary =
        "questions found: 40; suitable: 36; taken: %1; skipped: 4 (of another kind: 2, not "
        "four options with one right: 2)";
    QTest::newRow("mixed bank, first 34")
        << mixed << QStringList{"--first", "34"} << 0
        << QStringList{"line 71, column 11: skipped (true/false question): a true/false question ({T})",
                       "line 73, column 8: skipped (multiple-choice question): 5 options",
                       "line 145, column 11: skipped (numerical question)",
                       "line 147, column 10: skipped (multiple-choice question): answer weight %50%",
                       "took the first 34 of the file's 36 suitable questions",
                       summary.arg(34)}
        << numbers(1, 34);
    QTest::newRow("mixed bank, no pick")
        << mixed << QStringList{} << 1
        << QStringList{"the file holds 36 suitable questions; the bank holds exactly 34: pick them with --first 34",
                       summary.arg(0)}
        << QList<int>{};
    QTest::newRow("mixed bank, strict") << mixed << QStringList{"--first", "34", "--strict"} << 1
                                        << QStringList{"line 71, column 11: a true/false question",
                                                       "line 147, column 10: answer weight %50%",
                                                       "bank.bmp not written: 5 problems"}
                                        << QList<int>{};
    QTest::newRow("34 suitable of 36: no pick needed")
        << "Верно ли? {T}\n\nСопоставьте {=а -> 1 =б -> 2 =в -> 3}\n\n" + quizFile("gift", 34) << QStringList{} << 0
        << QStringList{"line 1, column 11: skipped", "line 3, column 13: skipped (matching question)"}
        << numbers(1, 34);
    QTest::newRow("too few suitable")
        << quizFile("aiken", 33) + "Верно?\nA) Да\nB) Нет\nANSWER: A\n"
        << QStringList{"--first", "34"} << 1
        << QStringList{"line 232: skipped (true/false question): the question has 2 options",
                       "only 33 of the file's 34 questions suit the bank; it needs exactly 34",
                       "bank.bmp not written: 1 problem"}
        << QList<int>{};
    QTest::newRow("a text the program cannot show")
        << quizFileStartingWith("aiken", "Да ≈ нет?\nA) а\nB) б\nC) в\nD) г\nANSWER: A\n\n")
            + quizQuestion("aiken", goodQuestion(35))
        << QStringList{"--first", "34"} << 0
        << QStringList{"line 1, column 4: skipped (multiple-choice question): question text: character U+2248",
                       "(with text the program cannot show: 1)"}
        << numbers(2, 35);
}

namespace {

// Moodle's GIFT export of 34 questions, HTML with entities in each: the first
// 11 hold symbols Windows-1251 lacks, as entities or as written, that
// --substitute writes plainly; with `alpha`, a 35th holds a Greek letter too.
QByteArray entityGift(bool alpha)
{
    const char *const symbolic[] = {
        "[html]2&times;3 = ? {=6 ~5 ~8 ~9}",
        "Сколько будет 7 − 2? {=5 ~4 ~3 ~9}",
        "[html]<p>Чему равно 3&sup2;?</p> {=9 ~6 ~[html]3&times;2 ~1}",
        "[html]Половина от 1: {=[html]&frac12; ~1/3 ~2 ~0}",
        "[html]Решение x&nbsp;&le;&nbsp;2: {=[html]x &le; 2 ~x > 2 ~x > 3 ~нет}",
        "[html]&laquo;Если A, то B&raquo; записывают {=[html]A &rarr; B ~A и B ~A или B ~не A}",
        "Сколько будет 1½ + ½? {=2 ~1 ~3 ~0}",
        "[html]&minus;(&minus;5) = ? {=5 ~[html]&minus;5 ~0 ~1}",
        "[html]Площадь квадрата со стороной a&nbsp;&mdash; {=[html]a&sup2; ~2a ~4a ~a}",
        "Верно ли, что 2 ≤ 3 и 10⁻³ < 1? {=да ~нет ~не знаю ~иногда}",
        "[html]Произведение 4&times;5 {=20 ~9 ~45 ~1}",
    };
    QByteArray text;
    for (const char *question : symbolic)
        text += QByteArray(question) + "\n\n";
    for (int q = 12; q <= QuestionCount; ++q) {
        text += QStringLiteral(
                    "::В%1::[html]<p>Вопрос&nbsp;%1: &laquo;какой&raquo; ответ верный&nbsp;&mdash; "
                    "первый?</p> {=[html]Верный&nbsp;ответ&nbsp;%1 ~Неверный ответ %1.1 "
                    "~Неверный ответ %1.2 ~[html]&lt;неверный&gt; %1.3}\n\n")
                    .arg(q)
                    .toUtf8();
    }
    if (alpha)
        text += "[html]Угол &alpha; ≤ 90°? {=да ~нет ~не всегда ~никогда}\n\n";
    return text;
}

}  // namespace

void TestBankTool::symbolsWrittenPlainly_data()
{
    QTest::addColumn<bool>("alpha");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("code");
    QTest::addColumn<QStringList>("expected");  // on standard error, then standard output
    QTest::addColumn<QStringList>("printed");   // lines of the bank

    const QStringList skipped = {
        "questions.txt: line 1, column 8: skipped (multiple-choice question): question text: character U+00D7 '×' "
        "has no Windows-1251 byte",
        "line 3, column 17: skipped (multiple-choice question): question text: character U+2212",
        "line 13, column 16: skipped (multiple-choice question): question text: character U+00BD",
        "only 23 of the file's 34 questions suit the bank; it needs exactly 34; with --substitute 34 would suit, "
        "enough for the bank",
        "questions found: 34; suitable: 23; taken: 0; skipped: 11 (with text the program cannot show: 11); with "
        "--substitute 11 more questions would suit"};
    QTest::newRow("without --substitute") << false << QStringList{} << 1 << skipped << QStringList{};
    QTest::newRow("without --substitute, a Greek letter too") << true << QStringList{} << 1
                                                              << skipped.mid(0, 3)
            + QStringList{"line 69, column 12: skipped (multiple-choice question): question text: character U+03B1",
                          "only 23 of the file's 35 questions suit the bank; it needs exactly 34; with --substitute "
                          "34 would suit",
                          "with --substitute 11 more questions would suit"}
                                                              << QStringList{};

    const QStringList written = {
        "questions.txt: line 1, column 8: note: question text: '×' written as 'x'",
        "line 3, column 17: note: question text: '−' written as '-'",
        "line 5, column 22: note: question text: '²' written as '^2'",
        "line 5, column 49: note: other answer: '×' written as 'x'",
        "line 7, column 30: note: right answer: '½' written as '1/2'",
        "line 9, column 22: note: question text: '≤' written as '<='",
        "line 9, column 45: note: right answer: '≤' written as '<='",
        "line 11, column 55: note: right answer: '→' written as '->'",
        "line 13, column 16: note: question text: '½' written as ' 1/2'",
        "line 13, column 20: note: question text: '½' written as '1/2'",
        "line 15, column 7: note: question text: '−' written as '-'",
        "line 15, column 15: note: question text: '−' written as '-'",
        "line 15, column 40: note: other answer: '−' written as '-'",
        "line 17, column 60: note: right answer: '²' written as '^2'",
        "line 19, column 17: note: question text: '≤' written as '<='",
        "line 19, column 25: note: question text: '⁻³' written as '^-3'",
        "line 21, column 21: note: question text: '×' written as 'x'",
        "questions found: 34; suitable: 34; taken: 34; skipped: 0; symbols written plainly: 18"};
    const QStringList printed = {"2x3 = ?",
                                 "Сколько будет 7 - 2?",
                                 "Чему равно 3^2?",
                                 "3x2",
                                 "1/2",
                                 "x <= 2",
                                 "«Если A, то B» записывают",
                                 "A -> B",
                                 "Сколько будет 1 1/2 + 1/2?",
                                 "Верно ли, что 2 <= 3 и 10^-3 < 1?",
                                 "-(-5) = ?",
                                 "Площадь квадрата со стороной a —",
                                 "a^2",
                                 "Вопрос 12: «какой» ответ верный — первый?",
                                 "Верный ответ 12",
                                 "<неверный> 12.3"};
    QTest::newRow("with --substitute") << false << QStringList{"--substitute"} << 0 << written << printed;
    QTest::newRow("with --substitute, a Greek letter stays refused") << true << QStringList{"--substitute"} << 0
                                                                     << QStringList{written.mid(0, written.size() - 1)}
            + QStringList{"line 69, column 12: skipped (multiple-choice question): question text: character U+03B1",
                          "questions found: 35; suitable: 34; taken: 34; skipped: 1 (with text the program "
                          "cannot show: 1); symbols written plainly: 18"}
                                                                     << printed;
}

void TestBankTool::symbolsWrittenPlainly()
{
    QFETCH(bool, alpha);
    QFETCH(QStringList, options);
    QFETCH(int, code);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, printed);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(writeAll(dir.filePath("questions.txt"), entityGift(alpha)));
    const Run run = runTool(
        QStringList{"import", dir.filePath("questions.txt"), dir.filePath("bank.bmp"), "--format", "gift"} + options);
    QCOMPARE(run.code, code);
    const QString all = QString::fromUtf8(run.err + run.out);
    for (const QString &part : expected)
        QVERIFY2(all.contains(part), qPrintable(QStringLiteral("'%1' not in:\n%2").arg(part, all)));
    if (printed.isEmpty()) {
        QVERIFY2(!all.contains("written as"), qPrintable(all));
        QCOMPARE(filesIn(dir), QStringList{"questions.txt"});
        return;
    }
    const Run print = runTool({"print", dir.filePath("bank.bmp")});
    QVERIFY2(print.code == 0, print.err);
    const QStringList lines = QString::fromUtf8(print.out).split(u'\n');
    for (const QString &line : printed)
        QVERIFY2(lines.contains(line), qPrintable(QStringLiteral("'%1' not in:\n%2").arg(line, print.out)));
}

void TestBankTool::unsuitableQuestionsAreSkipped()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, pick);
    QFETCH(int, code);
    QFETCH(QStringList, expected);
    QFETCH(QList<int>, bank);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(writeAll(dir.filePath("questions.txt"), file));
    const Run run = runTool(QStringList{"import", dir.filePath("questions.txt"), dir.filePath("bank.bmp")} + pick);
    QCOMPARE(run.code, code);
    const QString all = QString::fromUtf8(run.err + run.out);
    for (const QString &part : expected)
        QVERIFY2(all.contains(part), qPrintable(QStringLiteral("'%1' not in:\n%2").arg(part, all)));
    if (bank.isEmpty()) {
        QCOMPARE(filesIn(dir), QStringList{"questions.txt"});
        return;
    }
    const Run print = runTool({"print", dir.filePath("bank.bmp")});
    QCOMPARE(print.out, printedLines(bank));
}

namespace {

// A whole Aiken file whose options are lettered with `letters`, the answer
// naming `answer` (an index into them).
QByteArray letteredAiken(const QString &letters, int answer, int count = QuestionCount)
{
    QString text;
    for (int q = 1; q <= count; ++q) {
        QStringList e = goodQuestion(q);
        // The right answer stands at `answer`; the others keep their order.
        QStringList options = e.mid(2);
        options.insert(answer, e[1]);
        text += e[0] + u'\n';
        for (int k = 0; k < 4; ++k)
            text += letters[k] + QStringLiteral(") ") + options[k] + u'\n';
        text += QStringLiteral("ANSWER: ") + letters[answer] + QStringLiteral("\n\n");
    }
    return text.toUtf8();
}

}  // namespace

void TestBankTool::aikenLetterings_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("refused");  // empty when the file imports

    QTest::newRow("Russian А Б В Г, answer В") << letteredAiken("АБВГ", 2) << QString();
    QTest::newRow("Russian а б в г, answer б") << letteredAiken("абвг", 1) << QString();
    QTest::newRow("look-alikes А В С D, answer В") << letteredAiken("АВСD", 1) << QString();
    QTest::newRow("look-alikes, answer С") << letteredAiken("АВСD", 2) << QString();
    QTest::newRow("Latin and Russian mixed")
        << letteredAiken("ABCD", 1, 17) + letteredAiken("АБВГ", 1, 17)
        << "line 121: the options are "
           "lettered А, Б, В, Г here, but A, B, C, D in the question on line 1; letter them one way in the whole file";
}

void TestBankTool::aikenLetterings()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, refused);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(writeAll(dir.filePath("questions.txt"), file));
    const Run run = runTool({"import", dir.filePath("questions.txt"), dir.filePath("bank.bmp")});
    if (!refused.isEmpty()) {
        QCOMPARE(run.code, 1);
        QVERIFY2(QString::fromUtf8(run.err).contains(refused), run.err);
        QCOMPARE(filesIn(dir), QStringList{"questions.txt"});
        return;
    }
    QVERIFY2(run.code == 0, run.err);
    const Run print = runTool({"print", dir.filePath("bank.bmp")});
    QCOMPARE(print.out, printedLines(numbers(1, QuestionCount)));
}

void TestBankTool::encodings_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("expected");  // on standard error; empty: nothing there

    const QString text = QString::fromUtf8(quizFile("aiken", 34));
    auto utf16 = [&](bool littleEndian, bool mark) {
        QByteArray bytes = mark ? (littleEndian ? QByteArray("\xFF\xFE") : QByteArray("\xFE\xFF")) : QByteArray();
        for (const QChar c : text) {
            const char16_t u = c.unicode();
            const char lo = char(u & 0xFF), hi = char(u >> 8);
            bytes += littleEndian ? QByteArray{&lo, 1} + QByteArray{&hi, 1} : QByteArray{&hi, 1} + QByteArray{&lo, 1};
        }
        return bytes;
    };
    const QByteArray cp1251 = windows1251(text);
    const QByteArray crlf = QByteArray(quizFile("aiken", 34)).replace("\n", "\r\n");

    QTest::newRow("UTF-8") << quizFile("aiken", 34) << QStringList{} << 0 << QString();
    QTest::newRow("UTF-8 with a byte order mark") << "\xEF\xBB\xBF" + crlf << QStringList{} << 0 << QString();
    QTest::newRow("UTF-16 LE with a mark") << utf16(true, true) << QStringList{} << 0 << QString();
    QTest::newRow("UTF-16 BE with a mark") << utf16(false, true) << QStringList{} << 0 << QString();
    QTest::newRow("UTF-16 with no mark") << utf16(true, false) << QStringList{} << 0
                                         << "note: the file has no byte order mark, but its zero bytes show UTF-16";
    QTest::newRow("UTF-16 forced") << utf16(true, false) << QStringList{"--encoding", "utf-16"} << 0 << QString();
    QTest::newRow("Windows-1251")
        << cp1251 << QStringList{} << 0
        << "questions.txt: line 1, column 1: note: byte 0xC2 is no UTF-8; reading the file as Windows-1251 (give "
           "--encoding to choose)";
    QTest::newRow("Windows-1251 forced") << cp1251 << QStringList{"--encoding", "windows-1251"} << 0 << QString();
    QTest::newRow("Windows-1251 read as forced UTF-8")
        << cp1251 << QStringList{"--encoding", "utf-8"} << 1 << "line 1, column 1: invalid UTF-8 (byte 0xC2)";
    QTest::newRow("UTF-16 with a lone surrogate")
        << utf16(true, true) + QByteArray("\x00\xD8\n\x00", 4) << QStringList{} << 1
        << "line 239, column 1: invalid UTF-16 (a lone surrogate)";
    QTest::newRow("UTF-16 cut in a character")
        << utf16(true, true) + "x" << QStringList{} << 1 << "the file ends in the middle of a UTF-16 character";
}

void TestBankTool::encodings()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QFETCH(QString, expected);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(writeAll(dir.filePath("questions.txt"), file));
    const Run run = runTool(
        QStringList{"import", dir.filePath("questions.txt"), dir.filePath("bank.bmp"), "--format", "aiken"} + args);
    QCOMPARE(run.code, code);
    const QString err = QString::fromUtf8(run.err);
    if (expected.isEmpty())
        QVERIFY2(err.isEmpty(), qPrintable(err));
    else
        QVERIFY2(err.contains(expected), qPrintable(err));
    if (code != 0) {
        QCOMPARE(filesIn(dir), QStringList{"questions.txt"});
        return;
    }
    const Run print = runTool({"print", dir.filePath("bank.bmp")});
    QCOMPARE(print.out, printedLines(numbers(1, QuestionCount)));
}

void TestBankTool::dryRunShowsTheChoiceAndWritesNothing()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(writeAll(dir.filePath("questions.txt"), "Верно ли? {T}\n\n" + quizFile("gift", 36, 1)));
    for (const QStringList &bank : {QStringList{}, QStringList{dir.filePath("bank.bmp")}}) {
        const Run run = runTool(QStringList{"import", dir.filePath("questions.txt")} + bank
                                + QStringList{"--random", "34", "--seed", "7", "--dry-run"});
        QVERIFY2(run.code == 0, run.err);
        const QString out = QString::fromUtf8(run.out);
        QVERIFY2(run.err.contains("skipped (true/false question)"), run.err);
        QVERIFY2(out.contains("questions found: 37; suitable: 36; taken: 34; skipped: 1 (of another kind: 1)"),
                 qPrintable(out));
        QVERIFY2(out.contains("a dry run: no bank written"), qPrintable(out));
        // Each question with its number and line in the file, the right answer marked.
        const QStringList lines = out.split(u'\n');
        QCOMPARE(lines.filter(QRegularExpression("^\\d+\\. \\(question \\d+, line \\d+\\) Вопрос \\d+")).size(), 34);
        QCOMPARE(lines.filter(QRegularExpression("^   \\+ Верный ответ \\d+$")).size(), 34);
        QCOMPARE(lines.filter(QRegularExpression("^   - Неверный ответ \\d+\\.\\d$")).size(), 3 * 34);
        // The random pick is among the suitable questions: never the true/false one.
        QVERIFY2(lines.filter(QRegularExpression("^\\d+\\. \\(question 1, ")).isEmpty(), qPrintable(out));
        QCOMPARE(filesIn(dir), QStringList{"questions.txt"});
    }
}

void TestBankTool::moodleXmlCategory_data()
{
    QTest::addColumn<QString>("category");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("expected");

    QTest::newRow("a category and those under it")
        << "Алгебра" << 0 << "the questions of the category «Алгебра» and those under it: 34 of the file's 40";
    QTest::newRow("a category under another")
        << "$course$/top/Алгебра/Дроби" << 1 << "the file holds 10 questions; the bank needs exactly 34";
    QTest::newRow("a category the file has not")
        << "Физика" << 1 << "no category «Физика»; the file's categories: «Алгебра», «Геометрия», «Алгебра/Дроби»";
}

void TestBankTool::moodleXmlCategory()
{
    QFETCH(QString, category);
    QFETCH(int, code);
    QFETCH(QString, expected);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(
        writeAll(dir.filePath("questions.xml"), moodleXml({{"Алгебра", 24}, {"Геометрия", 6}, {"Алгебра/Дроби", 10}})));
    const Run run = runTool({"import", dir.filePath("questions.xml"), "--category", category, "--dry-run"});
    QCOMPARE(run.code, code);
    QVERIFY2(QString::fromUtf8(run.err).contains(expected), run.err);
    if (code == 0)
        QVERIFY2(run.out.contains("categories, which are no questions: 3"), run.out);
}

void TestBankTool::messagesInRussianUnderARussianLocale()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(writeAll(dir.filePath("questions.txt"), "Верно ли? {T}\n\n" + quizFile("gift", 32)));
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("LANG", "ru_RU.UTF-8");
    process.setProcessEnvironment(env);
    process.start(Tool, {"import", dir.filePath("questions.txt"), dir.filePath("bank.bmp")});
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.exitCode(), 1);
    const QString err = QString::fromUtf8(process.readAllStandardError());
    for (const char *part :
         {"строка 1, столбец 11: пропущен (вопрос «верно/неверно»)",
          "подходят только 32 из 33 вопросов файла; в банке должно быть ровно 34", "bank.bmp не записан: 1 ошибка"})
        QVERIFY2(err.contains(QString::fromUtf8(part)), qPrintable(err));

    // The command line's own errors too, in the results tool's words.
    process.start(Tool, {"print", "--bogus", dir.filePath("bank.bmp")});
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.exitCode(), 2);
    const QString usage = QString::fromUtf8(process.readAllStandardError());
    QVERIFY2(usage.startsWith(QString::fromUtf8("tester-bank: неизвестный ключ 'bogus'.\n")), qPrintable(usage));
}

QTEST_GUILESS_MAIN(TestBankTool)
#include "test_banktool.moc"
