// Rules of the application shell that need no window: the activation
// bookkeeping, the application title, the error box's text, the I/O codes and
// the Windows-1251 table.

#include "Activation.h"
#include "AppTitle.h"
#include "Cp1251.h"
#include "IoError.h"
#include "Utf.h"

#include <doctest.h>

#include <map>
#include <sstream>

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#endif

namespace {

// Lower case for the letters the title rows use: Latin and Russian.
std::u16string lowerLatinAndRussian(std::u16string_view text)
{
    std::u16string out(text);
    for (char16_t &c : out) {
        if ((c >= u'A' && c <= u'Z') || (c >= u'А' && c <= u'Я'))
            c = char16_t(c + 0x20);
        else if (c == u'Ё')
            c = u'ё';
    }
    return out;
}

}  // namespace

// A script of what happens to the windows, and the activation events it fires.
// F1/F2: the focus enters the start/test window (a click, a showing, the window
// manager's late report, or a return from another program); "modal:X" a modal
// showing of X begins, "end" it ends; "destroy:X" X is destroyed.
TEST_CASE("activation rule")
{
    struct Row
    {
        const char *name, *script, *fired;
    };
    const Row rows[] = {
        {"start_up_then_first_show_fires_once_despite_late_report", "F1 F2 F2", "F1 F2"},
        {"show_again_while_open_after_press_in_start_window", "F1 F2 F1 F2 F2", "F1 F2 F1 F2"},
        {"click_into_start_window_and_back_fires_each_return", "F1 F2 F1 F2 F1 F2", "F1 F2 F1 F2 F1 F2"},
        {"return_from_another_program_fires_nothing", "F1 F2 F2 F2", "F1 F2"},
        {"modal_showing_focus_in_fires_nothing_and_start_window_comes_back_silently", "F1 modal:F2 F2 end F1", "F1"},
        {"information_box_over_test_window_closes_without_activation", "F1 F2 modal:Box Box end F2", "F1 F2"},
        {"information_box_inside_modal_test_window", "F1 modal:F2 modal:Box end F2 end F1", "F1"},
        {"test_window_closed_start_window_fires_its_own_then_show_fires", "F1 F2 F1 F2", "F1 F2 F1 F2"},
        {"destroyed_window_is_forgotten", "F1 F2 destroy:F2 F2", "F1 F2 F2"},
        {"window_destroyed_while_saved_by_a_modal_showing", "F1 modal:F2 destroy:F1 end F1", "F1 F1"},
    };
    // Stable addresses stand for the windows.
    static const char F1 = 0, F2 = 0, Box = 0;
    const std::map<std::string, const void *> windows{{"F1", &F1}, {"F2", &F2}, {"Box", &Box}};

    for (const Row &row : rows) {
        SUBCASE(row.name)
        {
            ActivationBookkeeping book;
            std::string events;
            std::istringstream steps(row.script);
            for (std::string step; steps >> step;) {
                if (step == "end") {
                    book.modalShowingEnds();
                } else if (step.rfind("modal:", 0) == 0) {
                    book.modalShowingBegins(windows.at(step.substr(6)));
                } else if (step.rfind("destroy:", 0) == 0) {
                    book.windowDestroyed(windows.at(step.substr(8)));
                } else if (book.focusEntered(windows.at(step))) {
                    events += (events.empty() ? "" : " ") + step;
                }
            }
            CHECK(events == row.fired);
            CHECK(book.savedCount() == 0);
        }
    }
}

TEST_CASE("application title")
{
    struct Row
    {
        const char *name;
        std::u16string_view path, separators, title;
    };
    const Row rows[] = {
        {"upper_case_with_extension", u"TESTER.EXE", u"/", u"Tester"},
        {"in_a_folder", u"/opt/lab/bin/TESTER.EXE", u"/", u"Tester"},
        {"folder_with_full_stop", u"/opt/v1.2/Tester", u"/", u"Tester"},
        {"several_full_stops", u"/usr/bin/MY.TEST.APP", u"/", u"My"},
        {"already_lower_case", u"/usr/bin/tester", u"/", u"tester"},
        {"mixed_case_first_kept", u"tESTER", u"/", u"tester"},
        {"one_character", u"/bin/X", u"/", u"X"},
        {"one_character_with_extension", u"q.exe", u"/", u"q"},
        {"cyrillic_name", u"/opt/ТЕСТ.EXE", u"/", u"Тест"},
        {"name_starting_with_full_stop", u"/bin/.hidden", u"/", u""},
        {"first_character_outside_basic_plane_kept_whole", u"/bin/\U0001D400AB", u"/", u"\U0001D400ab"},
        {"windows_folders", u"C:\\Lab\\v1.2/bin\\TESTER.EXE", u"\\/", u"Tester"},
        {"backslash_is_no_folder_on_posix", u"/opt/A\\B.EXE", u"/", u"A\\b"},
    };
    for (const Row &row : rows) {
        SUBCASE(row.name)
        {
            CHECK(utf::toUtf8(applicationTitleFromPath(row.path, row.separators, lowerLatinAndRussian))
                  == utf::toUtf8(row.title));
        }
    }
}

