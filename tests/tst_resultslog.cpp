// Scoring a finished test and appending its block to the results log.

#include "Cp1251.h"
#include "IoError.h"
#include "ResultsLog.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <unistd.h>

namespace {

QByteArray cp1251(const char16_t *text)
{
    return toWindows1251(QStringView(text));
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

TStudentRecord defaultStudent()
{
    TStudentRecord student;
    student.StudentName = cp1251(u"Тестов Т.Т.");
    student.GroupNumber = "2004";
    return student;
}

// Failing platform steps for the append: a disk that fills after a few
// bytes, a flush that fails, a close that fails.
int bytesBeforeFull = 0;
ssize_t writeUntilFull(int fd, const void *data, size_t size)
{
    if (bytesBeforeFull <= 0) {
        errno = ENOSPC;
        return -1;
    }
    const ssize_t n = ::write(fd, data, qMin(size, size_t(bytesBeforeFull)));
    if (n > 0)
        bytesBeforeFull -= int(n);
    return n;
}
int failingFsync(int) { errno = EIO; return -1; }
int failingClose(int fd) { ::close(fd); errno = EIO; return -1; }

} // namespace

class TestResultsLog : public QObject
{
    Q_OBJECT

private slots:
    void percentage_data();
    void percentage();
    void score_data();
    void score();
    void block_data();
    void block();
    void appendGoesAfterLastByte_data();
    void appendGoesAfterLastByte();
    void refusedLogIsNeitherCreatedNorTouched_data();
    void refusedLogIsNeitherCreatedNorTouched();
    void failedWriteLeavesLogByteIdentical_data();
    void failedWriteLeavesLogByteIdentical();
    void fullDeviceReportsDiskFull();
    void concurrentFinishesLeaveWholeBlocks();
};

void TestResultsLog::percentage_data()
{
    QTest::addColumn<int>("score");
    QTest::addColumn<int>("percent");
    const int rows[][2] = {{0, 0},   {1, 3},   {2, 6},   {8, 24},  {9, 26},
                           {17, 50}, {25, 74}, {26, 76}, {30, 88}, {33, 97}, {34, 100}};
    for (const auto &row : rows)
        QTest::addRow("%d_right", row[0]) << row[0] << row[1];
}

void TestResultsLog::percentage()
{
    QFETCH(int, score);
    QFETCH(int, percent);
    QCOMPARE(int(percentRight(quint8(score))), percent);
}

void TestResultsLog::score_data()
{
    QTest::addColumn<QList<int>>("given");    // tasks 1..36
    QTest::addColumn<QList<int>>("correct");  // tasks 1..36
    QTest::addColumn<int>("score");

    QList<int> boxes;
    for (int i = 0; i < 36; ++i)
        boxes << 1 + i % 4;
    QTest::newRow("all_match") << boxes << boxes << 34;

    QList<int> shifted = boxes;
    for (int i = 0; i < 4; ++i)
        shifted[i * 8] = shifted[i * 8] % 4 + 1;
    QTest::newRow("four_wrong") << shifted << boxes << 30;

    QTest::newRow("unasked_tasks_hold_5_and_never_match")
        << boxes << (QList<int>{boxes[0]} << QList<int>(35, 5)) << 1;
    QTest::newRow("unsaved_answers_hold_0") << QList<int>(36, 0) << boxes << 0;

    QList<int> onlyExtra(36, 0);
    onlyExtra[34] = onlyExtra[35] = 3;
    QTest::newRow("tasks_35_and_36_are_not_counted") << onlyExtra << QList<int>(36, 3) << 0;
}

void TestResultsLog::score()
{
    QFETCH(QList<int>, given);
    QFETCH(QList<int>, correct);
    QFETCH(int, score);
    TaskTable givenTable, correctTable;
    for (int task = 1; task <= 36; ++task) {
        givenTable[task] = qint16(given[task - 1]);
        correctTable[task] = qint16(correct[task - 1]);
    }
    QCOMPARE(int(countRightAnswers(givenTable, correctTable)), score);
}

void TestResultsLog::block_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QByteArray>("group");
    QTest::addColumn<int>("ticket");
    QTest::addColumn<int>("score");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<QString>("message");

