// Scoring a finished test and appending its block to the results log.

#include "Cp1251.h"
#include "FileSteps.h"
#include "IoError.h"
#include "ResultBlock.h"
#include "ResultsLog.h"
#include "Score.h"
#include "Support.h"
#include "Utf.h"

#include <doctest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <set>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#endif

namespace {

#ifdef _WIN32
const SystemError DeviceFailure = ERROR_IO_DEVICE;
#else
const SystemError DeviceFailure = EIO;
#endif

std::string cp1251(std::u16string_view text)
{
    return toWindows1251(text);
}

TStudentRecord defaultStudent()
{
    TStudentRecord student;
    student.StudentName = cp1251(u"Тестов Т.Т.");
    student.GroupNumber = "2004";
    return student;
}

// The code an append ends with, 0 when it succeeds.
int appendCode(const fs::path &path, const std::string &block, const LogFileOps &ops = systemLogFileOps())
{
    try {
        appendToResultsLog(pathArg(path).c_str(), block, ops);
    } catch (const IoError &error) {
        return error.code();
    }
    return 0;
}

// Failing steps for the append: a disk that fills after a few bytes, a write
// that takes nothing, a flush that fails, a close that fails.
std::size_t bytesBeforeFull = 0;
SystemError writeUntilFull(FileHandle::Native file, const char *data, std::size_t size, std::size_t &written)
{
    written = 0;
    if (bytesBeforeFull == 0)
        return DiskFullError;
    const SystemError err = systemLogFileOps().write(file, data, std::min(size, bytesBeforeFull), written);
    bytesBeforeFull -= written;
    return err;
}
// A write that fails once after a few bytes, as a disk with a bad spot does.
SystemError writeFailingOnce(FileHandle::Native file, const char *data, std::size_t size, std::size_t &written)
{
    written = 0;
    if (bytesBeforeFull == 0) {
        bytesBeforeFull = std::size_t(-1);
        return DeviceFailure;
    }
    const SystemError err = systemLogFileOps().write(file, data, std::min(size, bytesBeforeFull), written);
    bytesBeforeFull -= written;
    return err;
}
SystemError writeNothing(FileHandle::Native, const char *, std::size_t, std::size_t &written)
{
    written = 0;
    return 0;
}
SystemError failingFlush(FileHandle::Native)
{
    return DeviceFailure;
}
SystemError failingClose(FileHandle::Native file)
{
    systemLogFileOps().close(file);
    return DeviceFailure;
}

// Another program holding the log until release() or the end of the scope.
class LockHolder
{
public:
    LockHolder(const fs::path &log, const char *how)
        : m_helper(std::make_unique<HelperProcess>(std::vector<std::string>{how, pathArg(log)}))
    {
        REQUIRE(m_helper->readLine() == "locked");
    }
    int release() { return m_helper->wait(); }

private:
    std::unique_ptr<HelperProcess> m_helper;
};

std::vector<std::string> splitLines(const std::string &text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t lf; (lf = text.find('\n', start)) != std::string::npos; start = lf + 1)
        lines.push_back(text.substr(start, lf + 1 - start));
    if (start < text.size())
        lines.push_back(text.substr(start));
    return lines;
}

}  // namespace

TEST_CASE("percentage")
{
    const int rows[][2] = {{0, 0},   {1, 3},   {2, 6},   {8, 24},  {9, 26},  {17, 50},
                           {25, 74}, {26, 76}, {30, 88}, {33, 97}, {34, 100}};
    for (const auto &row : rows) {
        CAPTURE(row[0]);
        CHECK(int(percentRight(std::uint8_t(row[0]))) == row[1]);
    }
}