TEST_CASE("error box text")
{
    struct Row
    {
        const char *name;
        std::u16string_view message, shown;
    };
    const Row rows[] = {
        {"letter_gets_full_stop", u"File not found", u"File not found."},
        {"digit_gets_full_stop", u"I/O error 32", u"I/O error 32."},
        {"full_stop_kept_single", u"Done.", u"Done."},
        {"closing_parenthesis_unchanged", u"Failed (disk)", u"Failed (disk)"},
        {"exclamation_unchanged", u"Stop!", u"Stop!"},
        {"trailing_blank_unchanged", u"Error ", u"Error "},
        {"hyphen_below_full_stop_unchanged", u"Error -", u"Error -"},
        {"slash_above_full_stop", u"a/", u"a/."},
        {"cyrillic_byte_above_full_stop", u"Ошибка", u"Ошибка."},
        {"empty_stays_empty", u"", u""},
    };
    for (const Row &row : rows) {
        SUBCASE(row.name)
        {
            CHECK(errorBoxText(toWindows1251(row.message)) == toWindows1251(row.shown));
        }
    }
}

TEST_CASE("I/O error messages")
{
    const std::pair<int, const char *> rows[] = {
        {2, "File not found"},
        {3, "Invalid filename"},
        {4, "Too many open files"},
        {5, "File access denied"},
        {100, "Read beyond end of file"},
        {101, "Disk full"},
        {106, "Invalid numeric input"},
        {32, "I/O error 32"},
        {30, "I/O error 30"},
    };
    for (const auto &[code, message] : rows) {
        CAPTURE(code);
        CHECK(IoError(code).message() == message);
        CHECK(IoError(code).code() == code);
    }
}

// The system's error numbers: those that mean a table row give that row, any
// other N is "I/O error N", even where N equals a table code.
TEST_CASE("system errors")
{
    struct Row
    {
        const char *name;
        int error, code;
        const char *message;
    };
    const Row rows[] = {
#ifdef _WIN32
        {"file_not_found", ERROR_FILE_NOT_FOUND, 2, "File not found"},
        {"path_not_found", ERROR_PATH_NOT_FOUND, 3, "Invalid filename"},
        {"too_many_open_files", ERROR_TOO_MANY_OPEN_FILES, 4, "Too many open files"},
        {"access_denied", ERROR_ACCESS_DENIED, 5, "File access denied"},
        {"disk_full", ERROR_DISK_FULL, 101, "Disk full"},
        {"handle_disk_full", ERROR_HANDLE_DISK_FULL, 101, "Disk full"},
        {"sharing_violation", ERROR_SHARING_VIOLATION, 32, "I/O error 32"},
        {"lock_violation", ERROR_LOCK_VIOLATION, 33, "I/O error 33"},
        {"write_protect", ERROR_WRITE_PROTECT, 19, "I/O error 19"},
        {"network_name_gone", ERROR_NETNAME_DELETED, 64, "I/O error 64"},
        // Numbers that equal a table code but mean something else keep the plain form.
        {"too_many_semaphores_is_100", ERROR_TOO_MANY_SEMAPHORES, 100, "I/O error 100"},
        {"semaphore_owned_is_101", ERROR_EXCL_SEM_ALREADY_OWNED, 101, "I/O error 101"},
        {"semaphore_user_limit_is_106", ERROR_SEM_USER_LIMIT, 106, "I/O error 106"},
#else
        {"no_such_file", ENOENT, 2, "File not found"},
        {"name_too_long", ENAMETOOLONG, 3, "Invalid filename"},
        {"process_out_of_descriptors", EMFILE, 4, "Too many open files"},
        {"system_out_of_descriptors", ENFILE, 4, "Too many open files"},
        {"permission_denied", EACCES, 5, "File access denied"},
        {"operation_not_permitted", EPERM, 5, "File access denied"},
        {"folder_in_place_of_file", EISDIR, 5, "File access denied"},
        {"no_space_left", ENOSPC, 101, "Disk full"},
        {"quota_exceeded", EDQUOT, 101, "Disk full"},
        {"read_only_file_system", EROFS, EROFS, "I/O error 30"},
        // Numbers that equal a table code but mean something else keep the plain form.
        {"no_such_process_is_3", ESRCH, 3, "I/O error 3"},
        {"interrupted_is_4", EINTR, 4, "I/O error 4"},
        {"input_output_error_is_5", EIO, 5, "I/O error 5"},
        {"network_down_is_100", ENETDOWN, 100, "I/O error 100"},
        {"network_unreachable_is_101", ENETUNREACH, 101, "I/O error 101"},
        {"already_connected_is_106", EISCONN, 106, "I/O error 106"},
#endif
    };
    for (const Row &row : rows) {
        SUBCASE(row.name)
        {
            const IoError error = IoError::fromSystemError(row.error);
            CHECK(error.code() == row.code);
            CHECK(error.message() == row.message);
        }
    }
}

