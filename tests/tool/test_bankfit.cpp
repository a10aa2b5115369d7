// tester-bank warns of a question or an answer that the program's test window
// would not show whole. The texts at the edge are found with the program's own
// window, which then judges them as a student sees them, and the tool, run as
// a process with no display, has to warn of exactly those.

#include "CoreText.h"
#include "QuestionFile.h"
#include "RandomSource.h"
#include "ToolRun.h"
#include "Unit1.h"
#include "Unit2.h"
#include "ui_Unit2.h"

#include <QApplication>
#include <QImage>
#include <QProcess>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

const QString Tool = QStringLiteral(BANKTOOL_PATH);
const QString DataDir = QStringLiteral(TESTER_DATA_DIR);

// The tool as a teacher runs it on a machine without a display; Qt's platform
// is the tool's own choice.
ToolRun runTool(const QStringList &args)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY", "LC_ALL", "LC_MESSAGES"})
        env.remove(QString::fromLatin1(name));
    env.insert("LANG", "C.UTF-8");
    return runProcess(Tool, args, QString(), env);
}

// The test window as the program shows question 1 of its bank: the right
// answer in the first box.
class Window
{
public:
    Window()
    {
        form = std::make_unique<TForm2>(session);
        Form2 = form.get();
        form->show();
        setRandomSourceForTesting([](int) { return 0; });
    }
    ~Window()
    {
        Form2 = nullptr;
        setRandomSourceForTesting({});
    }

    void show(const QString &question, const QString &answer)
    {
        session.QuestionBank.QuestionTexts[1] = toWindows1251(question);
        session.QuestionBank.CorrectAnswers[1] = toWindows1251(answer);
        session.TestState.TaskNumber = 1;
        session.TestState.CurrentQuestion = 1;
        form->ShowTask();
        QCoreApplication::processEvents();
    }

    // The question box would need scrolling to show the whole question.
    bool questionHidden() const { return form->controls().Memo1->verticalScrollBar()->maximum() > 0; }

    // The answer box moves its text when its cursor goes to the end: the box
    // does not show the whole answer at once.
    bool answerHidden() const
    {
        QLineEdit *box = form->controls().Edit1;
        const QImage start = box->grab().toImage();
        box->end(false);
        const QImage end = box->grab().toImage();
        box->home(false);
        return start != end;
    }

    TestSession session;  // before the window, which works on it
    std::unique_ptr<TForm2> form;
};

// The longest text of `step` repeated after `start` for which `fits` holds.
template<typename Fits> QString longestFitting(QString text, const QString &step, Fits fits)
{
    while (fits(text + step))
        text += step;
    return text;
}

}  // namespace

class TestBankFit : public QObject
{
    Q_OBJECT

private slots:
    void warnsOfWhatTheWindowCuts_data();
    void warnsOfWhatTheWindowCuts();
    void shippedBankShowsWhole();
};

void TestBankFit::warnsOfWhatTheWindowCuts_data()
{
    QTest::addColumn<int>("line");  // of the source: 6 the question, 7 the right answer of question 2
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("hidden");
    QTest::addColumn<QString>("warning");

    Window window;
    const QString answer = QStringLiteral("Верный ответ");
    const QString question = QStringLiteral("Вопрос");
    // Short words, so that the six lines end close to the box's edge.
    const QString sixLines = longestFitting(question, QStringLiteral(" в"), [&](const QString &q) {
        window.show(q, answer);
        return !window.questionHidden();
    });
    // Narrow full stops last: no glyph there reaches past its advance.
    QString wide = longestFitting(answer, QStringLiteral("ш"), [&](const QString &a) {
        window.show(question, a);
        return !window.answerHidden();
    });
    wide = longestFitting(wide, QStringLiteral("."), [&](const QString &a) {
        window.show(question, a);
        return !window.answerHidden();
    });

    QTest::newRow("question of six lines") << 6 << sixLines << false << QString();
    QTest::newRow("question of seven lines")
        << 6 << sixLines + " в" << true
        << "line 6 (question 2, question text): warning: the question takes 7 lines of the "
           "question box, which shows 6 without scrolling";
    QTest::newRow("answer that fits") << 7 << wide << false << QString();
    QTest::newRow("answer a few pixels too wide")
        << 7 << wide + "." << true << "line 7 (question 2, right answer): warning: the answer is ";
}