TEST_CASE("score")
{
    std::vector<int> boxes;
    for (int i = 0; i < 36; ++i)
        boxes.push_back(1 + i % 4);
    std::vector<int> shifted = boxes;
    for (int i = 0; i < 4; ++i)
        shifted[std::size_t(i * 8)] = shifted[std::size_t(i * 8)] % 4 + 1;
    std::vector<int> unasked(36, 5);
    unasked[0] = boxes[0];
    std::vector<int> onlyExtra(36, 0);
    onlyExtra[34] = onlyExtra[35] = 3;

    struct Row
    {
        const char *name;
        std::vector<int> given, correct;  // tasks 1..36
        int score;
    };
    const Row rows[] = {
        {"all_match", boxes, boxes, 34},
        {"four_wrong", shifted, boxes, 30},
        {"unasked_tasks_hold_5_and_never_match", boxes, unasked, 1},
        {"unsaved_answers_hold_0", std::vector<int>(36, 0), boxes, 0},
        {"tasks_35_and_36_are_not_counted", onlyExtra, std::vector<int>(36, 3), 0},
    };
    for (const Row &row : rows) {
        SUBCASE(row.name)
        {
            TaskTable given, correct;
            for (int task = 1; task <= 36; ++task) {
                given[task] = std::int16_t(row.given[std::size_t(task - 1)]);
                correct[task] = std::int16_t(row.correct[std::size_t(task - 1)]);
            }
            CHECK(int(countRightAnswers(given, correct)) == row.score);
        }
    }
}

// A written block's six lines, without their CR LF.
static std::array<std::string_view, ResultBlock::LineCount> blockLines(std::string_view block)
{
    std::array<std::string_view, ResultBlock::LineCount> lines{};
    for (auto &line : lines) {
        const std::size_t end = block.find("\r\n");
        line = block.substr(0, end);
        block.remove_prefix(end == std::string_view::npos ? block.size() : end + 2);
    }
    return lines;
}

TEST_CASE("block and score message")
{
    struct Row
    {
        const char *name;
        std::string studentName, group;
        int ticket, score;
        std::u16string_view block, message;
    };
    const Row rows[] = {
        {"default_name_30_right", cp1251(u"Тестов Т.Т."), "2004", 0, 30,
         u"Студент Тестов Т.Т.\r\nгруппа 2004\r\nНомер билета - 0\r\n"
         u"число правильных ответов = 30\r\nпроцент правильных ответов = 88\r\n******\r\n",
         u"Число правильных ответов равно = 30; процент = 88"},
        {"empty_name_and_group_keep_their_blank", "", "", 0, 0,
         u"Студент \r\nгруппа \r\nНомер билета - 0\r\n"
         u"число правильных ответов = 0\r\nпроцент правильных ответов = 0\r\n******\r\n",
         u"Число правильных ответов равно = 0; процент = 0"},
        {"all_right_with_ticket_from_hidden_start", "A", "12", 1, 34,
         u"Студент A\r\nгруппа 12\r\nНомер билета - 1\r\n"
         u"число правильных ответов = 34\r\nпроцент правильных ответов = 100\r\n******\r\n",
         u"Число правильных ответов равно = 34; процент = 100"},
    };
    for (const Row &row : rows) {
        SUBCASE(row.name)
        {
            TStudentRecord student;
            student.TicketNumber = std::uint8_t(row.ticket);
            student.StudentName = row.studentName;
            student.GroupNumber = row.group;
            const std::uint8_t percent = percentRight(std::uint8_t(row.score));
            const std::string block = ResultBlock::write(student, std::uint8_t(row.score), percent);
            CHECK(block == cp1251(row.block));
            CHECK(scoreMessage(std::uint8_t(row.score), percent) == cp1251(row.message));
            // And read back as it was written.
            const auto fields = ResultBlock::read(blockLines(block));
            REQUIRE(fields.has_value());
            CHECK(*fields == ResultBlock::Fields{row.studentName, row.group, row.ticket, row.score, int(percent)});
        }
    }
}

// The README shows the block a teacher finds in the log: the program's own
// bytes, as UTF-8 with LF, in a code listing indented by two spaces.
TEST_CASE("the README's example block is the block the program writes")
{
    const std::string block = ResultBlock::write(defaultStudent(), 30, 88);
    std::string listing;
    for (const std::string_view line : blockLines(block))
        listing += "  " + utf::toUtf8(fromWindows1251(line)) + "\n";
    const std::string readme = readFile(fs::path(TESTER_SOURCE_DIR) / "README.md");
    CHECK_MESSAGE(readme.find("  ```\n" + listing + "  ```\n") != std::string::npos,
                  "README.md should show the block as:\n"
                      << listing);
}

