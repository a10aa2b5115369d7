// The test window: a test run from activation to the finish, on the offscreen platform.

#include "FocusRing.h"
#include "InfoBox.h"
#include "LockHolder.h"
#include "ResultsLog.h"
#include "TesterFixture.h"
#include "ui_Unit1.h"
#include "ui_Unit2.h"

#include <QAccessible>
#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>

#include <cerrno>

namespace {
SystemError failingFlush(FileHandle::Native)
{
    return EIO;
}
SystemError failingClose(FileHandle::Native file)
{
    systemLogFileOps().close(file);
    return EIO;
}
}  // namespace

class TestTestRun : public QObject
{
    Q_OBJECT

private slots:
    void init() { f.start(); }
    void cleanup() { f.stop(); }

    void layout_data();
    void layout();
    void rotation_data();
    void rotation();
    void tabOrder();
    void wholeTestScoresAndFinishes();
    void saveWithoutClickRepeatsLastOption();
    void orderOfRandomDraws();
    void firstQuestionNeverComesBack();
    void activationInTheMiddle();
    void activationAfterEndState();
    void failedFirstActivationThenSave();
    void unreadableBankShowsItsOwnError();
    void longTextsShowTheirBeginning();
    void enterPressesFocusedButton_data();
    void enterPressesFocusedButton();
    void failedFinishKeepsTestOpen_data();
    void failedFinishKeepsTestOpen();
    void boxesKeepTheirCaptionWhole_data();
    void boxesKeepTheirCaptionWhole();
    void screenReaderNames_data();
    void screenReaderNames();
    void saveLeavesFocusWithoutScreenReader();
    void questionScrollBarOnlyWhenNeeded_data();
    void questionScrollBarOnlyWhenNeeded();
    void focusRingFollowsKeyboard();

private:
    Ui::TForm2 &ui2() { return Form2->controls(); }
    void startTest() { QTest::mouseClick(Form1->controls().Button3, Qt::LeftButton); }
    void save(int option = 0)
    {
        if (option)
            QTest::mouseClick(Form2->optionButton(option), Qt::LeftButton, {}, QPoint(8, 8));
        QTest::mouseClick(ui2().Button1, Qt::LeftButton);
    }
    QStringList optionTexts()
    {
        QStringList texts;
        for (int box = 1; box <= 4; ++box)
            texts << Form2->optionBox(box)->text();
        return texts;
    }

    TesterFixture f;
};

void TestTestRun::layout_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");  // in the window (radio buttons: in the group box)
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QColor>("background");
    QTest::addColumn<int>("pixelSize");

    const QColor green(192, 220, 192), yellow(255, 255, 0), blue(166, 202, 240);
    QTest::newRow("Memo1") << "Memo1" << QRect(31, 8, 1081, 145) << true << blue << 19;
    QTest::newRow("Edit1") << "Edit1" << QRect(34, 163, 1080, 29) << true << green << 19;
    QTest::newRow("Edit2") << "Edit2" << QRect(34, 198, 1080, 29) << true << yellow << 19;
    QTest::newRow("Edit3") << "Edit3" << QRect(34, 231, 1080, 29) << true << green << 19;
    QTest::newRow("Edit4") << "Edit4" << QRect(34, 265, 1080, 29) << true << yellow << 19;
    QTest::newRow("GroupBox1") << "GroupBox1" << QRect(6, 158, 24, 134) << true << QColor(128, 128, 0) << 10;
    QTest::newRow("RadioButton26") << "RadioButton26" << QRect(2, 13, 16, 16) << true << QColor() << 10;
    QTest::newRow("RadioButton29") << "RadioButton29" << QRect(2, 111, 16, 16) << true << QColor() << 10;
    QTest::newRow("Label1") << "Label1" << QRect(8, 304, 81, 41) << true << green << 32;
    QTest::newRow("Button2") << "Button2" << QRect(112, 305, 1001, 72) << false << QColor() << 27;
    QTest::newRow("Button1") << "Button1" << QRect(112, 383, 1001, 72) << true << QColor() << 27;
}

