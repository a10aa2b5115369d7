// The start window and the shell around it, on the offscreen platform.

#include "TesterFixture.h"
#include "ui_Unit1.h"
#include "ui_Unit2.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>

class TestStartWindow : public QObject
{
    Q_OBJECT

private slots:
    void init() { f.start(); }
    void cleanup() { f.stop(); }

    void startUpState();
    void testWindowMadeOnceStartWindowHasPainted();
    void testWindowMadeAtOnceForAnEarlyStart();
    void layout_data();
    void layout();
    void colours_data();
    void colours();
    void tabOrderAndSelection();
    void boxesNamedByTheirLabels_data();
    void boxesNamedByTheirLabels();
    void scrollBarsWhenSmaller();
    void studentRecord_data();
    void studentRecord();
    void pastedLineBreakNeverReachesRecord();
    void startTwiceOverwritesAndFiresEachTime();
    void activationRuleInWindows();
    void closingTestWindowActivatesStartWindow_data();
    void closingTestWindowActivatesStartWindow();
    void errorBoxOverTestWindow();
    void informationBoxTakesPartInTheRule();
    void hiddenStartShowsTestWindowModally();
    void exitEndsProgramWithStatusZero_data();
    void exitEndsProgramWithStatusZero();

private:
    TesterFixture f;
    Ui::TForm1 &ui1() { return Form1->controls(); }
};

void TestStartWindow::startUpState()
{
    QVERIFY(Form1->isVisible());
    QVERIFY(Form2->isHidden());
    QCOMPARE(int(f.session.TestState.TaskNumber), 0);
    QCOMPARE(f.activations, 0);
    QVERIFY(f.errorBoxes.isEmpty());  // no question file here, and none was opened
    QVERIFY(!QFile::exists("temp.txt"));
    QCOMPARE(Form1->windowTitle(), QStringLiteral("Тестирование по ТИС"));
    QCOMPARE(Form2->windowTitle(), QStringLiteral("Тестирование по Транспортным ИС"));
    QCOMPARE(Form1->frameGeometry(), QRect(25, 31, 728, 478));
    QVERIFY(!QApplication::windowIcon().isNull());
    QCOMPARE(QApplication::windowIcon().availableSizes(), (QList<QSize>{{32, 32}, {16, 16}}));
    QCOMPARE(f.session.StudentRecord.TicketNumber, quint8(0));
}

void TestStartWindow::testWindowMadeOnceStartWindowHasPainted()
{
    f.stop();
    f.start(TesterFixture::Windows::AsStartUpMakesThem);
    QVERIFY(!Form2);
    Form1->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form1));
    QTRY_VERIFY(Form2);
    QVERIFY(Form2->isHidden());
    QCOMPARE(Form2->frameGeometry(), QRect(31, 28, 1140, 496));
    QCOMPARE(int(f.session.TestState.TaskNumber), 0);  // made, not activated
}

void TestStartWindow::testWindowMadeAtOnceForAnEarlyStart()
{
    f.stop();
    f.start(TesterFixture::Windows::AsStartUpMakesThem);
    // "Начать тестирование" pressed before the start window has painted.
    f.writeBank();
    QVERIFY(!Form2);
    Form1->show();
    ui1().Button3->click();
    QVERIFY(Form2);
    QVERIFY(Form2->isVisible());
    QCOMPARE(int(f.session.TestState.TaskNumber), 1);  // the test began
    QVERIFY(f.errorBoxes.isEmpty());

    // The start window's first paint afterwards makes no second test window.
    TForm2 *const made = Form2;
    QVERIFY(QTest::qWaitForWindowExposed(Form1));
    QTest::qWait(50);
    QCOMPARE(Form2, made);
    const QWidgetList windows = QApplication::topLevelWidgets();
    QCOMPARE(std::count_if(windows.begin(), windows.end(), [](QWidget *w) { return qobject_cast<TForm2 *>(w); }), 1);
}