TEST_CASE("a block with a line out of its form is not read")
{
    TStudentRecord student;
    student.StudentName = cp1251(u"Иванов И.И.");
    student.GroupNumber = "0412";
    const std::string good = ResultBlock::write(student, 30, 88);
    struct Row
    {
        const char *name;
        int line;
        std::u16string_view text;
    };
    const Row rows[] = {
        {"no name label", 0, u"Студент:Иванов"},
        {"no group label", 1, u"Группа 0412"},
        {"ticket above 255", 2, u"Номер билета - 256"},
        {"score above 34", 3, u"число правильных ответов = 35"},
        {"percent above 100", 4, u"процент правильных ответов = 101"},
        {"a sign", 3, u"число правильных ответов = +3"},
        {"four digits", 2, u"Номер билета - 0001"},
        {"no number", 4, u"процент правильных ответов = "},
        {"a space after the number", 3, u"число правильных ответов = 30 "},
        {"closing too short", 5, u"*****"},
    };
    for (const Row &row : rows) {
        SUBCASE(row.name)
        {
            auto lines = blockLines(good);
            const std::string changed = cp1251(row.text);
            lines[std::size_t(row.line)] = changed;
            CHECK_FALSE(ResultBlock::read(lines).has_value());
        }
    }
}

// A log saved again by an editor holds the same lines in UTF-8 (this file's
// narrow literals are UTF-8).
TEST_CASE("a block's lines read in UTF-8")
{
    using ResultBlock::Encoding;
    using ResultBlock::Line;
    struct Row
    {
        Line line;
        std::string_view text;
        std::string_view value;
        int number;
    };
    const Row rows[] = {
        {Line::Name, "Студент Иванов И.И.", "Иванов И.И.", 0},
        {Line::Group, "группа ТС-21", "ТС-21", 0},
        {Line::Ticket, "Номер билета - 255", "255", 255},
        {Line::Score, "число правильных ответов = 34", "34", 34},
        {Line::Percent, "процент правильных ответов = 100", "100", 100},
        {Line::Closing, "******", "", 0},
    };
    for (const Row &row : rows) {
        const auto value = ResultBlock::readLine(row.line, row.text, Encoding::Utf8);
        REQUIRE(value.has_value());
        CHECK(value->text == row.value);
        CHECK(value->number == row.number);
        // Its labels are not the Windows-1251 ones.
        CHECK(ResultBlock::readLine(row.line, row.text).has_value() == (row.line == Line::Closing));
    }
    CHECK_FALSE(ResultBlock::readLine(Line::Percent, "процент правильных ответов = 101", Encoding::Utf8));
}

TEST_CASE("the block goes after the log's last byte")
{
    const std::pair<const char *, std::string> rows[] = {
        {"empty_log_begins_with_block", ""},
        {"log_without_final_line_break_joins_first_line", "last line"},
        {"log_with_earlier_block", "earlier\r\n******\r\n"},
    };
    for (const auto &[name, before] : rows) {
        SUBCASE(name)
        {
            ScratchFolder dir;
            const fs::path log = dir.file("temp.txt");
            writeFile(log, before);
            const std::string first = ResultBlock::write(defaultStudent(), 30, 88);
            TStudentRecord second = defaultStudent();
            second.StudentName = "Second";
            const std::string next = ResultBlock::write(second, 1, 3);

            CHECK(appendCode(log, first) == 0);
            CHECK(appendCode(log, next) == 0);
            CHECK(readFile(log) == before + first + next);
        }
    }
}

TEST_CASE("a refused log is neither created nor touched")
{
    const std::string block = ResultBlock::write(defaultStudent(), 1, 3);
    SUBCASE("missing_log_is_not_created")
    {
        ScratchFolder dir;
        const fs::path log = dir.file("temp.txt");
        CHECK(appendCode(log, block) == 2);
        CHECK(!fs::exists(log));
        // Once the log is there, the same finish succeeds.
        writeFile(log, "");
        CHECK(appendCode(log, block) == 0);
        CHECK(readFile(log) == block);
    }
    SUBCASE("read_only_log_even_for_root")
    {
        ScratchFolder dir;
        const fs::path log = dir.file("temp.txt");
        writeFile(log, "earlier block\r\n");
        makeReadOnly(log);
        CHECK(appendCode(log, block) == 5);
        CHECK(readFile(log) == "earlier block\r\n");
    }
}

