// Loading the question file: line splitting, dealing, and what a failed load leaves.

#include "IoError.h"
#include "QuestionFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <dirent.h>

namespace {

QByteArray numberedLines(const char *prefix, int count, const char *end = "\r\n")
{
    QByteArray text;
    for (int i = 1; i <= count; ++i)
        text += prefix + QByteArray::number(i) + end;
    return text;
}

// A question file: 1078 header bytes, then the window bytes, padded with 'x'
// to `size` bytes (at least the window's end, 9678, unless told shorter).
QByteArray questionFile(const QByteArray &window, qint64 size = 9678, char headerByte = 'H')
{
    QByteArray file(TextWindowOffset, headerByte);
    file += window;
    if (file.size() < size)
        file += QByteArray(size - file.size(), 'x');
    return file.left(size);
}

QByteArray &slot(TQuestionBank &bank, const QString &table, int index)
{
    if (table == "B") return bank.BankLines[index];
    if (table == "Q") return bank.QuestionTexts[index];
    if (table == "C") return bank.CorrectAnswers[index];
    if (table == "O1") return bank.OtherAnswers1[index];
    if (table == "O2") return bank.OtherAnswers2[index];
    return bank.OtherAnswers3[index];
}

int openDescriptors()
{
    return int(QDir("/proc/self/fd").entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size());
}

} // namespace

class TestQuestionFile : public QObject
{
    Q_OBJECT

private slots:
    void load_data();
    void load();
    void missingAndRefusedFiles_data();
    void missingAndRefusedFiles();
    void failedLoadsLeakNoDescriptor();
};

// Each row: the file's bytes, whether an earlier load of lines "E1".."E180"
// ran first, the code the load ends with (0: loaded), and what the tables then
// hold, as "table:index=value" (B = BankLines, Q, C, O1, O2, O3 = the question tables).
void TestQuestionFile::load_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("earlierLoad");
    QTest::addColumn<int>("code");
    QTest::addColumn<QStringList>("expected");

    const QStringList fullDeal{"Q:1=L1", "C:1=L2", "O1:1=L3", "O2:1=L4", "O3:1=L5", "Q:2=L6",
                               "O3:34=L170", "B:170=L170", "Q:35=", "C:36=", "O3:36="};

    QTest::newRow("crlf_lines_fill_slots_1_to_34")
        << questionFile(numberedLines("L", 170)) << false << 0 << fullDeal;
    QTest::newRow("cr_only_same_as_crlf")
        << questionFile(numberedLines("L", 170, "\r")) << false << 0 << fullDeal;
    QTest::newRow("lf_cr_same_as_crlf")
        << questionFile(numberedLines("L", 170, "\n\r")) << false << 0 << fullDeal;
    QTest::newRow("lf_inside_line_is_dropped")
        << questionFile("L\n1\r" + numberedLines("L", 170).mid(4)) << false << 0 << fullDeal;
    QTest::newRow("lf_only_yields_no_line")
        << questionFile(numberedLines("L", 170, "\n")) << false << 0
        << QStringList{"B:1=", "Q:1=", "O3:34="};
    QTest::newRow("lf_only_keeps_earlier_lines")
        << questionFile(numberedLines("L", 170, "\n")) << true << 0
        << QStringList{"B:1=E1", "Q:1=E1", "O3:34=E170"};
    QTest::newRow("cr_cr_stores_an_empty_line_and_shifts")
        << questionFile("L1\r\r" + numberedLines("L", 170).mid(4)) << false << 0
        << QStringList{"Q:1=L1", "C:1=", "O1:1=L2", "O2:1=L3", "O3:1=L4", "Q:2=L5"};
    QTest::newRow("nul_byte_stays_in_line")
        << questionFile(QByteArray("a\0b\r", 4) + numberedLines("L", 169)) << false << 0
        << QStringList{QStringLiteral("Q:1=a") + QChar(0) + "b", "C:1=L1"};
    QTest::newRow("high_bytes_pass_unchanged")
        << questionFile("\xD2\xE5\xF1\xF2\xFF\x01\r") << false << 0
        << QStringList{QString::fromLatin1("Q:1=\xD2\xE5\xF1\xF2\xFF\x01")};
    QTest::newRow("last_line_without_cr_is_dropped")
        << questionFile(numberedLines("L", 169) + "L170 never ended") << false << 0
        << QStringList{"O2:34=L169", "O3:34=", "B:170="};
    QTest::newRow("more_than_180_lines_are_ignored")
        << questionFile(numberedLines("L", 400)) << false << 0
        << QStringList{"B:180=L180", "O3:34=L170", "Q:35="};
    QTest::newRow("100_lines_after_no_earlier_load")
        << questionFile(numberedLines("L", 100)) << false << 0
        << QStringList{"O3:20=L100", "Q:21=", "O3:34=", "B:101="};
    QTest::newRow("100_lines_after_a_longer_file_keep_its_lines")
        << questionFile(numberedLines("L", 100)) << true << 0
        << QStringList{"O3:20=L100", "Q:21=E101", "O3:34=E170", "B:171=E171", "B:180=E180"};
    QTest::newRow("header_and_bytes_past_the_window_change_nothing")
        << questionFile(numberedLines("L", 170), 9678, '\r') + "\r\n\rM1\rM2\r" << false << 0
        << fullDeal;

    // A window whose last byte ends a line: "L1".."L170", then "LAST\r" closing the window.
    QByteArray full = numberedLines("L", 170);
    const QString lastLine = QString(TextWindowSize - full.size() - 5, 'p') + "LAST";
    full += lastLine.toLatin1() + '\r';
    Q_ASSERT(full.size() == TextWindowSize);
    QTest::newRow("exactly_9678_bytes_loads")
        << questionFile(full, 9678) << false << 0 << QStringList{"O3:34=L170", "B:171=" + lastLine};
    QTest::newRow("9677_bytes_fail_after_storing_completed_lines")
        << questionFile(full, 9677) << false << 100
        << QStringList{"B:1=L1", "B:170=L170", "B:171=", "Q:1=", "O3:34="};
    QTest::newRow("9677_bytes_keep_earlier_question_tables")
        << questionFile(full, 9677) << true << 100
        << QStringList{"B:1=L1", "B:170=L170", "B:171=E171", "Q:1=E1", "O3:34=E170"};
    QTest::newRow("shorter_than_1078_fails_before_any_line")
        << QByteArray(500, '\r') << true << 100
        << QStringList{"B:1=E1", "Q:1=E1"};
    QTest::newRow("empty_file_fails")
        << QByteArray() << false << 100 << QStringList{"B:1=", "Q:1="};
}