    QTest::newRow("default_name_30_right")
        << cp1251(u"Тестов Т.Т.") << QByteArray("2004") << 0 << 30
        << cp1251(u"Студент Тестов Т.Т.\r\nгруппа 2004\r\nНомер билета - 0\r\n"
                  u"число правильных ответов = 30\r\nпроцент правильных ответов = 88\r\n******\r\n")
        << QStringLiteral("Число правильных ответов равно = 30; процент = 88");
    QTest::newRow("empty_name_and_group_keep_their_blank")
        << QByteArray() << QByteArray() << 0 << 0
        << cp1251(u"Студент \r\nгруппа \r\nНомер билета - 0\r\n"
                  u"число правильных ответов = 0\r\nпроцент правильных ответов = 0\r\n******\r\n")
        << QStringLiteral("Число правильных ответов равно = 0; процент = 0");
    QTest::newRow("all_right_with_ticket_from_hidden_start")
        << QByteArray("A") << QByteArray("12") << 1 << 34
        << cp1251(u"Студент A\r\nгруппа 12\r\nНомер билета - 1\r\n"
                  u"число правильных ответов = 34\r\nпроцент правильных ответов = 100\r\n******\r\n")
        << QStringLiteral("Число правильных ответов равно = 34; процент = 100");
}

void TestResultsLog::block()
{
    QFETCH(QByteArray, name);
    QFETCH(QByteArray, group);
    QFETCH(int, ticket);
    QFETCH(int, score);
    QFETCH(QByteArray, expected);
    QFETCH(QString, message);

    TStudentRecord student;
    student.TicketNumber = quint8(ticket);
    student.StudentName = name;
    student.GroupNumber = group;
    const quint8 percent = percentRight(quint8(score));
    QCOMPARE(resultBlock(student, quint8(score), percent), expected);
    QCOMPARE(scoreMessage(quint8(score), percent), message);
}

void TestResultsLog::appendGoesAfterLastByte_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::newRow("empty_log_begins_with_block") << QByteArray();
    QTest::newRow("log_without_final_line_break_joins_first_line") << QByteArray("last line");
    QTest::newRow("log_with_earlier_block") << QByteArray("earlier\r\n******\r\n");
}

void TestResultsLog::appendGoesAfterLastByte()
{
    QFETCH(QByteArray, before);
    QTemporaryDir dir;
    const QString path = dir.filePath("temp.txt");
    writeFile(path, before);

    const QByteArray first = resultBlock(defaultStudent(), 30, 88);
    TStudentRecord second = defaultStudent();
    second.StudentName = "Second";
    const QByteArray next = resultBlock(second, 1, 3);

    appendToResultsLog(QFile::encodeName(path), first);
    appendToResultsLog(QFile::encodeName(path), next);
    QCOMPARE(readAll(path), before + first + next);
}

void TestResultsLog::refusedLogIsNeitherCreatedNorTouched_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<int>("code");
    QTest::newRow("missing_log_is_not_created") << "none" << 2;
    QTest::newRow("read_only_log_even_for_root") << "readonly" << 5;
}

void TestResultsLog::refusedLogIsNeitherCreatedNorTouched()
{
    QFETCH(QString, setup);
    QFETCH(int, code);
    QTemporaryDir dir;
    const QString path = dir.filePath("temp.txt");
    const QByteArray earlier("earlier block\r\n");
    if (setup == "readonly") {
        writeFile(path, earlier);
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    }

    int got = 0;
    try {
        appendToResultsLog(QFile::encodeName(path), resultBlock(defaultStudent(), 1, 3));
    } catch (const IoError &error) {
        got = error.code();
    }
    QCOMPARE(got, code);
    if (setup == "none") {
        QVERIFY(!QFile::exists(path));
        // Once the log is there, the same finish succeeds.
        writeFile(path, QByteArray());
        appendToResultsLog(QFile::encodeName(path), resultBlock(defaultStudent(), 1, 3));
        QCOMPARE(readAll(path), resultBlock(defaultStudent(), 1, 3));
    } else {
        QCOMPARE(readAll(path), earlier);
    }
}