void TestTestRun::layout()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(bool, shown);
    QFETCH(QColor, background);
    QFETCH(int, pixelSize);

    Form2->show();
    auto *control = Form2->findChild<QWidget *>(name);
    QVERIFY(control);
    QCOMPARE(control->geometry(), geometry);
    QCOMPARE(control->isVisible(), shown);
    QCOMPARE(control->font().pixelSize(), pixelSize);
    if (background.isValid()) {
        const QImage image = control->grab().toImage();
        QCOMPARE(image.pixelColor(geometry.width() - 4, geometry.height() - 4), background);
    }
    if (name == "Memo1" || name.startsWith("Edit"))
        QCOMPARE(control->font().family(), QStringLiteral("Liberation Serif"));
    QCOMPARE(Form2->frameGeometry(), QRect(31, 28, 1140, 496));
    QCOMPARE(ui2().Label1->text(), QStringLiteral("0"));
    QCOMPARE(ui2().Label1->alignment(), Qt::AlignHCenter | Qt::AlignTop);
}

void TestTestRun::rotation_data()
{
    QTest::addColumn<int>("rightBox");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("box_1") << 1 << QStringList{"R7", "A7", "B7", "C7"};
    QTest::newRow("box_2") << 2 << QStringList{"C7", "R7", "A7", "B7"};
    QTest::newRow("box_3") << 3 << QStringList{"B7", "C7", "R7", "A7"};
    QTest::newRow("box_4") << 4 << QStringList{"A7", "B7", "C7", "R7"};
}

void TestTestRun::rotation()
{
    QFETCH(int, rightBox);
    QFETCH(QStringList, shown);
    f.writeBank();
    ScriptedDraws draws{{7}, {rightBox}, {}};
    draws.install();
    startTest();
    QCOMPARE(ui2().Memo1->toPlainText(), QStringLiteral("Q7"));
    QCOMPARE(optionTexts(), shown);
    QCOMPARE(f.session.CorrectPositions[1], qint16(rightBox));
    QCOMPARE(ui2().Label1->text(), QStringLiteral("1"));
    QVERIFY(ui2().RadioButton26->isChecked());
}

void TestTestRun::tabOrder()
{
    f.writeBank();
    startTest();
    QVERIFY(f.makeActive(Form2));
    QCOMPARE(QApplication::focusWidget(), ui2().Edit1);
    const QList<QWidget *> order{ui2().Edit2, ui2().Edit3,   ui2().Edit4,
                                 ui2().Memo1, ui2().Button1, ui2().RadioButton26};
    for (QWidget *expected : order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), expected);
    }
}

void TestTestRun::wholeTestScoresAndFinishes()
{
    f.writeBank();
    f.writeFile("temp.txt", "earlier\r\n");
    ScriptedDraws draws;
    for (int task = 1; task <= 35; ++task) {
        draws.questions << 1 + (task * 5) % 34;  // never the first question (6) again... mostly
        draws.boxes << 1 + (task * 3) % 4;
    }
    draws.questions[0] = 34;
    draws.install();

    startTest();
    for (int task = 1; task <= 34; ++task) {
        QCOMPARE(ui2().Label1->text(), QString::number(task));
        QVERIFY(ui2().Button1->isVisible());
        QVERIFY(!ui2().Button2->isVisible());
        const int right = f.session.CorrectPositions[task];
        // 30 right answers: tasks 5, 10, 15 and 20 get a wrong option.
        save(task % 5 == 0 && task <= 20 ? right % 4 + 1 : right);
    }

    // The end state.
    QCOMPARE(int(f.session.TestState.TaskNumber), 35);
    QCOMPARE(ui2().Label1->text(), QStringLiteral("XX"));
    QCOMPARE(ui2().Label1->grab().toImage().pixelColor(3, 3), QColor(255, 0, 0));
    QVERIFY(ui2().Memo1->toPlainText().isEmpty());
    QCOMPARE(optionTexts(), (QStringList{"", "", "", ""}));
    QVERIFY(!ui2().Button1->isVisible());
    QVERIFY(ui2().Button2->isVisible());
    QVERIFY(f.session.CorrectPositions[35] >= 1 && f.session.CorrectPositions[35] <= 4);
    QCOMPARE(f.session.GivenAnswers[35], qint16(0));

    QTest::mouseClick(ui2().Button2, Qt::LeftButton);
    QCOMPARE(f.errorBoxes, QStringList());
    QCOMPARE(f.informationBoxes, QStringList{"Tester|Число правильных ответов равно = 30; процент = 88"});
    QCOMPARE(f.readFile("temp.txt"),
             "earlier\r\n"
                 + cp1251(u"Студент Тестов Т.Т.\r\nгруппа 2004\r\nНомер билета - 0\r\n"
                          u"число правильных ответов = 30\r\nпроцент правильных ответов = 88\r\n"
                          u"******\r\n"));
    QVERIFY(Form2->isHidden());
    QVERIFY(Form1->isHidden());
}