TEST_CASE("Windows-1251 texts")
{
    struct Row
    {
        const char *name;
        std::u16string_view text;
        std::string_view bytes;
    };
    const Row rows[] = {
        {"cyrillic", u"Тестов Т.Т.", "\xD2\xE5\xF1\xF2\xEE\xE2 \xD2.\xD2."},
        {"yo_and_quotes", u"Ёё«»", "\xA8\xB8\xAB\xBB"},
        {"no_byte_becomes_question_mark", u"a≈b", "a?b"},
        {"outside_basic_plane_is_one_question_mark", u"x\U0001F600y", "x?y"},
        {"lone_surrogate_is_one_question_mark", u"x\xD83Dy", "x?y"},
        {"control_character_passes",
         u"a\x1a"
         "b",
         "a\x1a"
         "b"},
        {"nul_passes", std::u16string_view(u"a\0b", 3), std::string_view("a\0b", 3)},
    };
    for (const Row &row : rows) {
        SUBCASE(row.name)
        {
            CHECK(toWindows1251(row.text) == row.bytes);
            if (row.bytes.find('?') == std::string_view::npos)
                CHECK(utf::toUtf8(fromWindows1251(row.bytes)) == utf::toUtf8(row.text));
        }
    }
}

// The whole table, both ways: every byte has a character that converts back to
// it, the letters stand where Windows-1251 puts them, and every other
// character of the basic plane has no byte.
TEST_CASE("Windows-1251 table")
{
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += char(b);
    const std::u16string chars = fromWindows1251(all);
    REQUIRE(chars.size() == 256);
    CHECK(toWindows1251(chars) == all);
    // Straight into UTF-8, as the teacher's tools print: the same characters.
    CHECK(utf8FromWindows1251(all) == utf::toUtf8(chars));
    for (int b = 0; b < 0x80; ++b)
        CHECK(chars[std::size_t(b)] == char16_t(b));
    for (int b = 0xC0; b <= 0xFF; ++b)
        CHECK(chars[std::size_t(b)] == char16_t(u'А' + (b - 0xC0)));
    const std::pair<int, char16_t> marks[] = {
        {0x80, u'Ђ'}, {0x88, u'€'}, {0x98, u'\x98'}, {0xA0, u'\xA0'}, {0xA5, u'Ґ'}, {0xA8, u'Ё'}, {0xAA, u'Є'},
        {0xAF, u'Ї'}, {0xB2, u'І'}, {0xB4, u'ґ'},    {0xB8, u'ё'},    {0xB9, u'№'}, {0xBF, u'ї'},
    };
    for (const auto &[byte, character] : marks) {
        CAPTURE(byte);
        CHECK(chars[std::size_t(byte)] == character);
    }

    int withByte = 0;
    for (char32_t c = 0; c < 0x10000; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF)
            continue;
        const std::u16string one(1, char16_t(c));
        const std::string b = toWindows1251(one);
        REQUIRE(b.size() == 1);
        if (fromWindows1251(b) == one)
            ++withByte;
        else
            CHECK(b == "?");
    }
    CHECK(withByte == 256);
}