// A failed write leaves the log byte-identical where the program may cut it
// back (POSIX, and a handle that may write); the Windows program's handle
// may only append, so there what it wrote stays with its line ended.
TEST_CASE("a failed write leaves the log byte-identical, or on Windows its line ended")
{
    const std::string block = ResultBlock::write(defaultStudent(), 30, 88);
    struct Row
    {
        const char *name;
        LogFileOps ops;
        std::size_t bytesBeforeFull;
        int code;
        std::size_t leftOnWindows;  // what the log's handle wrote and, only appending, cannot take back
    };
    const LogFileOps system = systemLogFileOps();
    const std::size_t all = block.size();
    const Row rows[] = {
        {"disk_full_at_first_byte", {writeUntilFull, system.flush, system.close}, 0, 101, 0},
        {"disk_full_part_way", {writeUntilFull, system.flush, system.close}, 40, 101, 40},
        {"disk_full_one_byte_short", {writeUntilFull, system.flush, system.close}, all - 1, 101, all - 1},
        {"write_takes_nothing", {writeNothing, system.flush, system.close}, 0, 101, 0},
        {"flush_fails", {system.write, failingFlush, system.close}, 0, DeviceFailure, all},
        // The handle is gone: the log is opened again, by one that may write it, and cut.
        {"close_fails", {system.write, system.flush, failingClose}, 0, DeviceFailure, 0},
    };
    for (const Row &row : rows) {
        SUBCASE(row.name)
        {
            ScratchFolder dir;
            const fs::path log = dir.file("temp.txt");
            const std::string earlier = ResultBlock::write(defaultStudent(), 12, 35);
            writeFile(log, earlier);

            bytesBeforeFull = row.bytesBeforeFull;
            CHECK(appendCode(log, block, row.ops) == row.code);
            std::string left;
#ifdef _WIN32
            // Windows: the piece stays, its line ended, as in an append-only
            // log: cutting needs FILE_WRITE_DATA, which the handle lacks (the
            // access test below). Wine lets the handle cut all the same.
            left = block.substr(0, row.leftOnWindows);
            while (!left.empty() && left.back() != '\n')
                left += left.back() == '\r' ? "\n" : "\r\n";
            if (readFile(log) == earlier) {
                MESSAGE("cut back all the same, as Wine lets an appending handle");
                left.clear();
            }
#endif
            CHECK(readFile(log) == earlier + left);

            // The log is usable: the next finish appends after what is there.
            CHECK(appendCode(log, block) == 0);
            CHECK(readFile(log) == earlier + left + block);
        }
    }
}

// A device or a pipe would take the block and keep nothing of it: the finish
// must fail instead of showing a score that was never saved.
TEST_CASE("a log that is no regular file is refused")
{
    for (const std::string &kind : otherThanRegularFileKinds()) {
        SUBCASE(kind.c_str())
        {
            ScratchFolder dir;
            const fs::path log = makeOtherThanRegularFile(dir, kind);
            try {
                appendToResultsLog(pathArg(log).c_str(), ResultBlock::write(defaultStudent(), 30, 88));
                FAIL("the block must be refused");
            } catch (const IoError &error) {
                CHECK(error.code() == 5);
                CHECK(error.message() == "File access denied");
            }
        }
    }
}