void TestTestRun::saveWithoutClickRepeatsLastOption()
{
    f.writeBank();
    startTest();
    save();
    QCOMPARE(f.session.GivenAnswers[1], qint16(1));
    save(3);
    QCOMPARE(f.session.GivenAnswers[2], qint16(3));
    save();
    QCOMPARE(f.session.GivenAnswers[3], qint16(3));
    QVERIFY(ui2().RadioButton28->isChecked());

    // 34 saves without a single click record option 1 throughout.
    startTest();
    for (int task = 1; task <= 34; ++task)
        save();
    for (int task = 1; task <= 34; ++task)
        QCOMPARE(f.session.GivenAnswers[task], qint16(1));
}

void TestTestRun::orderOfRandomDraws()
{
    f.writeBank();
    // The next question is drawn again while it is the first question; a
    // question may come back at consecutive tasks otherwise.
    ScriptedDraws draws{{5, 5, 5, 9, 9, 5, 12}, {2, 4, 1}, {}};
    draws.install();
    startTest();
    save();
    QCOMPARE(int(f.session.TestState.CurrentQuestion), 9);
    save();
    QCOMPARE(int(f.session.TestState.CurrentQuestion), 9);
    QCOMPARE(draws.requests, (QList<int>{34, 4, 34, 34, 34, 4, 34, 4}));
    QCOMPARE(ui2().Memo1->toPlainText(), QStringLiteral("Q9"));
    QCOMPARE(f.session.TestState.AskedQuestions[1], quint8(5));
    for (int i = 2; i <= 34; ++i)
        QCOMPARE(f.session.TestState.AskedQuestions[i], quint8(0));
}

void TestTestRun::firstQuestionNeverComesBack()
{
    f.writeBank();
    seedRandomSource(12345);
    QSet<int> seenLater;
    for (int test = 0; test < 40; ++test) {
        startTest();
        const int first = f.session.TestState.CurrentQuestion;
        for (int task = 1; task <= 34; ++task) {
            save();
            QVERIFY(f.session.TestState.CurrentQuestion != first);
            QVERIFY(f.session.TestState.CurrentQuestion >= 1 && f.session.TestState.CurrentQuestion <= 34);
            seenLater << f.session.TestState.CurrentQuestion;
        }
        f.activate(Form1);
    }
    QCOMPARE(seenLater.size(), 34);  // every question turns up somewhere
}

void TestTestRun::activationInTheMiddle()
{
    f.writeBank();
    startTest();
    for (int task = 1; task <= 10; ++task)
        save(task % 4 + 1);
    QCOMPARE(int(f.session.TestState.TaskNumber), 11);

    ScriptedDraws draws{{21}, {3}, {}};
    draws.install();
    f.activate(Form1);
    f.activate(Form2);
    QCOMPARE(f.activations, 2);
    QCOMPARE(int(f.session.TestState.TaskNumber), 1);
    QCOMPARE(int(f.session.TestState.CurrentQuestion), 21);
    QCOMPARE(ui2().Label1->text(), QStringLiteral("1"));
    QVERIFY(ui2().RadioButton26->isChecked());
    for (int task = 1; task <= 10; ++task)
        QCOMPARE(f.session.GivenAnswers[task], qint16(task % 4 + 1));  // kept until overwritten
    for (int task = 2; task <= 34; ++task)
        QCOMPARE(f.session.CorrectPositions[task], qint16(5));
}

