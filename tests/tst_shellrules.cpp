// Rules of the application shell that need no window: the activation
// bookkeeping, the application title, the error box's text and the I/O codes.

#include "Activation.h"
#include "AppTitle.h"
#include "Cp1251.h"
#include "IoError.h"

#include <QTest>

#include <cerrno>

class TestShellRules : public QObject
{
    Q_OBJECT

private slots:
    void activationRule_data();
    void activationRule();
    void applicationTitle_data();
    void applicationTitle();
    void errorBoxText_data();
    void errorBoxText();
    void ioErrorMessages_data();
    void ioErrorMessages();
    void errnoMapping_data();
    void errnoMapping();
    void windows1251_data();
    void windows1251();
};

// A script of what happens to the windows, and the activation events it fires.
// F1/F2: the focus enters the start/test window (a click, a showing, the window
// manager's late report, or a return from another program); "modal:X" a modal
// showing of X begins, "end" it ends; "destroy:X" X is destroyed.
void TestShellRules::activationRule_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("fired");

    QTest::newRow("start_up_then_first_show_fires_once_despite_late_report")
        << "F1 F2 F2" << "F1 F2";
    QTest::newRow("show_again_while_open_after_press_in_start_window")
        << "F1 F2 F1 F2 F2" << "F1 F2 F1 F2";
    QTest::newRow("click_into_start_window_and_back_fires_each_return")
        << "F1 F2 F1 F2 F1 F2" << "F1 F2 F1 F2 F1 F2";
    QTest::newRow("return_from_another_program_fires_nothing")
        << "F1 F2 F2 F2" << "F1 F2";
    QTest::newRow("modal_showing_focus_in_fires_nothing_and_start_window_comes_back_silently")
        << "F1 modal:F2 F2 end F1" << "F1";
    QTest::newRow("information_box_over_test_window_closes_without_activation")
        << "F1 F2 modal:Box Box end F2" << "F1 F2";
    QTest::newRow("information_box_inside_modal_test_window")
        << "F1 modal:F2 modal:Box end F2 end F1" << "F1";
    QTest::newRow("test_window_closed_start_window_fires_its_own_then_show_fires")
        << "F1 F2 F1 F2" << "F1 F2 F1 F2";
    QTest::newRow("destroyed_window_is_forgotten")
        << "F1 F2 destroy:F2 F2" << "F1 F2 F2";
    QTest::newRow("window_destroyed_while_saved_by_a_modal_showing")
        << "F1 modal:F2 destroy:F1 end F1" << "F1 F1";
}

void TestShellRules::activationRule()
{
    QFETCH(QString, script);
    QFETCH(QString, fired);

    // Stable addresses stand for the windows.
    static const char F1 = 0, F2 = 0, Box = 0;
    const QHash<QString, const void *> windows{{"F1", &F1}, {"F2", &F2}, {"Box", &Box}};

    ActivationBookkeeping book;
    QStringList events;
    for (const QString &step : script.split(' ')) {
        if (step == "end") {
            book.modalShowingEnds();
        } else if (step.startsWith("modal:")) {
            book.modalShowingBegins(windows.value(step.mid(6)));
        } else if (step.startsWith("destroy:")) {
            book.windowDestroyed(windows.value(step.mid(8)));
        } else if (book.focusEntered(windows.value(step))) {
            events << step;
        }
    }
    QCOMPARE(events.join(' '), fired);
    QCOMPARE(book.savedCount(), 0);
}

void TestShellRules::applicationTitle_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("title");

    QTest::newRow("upper_case_with_extension") << "TESTER.EXE" << "Tester";
    QTest::newRow("in_a_folder") << "/opt/lab/bin/TESTER.EXE" << "Tester";
    QTest::newRow("folder_with_full_stop") << "/opt/v1.2/Tester" << "Tester";
    QTest::newRow("several_full_stops") << "/usr/bin/MY.TEST.APP" << "My";
    QTest::newRow("already_lower_case") << "/usr/bin/tester" << "tester";
    QTest::newRow("mixed_case_first_kept") << "tESTER" << "tester";
    QTest::newRow("one_character") << "/bin/X" << "X";
    QTest::newRow("one_character_with_extension") << "q.exe" << "q";
    QTest::newRow("cyrillic_name") << "/opt/ТЕСТ.EXE" << "Тест";
    QTest::newRow("name_starting_with_full_stop") << "/bin/.hidden" << "";
}

void TestShellRules::applicationTitle()
{
    QFETCH(QString, path);
    QFETCH(QString, title);
    QCOMPARE(applicationTitleFromPath(path), title);
}