void TestStartWindow::layout_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("pixelSize");
    QTest::addColumn<bool>("bold");

    QTest::newRow("Label1") << "Label1" << QRect(91, 226, 120, 20) << true << "Фамилия И.О." << 16 << true;
    QTest::newRow("Label2") << "Label2" << QRect(288, 226, 119, 20) << true << "Номер группы" << 16 << true;
    QTest::newRow("Memo1") << "Memo1" << QRect(13, 13, 692, 157) << true
                           << "Компьютерный тест по предмету Транспортные ИС.\nВ тесте 36 заданий.\n"
                              "Таймер времени отключен.\nДля начала работы:\n"
                              "1) Введите в соответствующие поля Фамилию.И.О. и номер группы.\n"
                              "2) Нажмите кнопку \"Старт\"."
                           << 20 << false;
    QTest::newRow("Edit1") << "Edit1" << QRect(20, 186, 254, 32) << true << "Тестов Т.Т." << 20 << false;
    QTest::newRow("Edit2") << "Edit2" << QRect(283, 186, 117, 32) << true << "2004" << 20 << false;
    QTest::newRow("Button1") << "Button1" << QRect(10, 377, 695, 58) << false << "СТАРТ" << 27 << false;
    QTest::newRow("Button2") << "Button2" << QRect(10, 320, 695, 52) << true << "ВЫХОД" << 27 << false;
    QTest::newRow("Button3") << "Button3" << QRect(8, 255, 697, 57) << true << "Начать тестирование" << 27 << false;
}

void TestStartWindow::layout()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(bool, shown);
    QFETCH(QString, text);
    QFETCH(int, pixelSize);
    QFETCH(bool, bold);

    auto *control = Form1->findChild<QWidget *>(name);
    QVERIFY(control);
    QCOMPARE(control->geometry(), geometry);
    QCOMPARE(control->isVisible(), shown);
    const QByteArray property = name.startsWith("Memo") ? "plainText" : "text";
    QCOMPARE(control->property(property).toString(), text);
    QCOMPARE(control->font().pixelSize(), pixelSize);
    QCOMPARE(control->font().bold(), bold);
    QCOMPARE(control->font().family(), QStringLiteral("Liberation Sans"));
    // The face must really be there, with Cyrillic.
    QVERIFY(QFontInfo(control->font()).family().startsWith("Liberation"));
    QVERIFY(QFontMetrics(control->font()).inFont(QChar(0x0416)));
}

void TestStartWindow::colours_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QPoint>("at");  // a point of the control's own background
    QTest::addColumn<QColor>("colour");

    QTest::newRow("window_white") << "canvas" << QPoint(3, 3) << QColor(255, 255, 255);
    QTest::newRow("Label1_sky_blue") << "Label1" << QPoint(117, 18) << QColor(166, 202, 240);
    QTest::newRow("Label2_sky_blue") << "Label2" << QPoint(116, 18) << QColor(166, 202, 240);
    QTest::newRow("Memo1_money_green") << "Memo1" << QPoint(680, 150) << QColor(192, 220, 192);
}

void TestStartWindow::colours()
{
    QFETCH(QString, name);
    QFETCH(QPoint, at);
    QFETCH(QColor, colour);
    auto *control = Form1->findChild<QWidget *>(name);
    QVERIFY(control);
    const QImage image = control->grab().toImage();
    QCOMPARE(image.pixelColor(at), colour);
}

void TestStartWindow::tabOrderAndSelection()
{
    QVERIFY(f.makeActive(Form1));
    QCOMPARE(QApplication::focusWidget(), ui1().Memo1);

    const QList<QWidget *> order{ui1().Edit1, ui1().Edit2, ui1().Button2, ui1().Button3, ui1().Memo1};
    for (QWidget *expected : order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), expected);
        if (auto *edit = qobject_cast<QLineEdit *>(expected))
            QCOMPARE(edit->selectedText(), edit->text());  // entered by keyboard: all selected
    }

    // Entered by a mouse click: nothing selected, so a click places the caret.
    ui1().Edit1->deselect();
    QTest::mouseClick(ui1().Edit2, Qt::LeftButton, {}, QPoint(20, 16));
    QCOMPARE(QApplication::focusWidget(), ui1().Edit2);
    QVERIFY(!ui1().Edit2->hasSelectedText());
}