void TestTestRun::activationAfterEndState()
{
    f.writeBank();
    startTest();
    for (int task = 1; task <= 34; ++task)
        save();
    const qint16 box35 = f.session.CorrectPositions[35];
    f.activate(Form1);
    f.activate(Form2);
    QCOMPARE(ui2().Label1->text(), QStringLiteral("1"));
    QCOMPARE(ui2().Label1->grab().toImage().pixelColor(3, 3), QColor(255, 0, 0));
    QVERIFY(!ui2().Button1->isVisible());
    QVERIFY(ui2().Button2->isVisible());
    QVERIFY(!ui2().Memo1->toPlainText().isEmpty());
    for (int task = 2; task <= 34; ++task)
        QCOMPARE(f.session.CorrectPositions[task], qint16(5));
    QCOMPARE(f.session.CorrectPositions[35], box35);

    // Only the first task can count now.
    f.writeFile("temp.txt", QByteArray());
    QTest::mouseClick(ui2().Button2, Qt::LeftButton);
    const QString shown = f.informationBoxes.value(0);
    QVERIFY2(shown.endsWith("= 0; процент = 0") || shown.endsWith("= 1; процент = 3"), qPrintable(shown));
}

void TestTestRun::failedFirstActivationThenSave()
{
    startTest();  // no question file yet
    QCOMPARE(f.errorBoxes, QStringList{"Tester|File not found."});
    QCOMPARE(ui2().Label1->text(), QStringLiteral("0"));
    QVERIFY(ui2().Memo1->toPlainText().isEmpty());
    QCOMPARE(optionTexts(), (QStringList{"", "", "", ""}));
    for (int option = 1; option <= 4; ++option)
        QVERIFY(!Form2->optionButton(option)->isChecked());
    QVERIFY(ui2().Button1->isVisible());
    for (int task = 1; task <= 34; ++task)
        QCOMPARE(f.session.CorrectPositions[task], qint16(5));

    // A save now records nothing (there is no task 0) and shows task 1 from
    // whatever the bank holds: here, nothing. Any question may be drawn.
    Form2->optionButton(2)->setChecked(true);
    ScriptedDraws draws{{1}, {4}, {}};
    draws.install();
    save();
    QCOMPARE(int(f.session.TestState.TaskNumber), 1);
    QCOMPARE(int(f.session.TestState.CurrentQuestion), 1);
    QCOMPARE(ui2().Label1->text(), QStringLiteral("1"));
    QCOMPARE(f.session.CorrectPositions[1], qint16(4));
    for (int task = 1; task <= 36; ++task)
        QCOMPARE(f.session.GivenAnswers[task], qint16(0));
    QCOMPARE(f.errorBoxes.size(), 1);
}

void TestTestRun::unreadableBankShowsItsOwnError()
{
    // Reading this process's memory at offset 1078 fails with EIO (5): the
    // box names that I/O error, not the "File access denied" of code 5.
    QVERIFY(QFile::link(QStringLiteral("/proc/self/mem"), f.filePath("rainbow.bmp")));
    startTest();
    QCOMPARE(f.errorBoxes, QStringList{"Tester|I/O error 5."});
    QCOMPARE(ui2().Label1->text(), QStringLiteral("0"));
}

void TestTestRun::longTextsShowTheirBeginning()
{
    QByteArray lines = TesterFixture::bankLines();
    const QByteArray longQuestion = "FIRST " + QByteArray(40, 'q') + QByteArray(" word").repeated(200);
    const QByteArray longAnswer = "START " + QByteArray(" answer").repeated(60) + " END";
    lines.replace("Q1\r\n", longQuestion + "\r\n");
    lines.replace("R1\r\n", longAnswer + "\r\n");
    f.writeBank(lines);
    ScriptedDraws draws{{1}, {1}, {}};
    draws.install();
    startTest();
    QVERIFY(QTest::qWaitForWindowExposed(Form2));

    QLineEdit *answer = Form2->optionBox(1);
    QVERIFY(answer->text().startsWith("START"));
    QVERIFY(answer->fontMetrics().horizontalAdvance(answer->text()) > answer->width());
    QCOMPARE(answer->cursorPosition(), 0);
    QVERIFY(answer->inputMethodQuery(Qt::ImCursorRectangle).toRect().left() < answer->width() / 4);

    QPlainTextEdit *question = ui2().Memo1;
    QVERIFY(question->document()->size().height()
            > question->viewport()->height() / question->fontMetrics().lineSpacing());
    QCOMPARE(question->verticalScrollBar()->value(), 0);
    QVERIFY(question->inputMethodQuery(Qt::ImCursorRectangle).toRect().top() < question->fontMetrics().lineSpacing());
}

void TestTestRun::enterPressesFocusedButton_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("return") << int(Qt::Key_Return);
    QTest::newRow("keypad_enter") << int(Qt::Key_Enter);
}