void TestShellRules::errorBoxText_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");

    QTest::newRow("letter_gets_full_stop") << "File not found" << "File not found.";
    QTest::newRow("digit_gets_full_stop") << "I/O error 32" << "I/O error 32.";
    QTest::newRow("full_stop_kept_single") << "Done." << "Done.";
    QTest::newRow("closing_parenthesis_unchanged") << "Failed (disk)" << "Failed (disk)";
    QTest::newRow("exclamation_unchanged") << "Stop!" << "Stop!";
    QTest::newRow("trailing_blank_unchanged") << "Error " << "Error ";
    QTest::newRow("hyphen_below_full_stop_unchanged") << "Error -" << "Error -";
    QTest::newRow("slash_above_full_stop") << "a/" << "a/.";
    QTest::newRow("cyrillic_byte_above_full_stop") << "Ошибка" << "Ошибка.";
    QTest::newRow("empty_stays_empty") << "" << "";
}

void TestShellRules::errorBoxText()
{
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(::errorBoxText(message), shown);
}

void TestShellRules::ioErrorMessages_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");

    QTest::newRow("2") << 2 << "File not found";
    QTest::newRow("3") << 3 << "Invalid filename";
    QTest::newRow("4") << 4 << "Too many open files";
    QTest::newRow("5") << 5 << "File access denied";
    QTest::newRow("100") << 100 << "Read beyond end of file";
    QTest::newRow("101") << 101 << "Disk full";
    QTest::newRow("106") << 106 << "Invalid numeric input";
    QTest::newRow("unlisted_32") << 32 << "I/O error 32";
    QTest::newRow("unlisted_30") << 30 << "I/O error 30";
}

void TestShellRules::ioErrorMessages()
{
    QFETCH(int, code);
    QFETCH(QString, message);
    QCOMPARE(IoError(code).message(), message);
    QCOMPARE(IoError(code).code(), code);
}

void TestShellRules::errnoMapping_data()
{
    QTest::addColumn<int>("err");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");

    QTest::newRow("no_such_file") << ENOENT << 2 << "File not found";
    QTest::newRow("name_too_long") << ENAMETOOLONG << 3 << "Invalid filename";
    QTest::newRow("process_out_of_descriptors") << EMFILE << 4 << "Too many open files";
    QTest::newRow("system_out_of_descriptors") << ENFILE << 4 << "Too many open files";
    QTest::newRow("permission_denied") << EACCES << 5 << "File access denied";
    QTest::newRow("operation_not_permitted") << EPERM << 5 << "File access denied";
    QTest::newRow("folder_in_place_of_file") << EISDIR << 5 << "File access denied";
    QTest::newRow("no_space_left") << ENOSPC << 101 << "Disk full";
    QTest::newRow("quota_exceeded") << EDQUOT << 101 << "Disk full";
    QTest::newRow("read_only_file_system") << EROFS << EROFS << "I/O error 30";
    // Numbers that equal a table code but mean something else keep the plain form.
    QTest::newRow("no_such_process_is_3") << ESRCH << 3 << "I/O error 3";
    QTest::newRow("interrupted_is_4") << EINTR << 4 << "I/O error 4";
    QTest::newRow("input_output_error_is_5") << EIO << 5 << "I/O error 5";
    QTest::newRow("network_down_is_100") << ENETDOWN << 100 << "I/O error 100";
    QTest::newRow("network_unreachable_is_101") << ENETUNREACH << 101 << "I/O error 101";
    QTest::newRow("already_connected_is_106") << EISCONN << 106 << "I/O error 106";
}

void TestShellRules::errnoMapping()
{
    QFETCH(int, err);
    QFETCH(int, code);
    QFETCH(QString, message);
    const IoError error = IoError::fromErrno(err);
    QCOMPARE(error.code(), code);
    QCOMPARE(error.message(), message);
}

void TestShellRules::windows1251_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("cyrillic") << QStringLiteral("Тестов Т.Т.")
                              << QByteArray("\xD2\xE5\xF1\xF2\xEE\xE2 \xD2.\xD2.");
    QTest::newRow("yo_and_quotes") << QStringLiteral("Ёё«»") << QByteArray("\xA8\xB8\xAB\xBB");
    QTest::newRow("no_byte_becomes_question_mark") << QStringLiteral("a≈b") << QByteArray("a?b");
    QTest::newRow("outside_basic_plane_is_one_question_mark")
        << QString::fromUcs4(U"x\U0001F600y") << QByteArray("x?y");
    QTest::newRow("control_character_passes") << QStringLiteral("a\x1a" "b") << QByteArray("a\x1a" "b");
}

void TestShellRules::windows1251()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(toWindows1251(text), bytes);
    if (!bytes.contains('?'))
        QCOMPARE(fromWindows1251(bytes), text);
}

QTEST_APPLESS_MAIN(TestShellRules)
#include "tst_shellrules.moc"