void TestStartWindow::boxesNamedByTheirLabels_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("label");
    QTest::newRow("name_box") << "Edit1"
                              << "Label1";
    QTest::newRow("group_number_box") << "Edit2"
                                      << "Label2";
}

void TestStartWindow::boxesNamedByTheirLabels()
{
    QFETCH(QString, box);
    QFETCH(QString, label);
    auto *edit = Form1->findChild<QLineEdit *>(box);
    auto *caption = Form1->findChild<QLabel *>(label);
    QVERIFY(edit && caption);
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(edit);
    QCOMPARE(face->text(QAccessible::Name), caption->text());
    const auto labelledBy = face->relations(QAccessible::Label);
    QCOMPARE(labelledBy.size(), 1);
    QCOMPARE(labelledBy.first().first->object(), caption);
    QVERIFY(caption->text().indexOf('&') < 0);  // a buddy, but still no keyboard accelerator
}

void TestStartWindow::scrollBarsWhenSmaller()
{
    auto *area = Form1->findChild<QScrollArea *>("scrollArea");
    QVERIFY(area);
    QVERIFY(!area->horizontalScrollBar()->isVisible());
    QVERIFY(!area->verticalScrollBar()->isVisible());
    Form1->resize(400, 200);
    QApplication::processEvents();
    QVERIFY(area->horizontalScrollBar()->isVisible());
    QVERIFY(area->verticalScrollBar()->isVisible());
    // The controls keep their places.
    QCOMPARE(ui1().Button3->geometry(), QRect(8, 255, 697, 57));
}

void TestStartWindow::studentRecord_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("group");
    QTest::addColumn<QByteArray>("storedName");
    QTest::addColumn<QByteArray>("storedGroup");

    QTest::newRow("defaults") << "Тестов Т.Т."
                              << "2004" << cp1251(u"Тестов Т.Т.") << QByteArray("2004");
    QTest::newRow("31_characters_cut_to_30")
        << "Константинопольский-Задунайский К.К."
        << "2004" << cp1251(u"Константинопольский-Задунайски") << QByteArray("2004");
    QTest::newRow("exactly_30_kept") << QString(30, 'a') << "1" << QByteArray(30, 'a') << QByteArray("1");
    QTest::newRow("group_cut_to_4") << "A"
                                    << "2004567" << QByteArray("A") << QByteArray("2004");
    QTest::newRow("empty_boxes") << ""
                                 << "" << QByteArray() << QByteArray();
    QTest::newRow("blanks_pass_unchanged") << "  Ли Б.  "
                                           << " 12 " << cp1251(u"  Ли Б.  ") << QByteArray(" 12 ");
    QTest::newRow("no_windows_1251_byte_becomes_question_mark")
        << "Łukasz ≈"
        << "２００４" << QByteArray("?ukasz ?") << QByteArray("????");
    QTest::newRow("character_outside_basic_plane_counts_once")
        << QString::fromUcs4(U"\U0001F600") + QString(29, 'b') + "c"
        << "1" << QByteArray("?") + QByteArray(29, 'b') << QByteArray("1");
}

void TestStartWindow::studentRecord()
{
    QFETCH(QString, name);
    QFETCH(QString, group);
    QFETCH(QByteArray, storedName);
    QFETCH(QByteArray, storedGroup);

    f.writeBank();
    ui1().Edit1->setText(name);
    ui1().Edit2->setText(group);
    QTest::mouseClick(ui1().Button3, Qt::LeftButton);
    QCOMPARE(bytes(f.session.StudentRecord.StudentName), storedName);
    QCOMPARE(bytes(f.session.StudentRecord.GroupNumber), storedGroup);
    QCOMPARE(f.session.StudentRecord.TicketNumber, quint8(0));
    QCOMPARE(ui1().Edit1->text(), name);  // the box still shows all of it
    QVERIFY(Form2->isVisible());
}