void TestTestRun::enterPressesFocusedButton()
{
    QFETCH(int, key);
    const Qt::KeyboardModifiers modifiers = key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
    f.writeBank();
    f.writeFile("temp.txt", QByteArray());

    // "Начать тестирование" in the start window; Enter in an edit box does nothing.
    QTest::keyClick(Form1->controls().Edit1, Qt::Key(key), modifiers);
    QVERIFY(Form2->isHidden());
    QTest::keyClick(Form1->controls().Button3, Qt::Key(key), modifiers);
    QVERIFY(Form2->isVisible());
    QCOMPARE(f.activations, 1);

    // "Сохранить" 34 times, then "ЗАВЕРШИТЬ".
    for (int task = 1; task <= 34; ++task)
        QTest::keyClick(ui2().Button1, Qt::Key(key), modifiers);
    QCOMPARE(int(f.session.TestState.TaskNumber), 35);
    QTest::keyClick(ui2().Edit1, Qt::Key(key), modifiers);
    QVERIFY(f.informationBoxes.isEmpty());
    QTest::keyClick(ui2().Button2, Qt::Key(key), modifiers);
    QCOMPARE(f.informationBoxes.size(), 1);
    QVERIFY(f.readFile("temp.txt").endsWith("******\r\n"));

    // No button became a default one on the way.
    for (QPushButton *button : Form1->findChildren<QPushButton *>() + Form2->findChildren<QPushButton *>())
        QVERIFY(!button->isDefault());
}

void TestTestRun::failedFinishKeepsTestOpen_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("message");
    QTest::newRow("missing_log") << "missing"
                                 << "Tester|File not found.";
    QTest::newRow("read_only_log") << "readonly"
                                   << "Tester|File access denied.";
    // EIO is 5, but it is no "access denied".
    QTest::newRow("flush_fails_with_io_error") << "flush"
                                               << "Tester|I/O error 5.";
    QTest::newRow("close_fails_with_io_error") << "close"
                                               << "Tester|I/O error 5.";
    QTest::newRow("log_held_by_another_program") << "held"
                                                 << "Tester|I/O error 32.";
    // A device would swallow the block: refused, and no score is shown.
    QTest::newRow("log_links_to_a_device") << "device"
                                           << "Tester|File access denied.";
}

void TestTestRun::failedFinishKeepsTestOpen()
{
    QFETCH(QString, fault);
    QFETCH(QString, message);
    f.writeBank();
    startTest();
    for (int task = 1; task <= 34; ++task)
        save();
    const QByteArray earlier("old\r\n");
    const QString log = f.filePath("temp.txt");
    if (fault == "device")
        QVERIFY(QFile::link(QStringLiteral("/dev/null"), log));
    else if (fault != "missing")
        f.writeFile("temp.txt", earlier);
    if (fault == "readonly")
        QVERIFY(QFile::setPermissions(log, QFile::ReadOwner | QFile::ReadOther));
    LogFileOps ops = systemLogFileOps();
    if (fault == "flush")
        ops.flush = failingFlush;
    if (fault == "close")
        ops.close = failingClose;
    f.session.setLogFileOps(ops);
    std::unique_ptr<LockHolder> holder;
    if (fault == "held")
        holder = std::make_unique<LockHolder>(log);

    QTest::mouseClick(ui2().Button2, Qt::LeftButton);
    f.session.setLogFileOps(systemLogFileOps());
    QCOMPARE(f.errorBoxes, QStringList{message});
    QVERIFY(f.informationBoxes.isEmpty());
    QVERIFY(Form1->isVisible());
    QVERIFY(Form2->isVisible());
    QVERIFY(ui2().Button2->isVisible());
    QVERIFY(!ui2().Button1->isVisible());
    QCOMPARE(QFileInfo(log).isSymLink() || QFile::exists(log), fault != "missing");
    if (fault != "missing" && fault != "device")
        QCOMPARE(f.readFile("temp.txt"), earlier);

    // Once the log can be written, the same button finishes the test.
    holder.reset();
    if (fault == "missing" || fault == "readonly" || fault == "device") {
        QFile::remove(log);
        f.writeFile("temp.txt", earlier);
    }
    QTest::mouseClick(ui2().Button2, Qt::LeftButton);
    QCOMPARE(f.errorBoxes.size(), 1);
    QCOMPARE(f.informationBoxes.size(), 1);
    const QByteArray after = f.readFile("temp.txt");
    QVERIFY(after.startsWith(earlier + "\xd1\xf2\xf3\xe4\xe5\xed\xf2 "));  // "Студент "
    QVERIFY(after.endsWith("******\r\n"));
    QVERIFY(Form1->isHidden());
}

