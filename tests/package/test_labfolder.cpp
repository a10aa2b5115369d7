// The lab launcher's reading of /etc/tester.conf and its checks of the
// working folder, on folders prepared in a temporary directory.

#include "LabFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

class TestLabFolder : public QObject
{
    Q_OBJECT

private slots:
    void inspect_data();
    void inspect();
    void describe_data();
    void describe();
};

namespace {

// What a row puts into the temporary directory before the check.
enum Layout {
    GoodFolder,  // folder/ with rainbow.bmp and temp.txt
    NoBank,
    NoLog,
    ReadOnlyLog,      // temp.txt mode 0444: the program refuses it, root included
    ReadOnlyBank,     // rainbow.bmp mode 0444: each test copies it, so that is fine
    LogIsNullDevice,  // temp.txt a link to /dev/null, which would lose every result
    BankIsFolder,
    NoFolder,
    FolderIsFile,
};

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(path));
    file.write(bytes);
}

void prepare(const QString &base, Layout layout)
{
    const QString folder = base + QStringLiteral("/folder");
    if (layout == FolderIsFile) {
        writeFile(folder, "not a folder");
        return;
    }
    if (layout == NoFolder)
        return;
    QVERIFY(QDir().mkpath(folder));
    if (layout == BankIsFolder)
        QVERIFY(QDir().mkpath(folder + QStringLiteral("/rainbow.bmp")));
    else if (layout != NoBank)
        writeFile(folder + QStringLiteral("/rainbow.bmp"), QByteArray(9678, 'x'));
    if (layout != NoLog)
        writeFile(folder + QStringLiteral("/temp.txt"), QByteArray());
    if (layout == ReadOnlyLog)
        QVERIFY(::chmod(QFile::encodeName(folder + QStringLiteral("/temp.txt")).constData(), 0444) == 0);
    if (layout == ReadOnlyBank)
        QVERIFY(::chmod(QFile::encodeName(folder + QStringLiteral("/rainbow.bmp")).constData(), 0444) == 0);
    if (layout == LogIsNullDevice) {
        QFile::remove(folder + QStringLiteral("/temp.txt"));
        QVERIFY(QFile::link(QStringLiteral("/dev/null"), folder + QStringLiteral("/temp.txt")));
    }
}

}  // namespace

void TestLabFolder::inspect_data()
{
    // `config`: the configuration file's text, with BASE standing for the
    // temporary directory; a null string leaves the file out. `folder`: the
    // folder expected, BASE again. `problems`: a piece of each English problem.
    QTest::addColumn<QString>("config");
    QTest::addColumn<int>("layout");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("usable");
    QTest::addColumn<QStringList>("problems");

    const QString base = QStringLiteral("BASE/folder");
    QTest::newRow("one_line_good_folder") << "BASE/folder\n" << int(GoodFolder) << base << true << QStringList();
    QTest::newRow("comments_blanks_and_spaces_around") << "# the lab's folder\n\n   BASE/folder/  \n"
                                                       << int(GoodFolder) << base << true << QStringList();
    QTest::newRow("no_line_end") << "BASE/folder" << int(GoodFolder) << base << true << QStringList();
    QTest::newRow("second_line_named") << "BASE/folder\n/srv/other\n"
                                       << int(GoodFolder) << base << true << QStringList{"more than one folder"};
    QTest::newRow("append_only_setting_off") << "BASE/folder\nappend-only = no\n"
                                             << int(GoodFolder) << base << true << QStringList();
    QTest::newRow("append_only_setting_misspelt")
        << "append-only=maybe\nBASE/folder\n"
        << int(GoodFolder) << base << true << QStringList{"\"append-only=maybe\" must be yes or no"};
    QTest::newRow("read_only_bank_is_copied") << "BASE/folder\n" << int(ReadOnlyBank) << base << true << QStringList();
    QTest::newRow("log_links_to_a_device")
        << "BASE/folder\n"
        << int(LogIsNullDevice) << base << true << QStringList{"temp.txt is not a regular file"};
    QTest::newRow("no_configuration_file_uses_default")
        << QString() << int(GoodFolder) << base << true << QStringList{"Cannot read the configuration file"};
    QTest::newRow("only_comments_uses_default")
        << "# nothing here\n"
        << int(GoodFolder) << base << true << QStringList{"names no working folder"};
    QTest::newRow("relative_path") << "folder\n"
                                   << int(GoodFolder) << "folder" << false << QStringList{"must be an absolute path"};
    QTest::newRow("folder_missing") << "BASE/folder\n"
                                    << int(NoFolder) << base << false << QStringList{"BASE/folder is missing"};
    QTest::newRow("folder_is_a_file") << "BASE/folder\n"
                                      << int(FolderIsFile) << base << false << QStringList{"is not a folder"};
    QTest::newRow("bank_missing") << "BASE/folder\n"
                                  << int(NoBank) << base << true
                                  << QStringList{"bank BASE/folder/rainbow.bmp is missing"};
    QTest::newRow("bank_is_a_folder") << "BASE/folder\n"
                                      << int(BankIsFolder) << base << true
                                      << QStringList{"rainbow.bmp is not a regular file"};
    QTest::newRow("log_missing") << "BASE/folder\n"
                                 << int(NoLog) << base << true << QStringList{"log BASE/folder/temp.txt is missing"};
    QTest::newRow("log_read_only") << "BASE/folder\n"
                                   << int(ReadOnlyLog) << base << true << QStringList{"temp.txt cannot be written"};
}