// A log the system keeps append-only: the block is appended; what a failed
// write leaves cannot be taken back, so it is ended with a line break, the
// error says so, and the next block starts on a line of its own.
TEST_CASE("an append-only log")
{
    ScratchFolder dir;
    const fs::path log = dir.file("temp.txt");
    const std::string earlier = ResultBlock::write(defaultStudent(), 12, 35);
    writeFile(log, earlier);
    const AppendOnlyGuard appendOnly(log);
    if (!appendOnly.failure().empty()) {
        MESSAGE("skipped: cannot make the log append-only here (" << appendOnly.failure() << ")");
        return;
    }
    const std::string block = ResultBlock::write(defaultStudent(), 30, 88);
    REQUIRE(appendCode(log, block) == 0);
    REQUIRE(readFile(log) == earlier + block);

    const std::size_t firstLine = block.find('\n') + 1;
    const std::pair<const char *, std::size_t> rows[] = {
        {"failure_in_the_middle_of_a_line", 40},
        {"failure_between_cr_and_lf", firstLine - 1},
        {"failure_at_a_line_end", firstLine},
    };
    const LogFileOps system = systemLogFileOps();
    const LogFileOps failing{writeFailingOnce, system.flush, system.close};
    for (const auto &[name, bytes] : rows) {
        SUBCASE(name)
        {
            const std::string before = readFile(log);
            bytesBeforeFull = bytes;
            try {
                appendToResultsLog(pathArg(log).c_str(), block, failing);
                FAIL("the write must fail");
            } catch (const IoError &error) {
                CHECK(error.code() == IoError::fromSystemError(DeviceFailure).code());
                CHECK(error.message()
                      == errorBoxText(IoError::fromSystemError(DeviceFailure).message()) + "\n\n"
                          + cp1251(u"Журнал результатов может содержать неполную запись этого теста."));
            }
            std::string piece = block.substr(0, bytes);
            while (piece.back() != '\n')
                piece += piece.back() == '\r' ? "\n" : "\r\n";
            CHECK(readFile(log) == before + piece);

            CHECK(appendCode(log, block) == 0);
            CHECK(readFile(log) == before + piece + block);
        }
    }
}

// Another program keeps the log: the finish fails with 32 and leaves the log
// as it was; once the other program lets go, the same finish succeeds.
TEST_CASE("a log held by another program")
{
    struct Row
    {
        const char *name, *how;
        bool waits;  // for the lock's bound, or refused at the open
    };
    std::vector<Row> rows{{"locked_by_another_copy", "--hold", true}};
#ifdef _WIN32
    // The log's share mode is its lock: an editor that keeps it open is waited for as another copy is.
    rows.push_back({"open_without_sharing", "--hold-unshared", true});
#endif
    for (const Row &row : rows) {
        SUBCASE(row.name)
        {
            ScratchFolder dir;
            const fs::path log = dir.file("temp.txt");
            writeFile(log, "earlier\r\n");
            const std::string block = ResultBlock::write(defaultStudent(), 30, 88);

            LockHolder holder(log, row.how);
            const auto start = std::chrono::steady_clock::now();
            CHECK(appendCode(log, block) == 32);
            const auto waited = std::chrono::steady_clock::now() - start;
            MESSAGE("refused after " << std::chrono::duration_cast<std::chrono::milliseconds>(waited).count() << " ms");
            if (row.waits)
                CHECK(waited >= std::chrono::milliseconds(1900));
            CHECK(holder.release() == 0);
            CHECK(readFile(log) == "earlier\r\n");

            CHECK(appendCode(log, block) == 0);
            CHECK(readFile(log) == "earlier\r\n" + block);
        }
    }
}

TEST_CASE("copies finishing together leave whole blocks")
{
    ScratchFolder dir;
    const fs::path log = dir.file("temp.txt");
    writeFile(log, "");

    const int processes = 12;
    const int blocksEach = 25;
    std::vector<std::unique_ptr<HelperProcess>> running;
    for (int p = 0; p < processes; ++p) {
        running.push_back(std::make_unique<HelperProcess>(
            std::vector<std::string>{pathArg(log), "P" + std::to_string(p), std::to_string(blocksEach)}));
    }
    for (auto &process : running)
        CHECK(process->wait() == 0);

    // Every block is whole, and each process's blocks come in its order.
    const std::vector<std::string> lines = splitLines(readFile(log));
    REQUIRE(lines.size() == std::size_t(processes * blocksEach * 6));
    std::map<std::string, int> nextOf;
    const std::size_t prefix = cp1251(u"Студент ").size();
    for (std::size_t i = 0; i < lines.size(); i += 6) {
        TStudentRecord student;
        student.StudentName = lines[i].substr(prefix, lines[i].size() - prefix - 2);
        student.GroupNumber = "2004";
        const int n = nextOf[student.StudentName]++;
        const auto score = std::uint8_t(n % 35);
        std::string got;
        for (std::size_t k = 0; k < 6; ++k)
            got += lines[i + k];
        CHECK(got == ResultBlock::write(student, score, percentRight(score)));
    }
    CHECK(nextOf.size() == std::size_t(processes));
}