void TestResultsLog::failedWriteLeavesLogByteIdentical_data()
{
    QTest::addColumn<int>("fullAfter");  // bytes the disk takes; -1: room enough, -2: one byte short
    QTest::addColumn<bool>("fsyncFails");
    QTest::addColumn<bool>("closeFails");
    QTest::addColumn<int>("code");

    QTest::newRow("disk_full_at_first_byte") << 0 << false << false << 101;
    QTest::newRow("disk_full_part_way") << 40 << false << false << 101;
    QTest::newRow("disk_full_one_byte_short") << -2 << false << false << 101;
    QTest::newRow("flush_fails") << -1 << true << false << EIO;
    QTest::newRow("close_fails") << -1 << false << true << EIO;
}

void TestResultsLog::failedWriteLeavesLogByteIdentical()
{
    QFETCH(int, fullAfter);
    QFETCH(bool, fsyncFails);
    QFETCH(bool, closeFails);
    QFETCH(int, code);

    QTemporaryDir dir;
    const QString path = dir.filePath("temp.txt");
    const QByteArray earlier = resultBlock(defaultStudent(), 12, 35);
    writeFile(path, earlier);

    const QByteArray block = resultBlock(defaultStudent(), 30, 88);
    LogFileOps ops = systemLogFileOps();
    if (fullAfter != -1) {
        bytesBeforeFull = fullAfter == -2 ? int(block.size()) - 1 : fullAfter;
        ops.write = writeUntilFull;
    }
    if (fsyncFails)
        ops.fsync = failingFsync;
    if (closeFails)
        ops.close = failingClose;

    int got = 0;
    try {
        appendToResultsLog(QFile::encodeName(path), block, ops);
    } catch (const IoError &error) {
        got = error.code();
    }
    QCOMPARE(got, code);
    QCOMPARE(readAll(path), earlier);

    // The log is whole and usable: the next finish appends after the earlier block.
    appendToResultsLog(QFile::encodeName(path), block);
    QCOMPARE(readAll(path), earlier + block);
}

void TestResultsLog::fullDeviceReportsDiskFull()
{
    if (!QFile::exists("/dev/full"))
        QSKIP("no /dev/full here");
    QTemporaryDir dir;
    const QString path = dir.filePath("temp.txt");
    QVERIFY(QFile::link("/dev/full", path));
    try {
        appendToResultsLog(QFile::encodeName(path), resultBlock(defaultStudent(), 30, 88));
        QFAIL("a full device must refuse the block");
    } catch (const IoError &error) {
        QCOMPARE(error.code(), 101);
        QCOMPARE(error.message(), QStringLiteral("Disk full"));
    }
}

void TestResultsLog::concurrentFinishesLeaveWholeBlocks()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("temp.txt");
    writeFile(path, QByteArray());

    const int processes = 12;
    const int blocksEach = 25;
    QList<QProcess *> running;
    for (int p = 0; p < processes; ++p) {
        auto *process = new QProcess(this);
        process->start(LOG_APPEND_HELPER,
                       {path, QStringLiteral("P%1").arg(p), QString::number(blocksEach)});
        running << process;
    }
    for (QProcess *process : running) {
        QVERIFY(process->waitForFinished(60000));
        QCOMPARE(process->exitCode(), 0);
        delete process;
    }

    // Every block is whole, and each process's blocks come in its order.
    const QByteArray log = readAll(path);
    QList<QByteArray> lines = log.split('\n');
    QCOMPARE(lines.takeLast(), QByteArray());
    QCOMPARE(lines.size(), processes * blocksEach * 6);
    QHash<QByteArray, int> nextOf;
    for (qsizetype i = 0; i < lines.size(); i += 6) {
        const QByteArray name = lines[i].mid(cp1251(u"Студент ").size()).chopped(1);
        TStudentRecord student;
        student.StudentName = name;
        student.GroupNumber = "2004";
        const int n = nextOf[name]++;
        const QByteArray expected = resultBlock(student, quint8(n % 35), percentRight(quint8(n % 35)));
        QByteArray got;
        for (int k = 0; k < 6; ++k)
            got += lines[i + k] + '\n';
        QCOMPARE(got, expected);
    }
    QCOMPARE(nextOf.size(), processes);
}

QTEST_GUILESS_MAIN(TestResultsLog)
#include "tst_resultslog.moc"