void TestTestRun::boxesKeepTheirCaptionWhole_data()
{
    QTest::addColumn<bool>("error");
    QTest::newRow("error_box_with_a_short_message") << true;
    QTest::newRow("information_box") << false;
}

// The title bar keeps the caption whole beside its icon and three buttons,
// even over a box whose text is short ("Disk full."); a long caption too.
void TestTestRun::boxesKeepTheirCaptionWhole()
{
    QFETCH(bool, error);
    for (const QString &caption : {QStringLiteral("Tester"), QStringLiteral("Тестирование по транспортным системам")}) {
        const QString text = QStringLiteral("Disk full.");
        std::unique_ptr<QDialog> box;
        if (error) {
            auto *message = new QMessageBox(QMessageBox::Critical, caption, text, QMessageBox::Ok);
            keepCaptionWhole(*message, message->layout());
            box.reset(message);
        } else {
            box = std::make_unique<InfoBox>(caption, text);
        }
        box->show();
        QVERIFY(QTest::qWaitForWindowExposed(box.get()));
        QFont bold = QApplication::font();
        bold.setBold(true);
        const int bar = box->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, box.get());
        QVERIFY2(box->width() >= QFontMetrics(bold).horizontalAdvance(caption) + 4 * bar,
                 qPrintable(QStringLiteral("%1: %2 px").arg(caption).arg(box->width())));
    }
}

namespace {
QString accessibleText(QWidget *widget, QAccessible::Text which)
{
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->text(which) : QStringLiteral("<none>");
}
}  // namespace

void TestTestRun::screenReaderNames_data()
{
    // Task 1 shows question 7 with its right answer in box 2; one save later
    // task 2 shows question 1 with it in box 4; then the end state.
    QTest::addColumn<int>("saves");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("description");

    QTest::newRow("question") << 0 << "Memo1"
                              << "Вопрос"
                              << "Задание 1 из 34";
    QTest::newRow("counter") << 0 << "Label1"
                             << "Задание 1 из 34"
                             << "";
    QTest::newRow("answer_box") << 0 << "Edit2"
                                << "Ответ 2"
                                << "R7";
    QTest::newRow("radio_button") << 0 << "RadioButton27"
                                  << "Ответ 2: R7"
                                  << "";
    QTest::newRow("radio_button_of_another_answer") << 0 << "RadioButton29"
                                                    << "Ответ 4: B7"
                                                    << "";
    QTest::newRow("group_box") << 0 << "GroupBox1"
                               << "Выбор ответа"
                               << "";
    QTest::newRow("question_after_save") << 1 << "Memo1"
                                         << "Вопрос"
                                         << "Задание 2 из 34";
    QTest::newRow("counter_after_save") << 1 << "Label1"
                                        << "Задание 2 из 34"
                                        << "";
    QTest::newRow("radio_button_after_save") << 1 << "RadioButton29"
                                             << "Ответ 4: R1"
                                             << "";
    QTest::newRow("counter_at_end") << 34 << "Label1"
                                    << "Все 34 задания сохранены"
                                    << "";
    QTest::newRow("radio_button_at_end") << 34 << "RadioButton27"
                                         << "Ответ 2"
                                         << "";
    QTest::newRow("answer_box_at_end") << 34 << "Edit2"
                                       << "Ответ 2"
                                       << "";
    QTest::newRow("finish_button_at_end") << 34 << "Button2"
                                          << "ЗАВЕРШИТЬ"
                                          << "Все 34 задания сохранены";
}

void TestTestRun::screenReaderNames()
{
    QFETCH(int, saves);
    QFETCH(QString, control);
    QFETCH(QString, name);
    QFETCH(QString, description);
    f.writeBank();
    ScriptedDraws draws{{7, 1}, {2, 4}, {}};
    draws.install();
    startTest();
    for (int i = 0; i < saves; ++i)
        save();

    auto *widget = Form2->findChild<QWidget *>(control);
    QVERIFY(widget);
    QCOMPARE(accessibleText(widget, QAccessible::Name), name);
    QCOMPARE(accessibleText(widget, QAccessible::Description), description);
    if (auto *box = qobject_cast<QLineEdit *>(widget))
        QCOMPARE(box->toolTip(), box->text());
}