void TestBankFit::warnsOfWhatTheWindowCuts()
{
    QFETCH(int, line);
    QFETCH(QString, text);
    QFETCH(bool, hidden);
    QFETCH(QString, warning);

    {
        Window window;
        line == 6 ? window.show(text, QStringLiteral("Да")) : window.show(QStringLiteral("Вопрос"), text);
        QCOMPARE(line == 6 ? window.questionHidden() : window.answerHidden(), hidden);
    }

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QStringList lines = wellFormedSourceLines();
    lines[line - 1] = text;
    const QByteArray source = lines.join(u'\n').toUtf8() + '\n';
    QVERIFY(writeAll(dir.filePath("source.txt"), source));
    QByteArray aiken;  // the same questions in Aiken, seven lines each

    for (int q = 0; q < QuestionCount; ++q) {
        const QStringList e = lines.mid(q * LinesPerQuestion, LinesPerQuestion);
        aiken +=
            (e[0] + "\nA) " + e[1] + "\nB) " + e[2] + "\nC) " + e[3] + "\nD) " + e[4] + "\nANSWER: A\n\n").toUtf8();
    }
    QVERIFY(writeAll(dir.filePath("quiz.txt"), aiken));

    // Build, import and print each warn of the one entry, naming its line; the
    // warning changes neither the exit status nor the bank.
    const ToolRun built = runTool({"build", dir.filePath("source.txt"), dir.filePath("bank.bmp")});
    QCOMPARE(built.code, 0);
    const ToolRun printed = runTool({"print", dir.filePath("bank.bmp")});
    QCOMPARE(printed.code, 0);
    QCOMPARE(printed.out, source);
    const ToolRun imported =
        runTool({"import", dir.filePath("quiz.txt"), dir.filePath("quiz.bmp"), "--format", "aiken"});
    QCOMPARE(imported.code, 0);
    QCOMPARE(readAll(dir.filePath("quiz.bmp")), readAll(dir.filePath("bank.bmp")));

    const QString importWarning = line == 6 ? "line 8: warning: question text: the question takes 7 lines"
                                            : "line 9: warning: option A: the answer is ";
    const QList<std::pair<QByteArray, QString>> reports = {
        {built.err, dir.filePath("source.txt") + ": " + warning},
        {printed.err, dir.filePath("bank.bmp") + ": " + warning},
        {imported.err, dir.filePath("quiz.txt") + ": " + importWarning}};
    for (const auto &[err, expected] : reports) {
        if (hidden) {
            QVERIFY2(QString::fromUtf8(err).startsWith(expected), err.constData());
            QCOMPARE(err.count('\n'), 1);
        } else {
            QVERIFY2(!err.contains("warning"), err.constData());
        }
    }
}

void TestBankFit::shippedBankShowsWhole()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const ToolRun built = runTool({"build", DataDir + "/questions.txt", dir.filePath("bank.bmp")});
    QCOMPARE(built.code, 0);
    QCOMPARE(built.err, QByteArray());
    const ToolRun printed = runTool({"print", DataDir + "/rainbow.bmp"});
    QCOMPARE(printed.code, 0);
    QCOMPARE(printed.err, QByteArray());

    // The window agrees: every shipped question and answer shows whole.
    const QStringList lines = QString::fromUtf8(readAll(DataDir + "/questions.txt")).split(u'\n');
    Window window;
    for (int q = 0; q < QuestionCount; ++q) {
        for (int k = 1; k < LinesPerQuestion; ++k) {
            window.show(lines[q * LinesPerQuestion], lines[q * LinesPerQuestion + k]);
            QVERIFY2(!window.questionHidden() && !window.answerHidden(),
                     qPrintable(QStringLiteral("question %1, entry %2").arg(q + 1).arg(k + 1)));
        }
    }
}

QTEST_MAIN(TestBankFit)
#include "test_bankfit.moc"