void TestStartWindow::pastedLineBreakNeverReachesRecord()
{
    f.writeBank();
    ui1().Edit1->clear();
    QGuiApplication::clipboard()->setText(QStringLiteral("Петров П.П.\r\nгруппа 9999\nStudent X"));
    ui1().Edit1->paste();
    QCOMPARE(ui1().Edit1->text(), QStringLiteral("Петров П.П."));

    // Text set without the box's check is cut at the line break too.
    ui1().Edit2->setText(QStringLiteral("12\n34"));
    QTest::mouseClick(ui1().Button3, Qt::LeftButton);
    QCOMPARE(bytes(f.session.StudentRecord.StudentName), cp1251(u"Петров П.П."));
    QCOMPARE(bytes(f.session.StudentRecord.GroupNumber), QByteArray("12"));
}

void TestStartWindow::startTwiceOverwritesAndFiresEachTime()
{
    f.writeBank();
    QTest::mouseClick(ui1().Button3, Qt::LeftButton);
    QCOMPARE(f.activations, 1);  // inside the show call
    QCOMPARE(int(f.session.TestState.TaskNumber), 1);
    Form2->controls().Button1->click();
    QCOMPARE(int(f.session.TestState.TaskNumber), 2);

    // The window manager's late report of the showing fires nothing more.
    TesterFixture::activate(Form2);
    QCOMPARE(f.activations, 1);

    // Pressing again while the test window is open: the press enters the start
    // window, the show enters the test window, and a new test begins.
    ui1().Edit1->setText(QStringLiteral("Иванов И.И."));
    QTest::mouseClick(ui1().Button3, Qt::LeftButton);
    QCOMPARE(f.activations, 2);
    QCOMPARE(int(f.session.TestState.TaskNumber), 1);
    QCOMPARE(bytes(f.session.StudentRecord.StudentName), cp1251(u"Иванов И.И."));
    QCOMPARE(f.session.StudentRecord.TicketNumber, quint8(0));
}

void TestStartWindow::activationRuleInWindows()
{
    f.writeBank();
    QTest::mouseClick(ui1().Button3, Qt::LeftButton);
    QCOMPARE(f.activations, 1);

    // Into the start window and back: fires on each return.
    TesterFixture::activate(Form1);
    TesterFixture::activate(Form2);
    QCOMPARE(f.activations, 2);
    QTest::mouseClick(ui1().Edit2, Qt::LeftButton);              // a click into the start window
    QTest::mouseClick(Form2->controls().Edit3, Qt::LeftButton);  // and back
    QCOMPARE(f.activations, 3);

    // Away to another program and back: the record still names the test window.
    TesterFixture::activate(Form2);
    QCOMPARE(f.activations, 3);
}

void TestStartWindow::closingTestWindowActivatesStartWindow_data()
{
    QTest::addColumn<bool>("otherProgramActive");
    QTest::newRow("test_window_active") << false;
    // Closed from a window list while another program has the focus.
    QTest::newRow("other_program_active") << true;
}

void TestStartWindow::closingTestWindowActivatesStartWindow()
{
    QFETCH(bool, otherProgramActive);
    f.writeBank();
    QTest::mouseClick(ui1().Button3, Qt::LeftButton);
    QWidget otherProgram;  // a window the shell does not know stands for another program
    QWidget *active = Form2;
    if (otherProgramActive) {
        otherProgram.show();
        active = &otherProgram;
    }
    active->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(active));

    QVERIFY(Form2->close());
    QVERIFY(Form2->isHidden());
    QCOMPARE(f.activations, 1);
    QVERIFY(Form1->isVisible());
    if (otherProgramActive) {
        QCOMPARE(QApplication::activeWindow(), &otherProgram);
        QCOMPARE(f.shell->bookkeeping().lastFocusedWindow(), static_cast<const void *>(Form2));
        return;
    }
    QCOMPARE(f.shell->bookkeeping().lastFocusedWindow(), static_cast<const void *>(Form1));

    // Shown again: fires once, and the window kept its state meanwhile.
    QTest::mouseClick(ui1().Button3, Qt::LeftButton);
    QCOMPARE(f.activations, 2);
    QVERIFY(Form2->isVisible());
}