// Thirty copies finishing at one moment on one log: every block whole, none
// lost; a copy that waited too long is told 32 and adds its block at the
// next press.
TEST_CASE("thirty copies released together")
{
    ScratchFolder dir;
    const fs::path log = dir.file("temp.txt");
    writeFile(log, "");
    constexpr int copies = 30;
    std::vector<std::unique_ptr<HelperProcess>> running;
    for (int p = 0; p < copies; ++p) {
        running.push_back(std::make_unique<HelperProcess>(
            std::vector<std::string>{"--together", pathArg(log), "C" + std::to_string(p)}));
    }
    for (auto &process : running)
        REQUIRE(process->readLine() == "ready");
    const auto start = std::chrono::steady_clock::now();
    for (auto &process : running)
        process->closeInput();
    int held = 0;
    for (auto &process : running) {
        const std::string said = process->readLine();
        REQUIRE(said.starts_with("held "));
        held += std::stoi(said.substr(5));
        CHECK(process->wait() == 0);
    }
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    MESSAGE(copies << " copies: " << copies << " blocks written, " << held << " times told 32, " << took.count()
                   << " ms");

    const std::vector<std::string> lines = splitLines(readFile(log));
    REQUIRE(lines.size() == std::size_t(copies * 6));
    std::set<std::string> names;
    const std::size_t prefix = cp1251(u"Студент ").size();
    for (std::size_t i = 0; i < lines.size(); i += 6) {
        TStudentRecord student;
        student.StudentName = lines[i].substr(prefix, lines[i].size() - prefix - 2);
        student.GroupNumber = "2004";
        std::string got;
        for (std::size_t k = 0; k < 6; ++k)
            got += lines[i + k];
        CHECK(got == ResultBlock::write(student, 30, percentRight(30)));
        names.insert(student.StudentName);
    }
    CHECK(names.size() == std::size_t(copies));
}

#ifdef _WIN32
// What a handle may do, as the system granted it (NtQueryObject's basic
// information); Wine keeps the rights asked for though it enforces no others.
ACCESS_MASK grantedAccess(const FileHandle &file)
{
    struct BasicInformation
    {
        ULONG attributes;
        ACCESS_MASK grantedAccess;
        ULONG handleCount, pointerCount, reserved[10];
    } info{};
    using Query = LONG(WINAPI *)(HANDLE, int, void *, ULONG, ULONG *);
    const auto query = reinterpret_cast<Query>(
        reinterpret_cast<void *>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQueryObject")));
    REQUIRE(bool(query));
    REQUIRE(query(reinterpret_cast<HANDLE>(file.native()), 0 /* ObjectBasicInformation */, &info, sizeof info, nullptr)
            == 0);
    return info.grantedAccess;
}

// A lab's folder may let students only append to the log and only read the
// bank: the program asks for no more, so those rights are enough for a test,
// and a student who may only append reads nobody's result.
TEST_CASE("the log's handle may append but not write over it; the bank's may only read")
{
    struct Row
    {
        const char *name;
        FileHandle (*open)(const char *);
        ACCESS_MASK needed, never;
    };
    const ACCESS_MASK anyChange =
        FILE_WRITE_DATA | FILE_WRITE_ATTRIBUTES | FILE_WRITE_EA | DELETE | WRITE_DAC | WRITE_OWNER;
    const Row rows[] = {
        // Nothing that may read the log: students read no one's results.
        {"log", openExistingForAppend, FILE_APPEND_DATA, anyChange | FILE_READ_DATA},
        {"bank", openExistingForReading, FILE_READ_DATA, anyChange | FILE_APPEND_DATA},
    };
    for (const Row &row : rows) {
        SUBCASE(row.name)
        {
            ScratchFolder dir;
            const fs::path path = dir.file("file");
            writeFile(path, "earlier\r\n");
            const FileHandle file = row.open(pathArg(path).c_str());
            const ACCESS_MASK granted = grantedAccess(file);
            INFO("granted access " << granted);
            CHECK((granted & row.needed) == row.needed);
            CHECK((granted & row.never) == 0);
        }
    }
}
#endif