void TestTestRun::saveLeavesFocusWithoutScreenReader()
{
    QVERIFY(!QAccessible::isActive());
    f.writeBank();
    startTest();
    QVERIFY(f.makeActive(Form2));
    QCOMPARE(QApplication::focusWidget(), ui2().Edit1);
    ui2().Button1->setFocus(Qt::TabFocusReason);
    QTest::keyClick(ui2().Button1, Qt::Key_Space);
    QCOMPARE(ui2().Label1->text(), QStringLiteral("2"));
    QCOMPARE(QApplication::focusWidget(), ui2().Button1);
}

void TestTestRun::questionScrollBarOnlyWhenNeeded_data()
{
    QTest::addColumn<QString>("bank");  // empty: the fixture's bank with question 1 replaced
    QTest::addColumn<QByteArray>("question1");
    QTest::addColumn<int>("question");  // the one shown
    QTest::addColumn<bool>("scrollBar");

    QTest::newRow("short") << QString() << QByteArray("Q1") << 1 << false;
    QTest::newRow("three_lines") << QString() << QByteArray("word ").repeated(70) << 1 << false;
    QTest::newRow("longer_than_the_box") << QString() << QByteArray("word ").repeated(200) << 1 << true;
    for (int question = 1; question <= QuestionCount; ++question)
        QTest::addRow("shipped_bank_question_%d", question)
            << QStringLiteral(SHIPPED_BANK) << QByteArray() << question << false;
}

void TestTestRun::questionScrollBarOnlyWhenNeeded()
{
    QFETCH(QString, bank);
    QFETCH(QByteArray, question1);
    QFETCH(int, question);
    QFETCH(bool, scrollBar);
    if (bank.isEmpty()) {
        QByteArray lines = TesterFixture::bankLines();
        lines.replace("Q1\r\n", question1 + "\r\n");
        f.writeBank(lines);
    } else {
        QVERIFY(QFile::copy(bank, f.filePath("rainbow.bmp")));
    }
    ScriptedDraws draws{{question}, {1}, {}};
    draws.install();
    startTest();
    QVERIFY(QTest::qWaitForWindowExposed(Form2));

    QPlainTextEdit *box = ui2().Memo1;
    QCOMPARE(box->verticalScrollBar()->isVisible(), scrollBar);
    QVERIFY(!box->horizontalScrollBar()->isVisible());
    // What shows is the whole question, or its beginning with the rest a scroll away.
    QCOMPARE(box->verticalScrollBar()->value(), 0);
    if (scrollBar) {
        box->verticalScrollBar()->setValue(box->verticalScrollBar()->maximum());
        QCOMPARE(box->cursorForPosition(box->viewport()->rect().bottomRight()).position(), box->toPlainText().size());
    }
}

void TestTestRun::focusRingFollowsKeyboard()
{
    auto *ring = f.shell->findChild<FocusRing *>();
    QVERIFY(ring);
    f.writeBank();
    startTest();
    QVERIFY(f.makeActive(Form2));
    QCOMPARE(ring->target(), nullptr);  // a window that only saw the mouse looks as always

    const QList<QWidget *> order{ui2().Edit2, ui2().Edit3,   ui2().Edit4,
                                 ui2().Memo1, ui2().Button1, ui2().RadioButton26};
    for (QWidget *next : order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(ring->target(), next);
        // Two black pixels just outside the control, where the window shows without the frame.
        const QImage window = ui2().canvas->grab().toImage();
        const QPoint corner = next->mapTo(ui2().canvas, QPoint(0, 0));
        for (const QPoint &outside : {corner + QPoint(-1, -1), corner + QPoint(-2, next->height() / 2),
                                      corner + QPoint(next->width() + 1, next->height())})
            QCOMPARE(window.pixelColor(outside), QColor(Qt::black));
    }

    QTest::mouseClick(ui2().Button1, Qt::LeftButton);
    QCOMPARE(ring->target(), nullptr);
    QTest::keyClick(ui2().Button1, Qt::Key_Space);
    QCOMPARE(ring->target(), ui2().Button1);
}

QTEST_MAIN(TestTestRun)
#include "test_testrun.moc"