void TestStartWindow::errorBoxOverTestWindow()
{
    // No question file: the activation fails and is reported once.
    QTest::mouseClick(ui1().Button3, Qt::LeftButton);
    QCOMPARE(f.errorBoxes, QStringList{"Tester|File not found."});
    QCOMPARE(f.activations, 1);
    QVERIFY(Form2->isVisible());  // the start action still completed

    // The focus comes back to the test window when the box closes: no new activation.
    TesterFixture::activate(Form2);
    QCOMPARE(f.activations, 1);
    QCOMPARE(f.errorBoxes.size(), 1);

    // The program goes on: with the file in place the next return starts a test.
    f.writeBank();
    TesterFixture::activate(Form1);
    TesterFixture::activate(Form2);
    QCOMPARE(f.activations, 2);
    QCOMPARE(f.errorBoxes.size(), 1);
    QCOMPARE(Form2->controls().Label1->text(), QStringLiteral("1"));
}

void TestStartWindow::informationBoxTakesPartInTheRule()
{
    f.writeBank();
    QTest::mouseClick(ui1().Button3, Qt::LeftButton);
    const void *duringBox = nullptr;
    f.whileInformationShows = [&] { duringBox = f.shell->bookkeeping().lastFocusedWindow(); };
    f.shell->showInformation(QStringLiteral("text"));
    QVERIFY(duringBox && duringBox != Form2 && duringBox != Form1);
    QCOMPARE(f.shell->bookkeeping().lastFocusedWindow(), static_cast<const void *>(Form2));
    TesterFixture::activate(Form2);
    QCOMPARE(f.activations, 1);
    QCOMPARE(f.informationBoxes, QStringList{"Tester|text"});
}

void TestStartWindow::hiddenStartShowsTestWindowModally()
{
    f.writeBank();
    ui1().Edit1->setText(QStringLiteral("Модальный М.М."));
    bool visible = false;
    QWidget *modal = nullptr;
    int activationsWhileModal = -1;
    QTimer::singleShot(0, Form2, [&] {
        visible = Form2->isVisible();
        modal = QApplication::activeModalWidget();
        // The start window is blocked: a report of its activation fires nothing.
        TesterFixture::activate(Form1);
        TesterFixture::activate(Form2);
        activationsWhileModal = f.activations;
        Form2->close();  // modal result 2 ends the showing
    });
    Form1->controls().Button1->click();
    QVERIFY(visible);
    QCOMPARE(modal, Form2);
    QCOMPARE(activationsWhileModal, 1);
    QVERIFY(Form2->isHidden());
    QCOMPARE(f.session.StudentRecord.TicketNumber, quint8(1));
    QCOMPARE(bytes(f.session.StudentRecord.StudentName), cp1251(u"Модальный М.М."));
    QCOMPARE(f.shell->bookkeeping().savedCount(), 0);
    QVERIFY(!QApplication::activeModalWidget());
    // Back in the start window, which the modal showing left in the record: no event.
    TesterFixture::activate(Form1);
    QCOMPARE(f.activations, 1);
}

void TestStartWindow::exitEndsProgramWithStatusZero_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("testWindowOpen");
    QTest::newRow("exit_button") << "button" << false;
    QTest::newRow("exit_button_with_test_open") << "button" << true;
    QTest::newRow("close_button_with_test_open") << "close" << true;
    QTest::newRow("close_button_with_test_hidden_after_open") << "close_after_hide" << true;
}

void TestStartWindow::exitEndsProgramWithStatusZero()
{
    QFETCH(QString, how);
    QFETCH(bool, testWindowOpen);
    f.writeBank();
    f.writeFile("temp.txt", QByteArray());
    if (testWindowOpen)
        QTest::mouseClick(ui1().Button3, Qt::LeftButton);
    if (how == "close_after_hide")
        Form2->close();

    QTimer::singleShot(0, Form1, [&] {
        if (how == "button")
            QTest::mouseClick(ui1().Button2, Qt::LeftButton);
        else
            Form1->close();
    });
    QTimer failsafe;
    failsafe.callOnTimeout([] { QCoreApplication::exit(99); });
    failsafe.start(5000);
    QCOMPARE(QApplication::exec(), 0);
    QVERIFY(Form1->isHidden());
    QCOMPARE(f.readFile("temp.txt"), QByteArray());
}

QTEST_MAIN(TestStartWindow)
#include "test_startwindow.moc"