void TestQuestionFile::load()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, earlierLoad);
    QFETCH(int, code);
    QFETCH(QStringList, expected);

    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath("rainbow.bmp"));
    TQuestionBank bank;

    if (earlierLoad) {
        QFile earlier(path);
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        earlier.write(questionFile(numberedLines("E", 180)));
        earlier.close();
        loadQuestionFile(path, bank);
        QCOMPARE(bank.OtherAnswers3[34], QByteArray("E170"));
    }

    QFile out(path);
    QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(file);
    out.close();

    int got = 0;
    try {
        loadQuestionFile(path, bank);
    } catch (const IoError &error) {
        got = error.code();
    }
    QCOMPARE(got, code);

    for (const QString &check : expected) {
        const qsizetype colon = check.indexOf(':');
        const qsizetype equals = check.indexOf('=');
        const QString table = check.left(colon);
        const int index = check.mid(colon + 1, equals - colon - 1).toInt();
        const QByteArray value = check.mid(equals + 1).toLatin1();
        QVERIFY2(slot(bank, table, index) == value,
                 qPrintable(check + " but holds \"" + QString::fromLatin1(slot(bank, table, index)) + '"'));
    }
}

void TestQuestionFile::missingAndRefusedFiles_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<int>("code");

    QTest::newRow("missing_file") << "none" << 2;
    QTest::newRow("read_only_file_even_for_root") << "readonly" << 5;
    QTest::newRow("folder_in_place_of_file") << "folder" << 5;
    QTest::newRow("group_writable_only_still_loads") << "groupwrite" << 0;
}

void TestQuestionFile::missingAndRefusedFiles()
{
    QFETCH(QString, setup);
    QFETCH(int, code);

    QTemporaryDir dir;
    const QString path = dir.filePath("rainbow.bmp");
    if (setup == "folder") {
        QVERIFY(QDir(dir.path()).mkdir("rainbow.bmp"));
    } else if (setup != "none") {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(questionFile(numberedLines("L", 170)));
        file.close();
        QVERIFY(file.setPermissions(setup == "readonly"
                                        ? QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther
                                        : QFile::ReadOwner | QFile::ReadGroup | QFile::WriteGroup));
    }

    TQuestionBank bank;
    bank.QuestionTexts[1] = "kept";
    int got = 0;
    try {
        loadQuestionFile(QFile::encodeName(path), bank);
    } catch (const IoError &error) {
        got = error.code();
    }
    QCOMPARE(got, code);
    QCOMPARE(bank.QuestionTexts[1], QByteArray(code ? "kept" : "L1"));
    QCOMPARE(QFileInfo(path).exists(), setup != "none");  // never created
}

void TestQuestionFile::failedLoadsLeakNoDescriptor()
{
    QTemporaryDir dir;
    const QByteArray shortFile = QFile::encodeName(dir.filePath("short.bmp"));
    const QByteArray readOnly = QFile::encodeName(dir.filePath("readonly.bmp"));
    for (const QByteArray &path : {shortFile, readOnly}) {
        QFile file(QFile::decodeName(path));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(2000, 'a'));
        file.close();
    }
    QVERIFY(QFile::setPermissions(QFile::decodeName(readOnly), QFile::ReadOwner));

    const int before = openDescriptors();
    TQuestionBank bank;
    for (int i = 0; i < 200; ++i) {
        for (const QByteArray &path : {shortFile, readOnly}) {
            try {
                loadQuestionFile(path, bank);
                QFAIL("the load should fail");
            } catch (const IoError &) {
            }
        }
    }
    QCOMPARE(openDescriptors(), before);
}

QTEST_APPLESS_MAIN(TestQuestionFile)
#include "tst_questionfile.moc"