void TestLabFolder::inspect()
{
    QFETCH(QString, config);
    QFETCH(int, layout);
    QFETCH(QString, folder);
    QFETCH(bool, usable);
    QFETCH(QStringList, problems);
    // Only one row turns the append-only log off.
    const bool appendOnly = QTest::currentDataTag() != QByteArray("append_only_setting_off");

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString base = dir.path();
    prepare(base, Layout(layout));
    const QString configPath = base + QStringLiteral("/tester.conf");
    if (!config.isNull())
        writeFile(configPath, config.replace(QStringLiteral("BASE"), base).toUtf8());

    // The default folder is the prepared one, so that a fallback is visible only in the problems.
    const LabFolder lab = inspectLabFolder(configPath, base + QStringLiteral("/folder"));
    QCOMPARE(lab.path, folder.replace(QStringLiteral("BASE"), base));
    QCOMPARE(lab.usable, usable);
    QCOMPARE(lab.appendOnly, appendOnly);
    QStringList english;
    for (const LabProblem &problem : lab.problems) {
        QVERIFY2(!problem.russian.isEmpty(), qPrintable(problem.english));
        english.append(problem.english);
    }
    QCOMPARE(english.size(), problems.size());
    for (qsizetype i = 0; i < problems.size(); ++i)
        QVERIFY2(english[i].contains(problems[i].replace(QStringLiteral("BASE"), base)), qPrintable(english[i]));
}

void TestLabFolder::describe_data()
{
    QTest::addColumn<bool>("usable");
    QTest::addColumn<bool>("bankReady");
    QTest::addColumn<bool>("logReady");
    QTest::addColumn<QString>("consequence");
    QTest::newRow("folder_unusable") << false << false << false << "a test cannot be taken";
    QTest::newRow("no_bank") << true << false << true << "a test cannot be taken";
    QTest::newRow("only_the_log") << true << true << false << "its result cannot be saved";
    QTest::newRow("only_the_configuration") << true << true << true << "A test can be taken as usual";
}

void TestLabFolder::describe()
{
    QFETCH(bool, usable);
    QFETCH(bool, bankReady);
    QFETCH(bool, logReady);
    QFETCH(QString, consequence);
    LabFolder lab;
    lab.usable = usable;
    lab.bankReady = bankReady;
    lab.logReady = logReady;
    lab.problems = {{QStringLiteral("первая"), QStringLiteral("first")},
                    {QStringLiteral("вторая"), QStringLiteral("second")}};
    const QString text = describeProblems(lab);
    QVERIFY(text.startsWith(QStringLiteral("первая\nвторая\n")));
    const qsizetype english = text.indexOf(QStringLiteral("\n\nfirst\nsecond\n"));
    QVERIFY(english > text.indexOf(QStringLiteral("вторая")));
    QVERIFY2(text.indexOf(consequence) > english, qPrintable(text));
}

QTEST_GUILESS_MAIN(TestLabFolder)
#include "test_labfolder.moc"
