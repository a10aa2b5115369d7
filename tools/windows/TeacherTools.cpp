/*
 * Turns facts gathered elsewhere into text and numbers, with no system calls, so the same input
 * gives the same answer. studentRights() reduces an access list to one mask of rights; such masks,
 * stored in the facts, are what checkFolder() tests to sort its findings into problems, which fail
 * the verdict, and notes, which do not. The remaining functions stand apart from these and from
 * each other: they name a workbook, condense a tool's output and quote a command-line argument.
 */
#include "TeacherTools.h"

namespace teacher {

namespace {

// GENERIC_* as a file's access list means them (FILE_GENERIC_*).
std::uint32_t mapGeneric(std::uint32_t mask)
{
    if (mask & rights::GenericRead)
        mask |= 0x00120089;
    if (mask & rights::GenericWrite)
        mask |= 0x00120116;
    if (mask & rights::GenericExecute)
        mask |= 0x001200A0;
    if (mask & rights::GenericAll)
        mask |= rights::All;
    // The generic bits lie outside rights::All, so this mask drops them once their specific rights
    // are added: 0x80000000 becomes 0x80120089 above and leaves here as 0x00120089.
    return mask & rights::All;
}

// Rights that could not be read decide nothing either way.
bool studentsMay(const std::optional<std::uint32_t> &have, std::uint32_t wanted)
{
    return have && (*have & wanted) != 0;
}

// Not the negation of studentsMay(): for rights that are unknown both return false, so neither a
// problem nor a note about excess rights arises from them.
bool studentsCannot(const std::optional<std::uint32_t> &have, std::uint32_t wanted)
{
    return have && (*have & wanted) == 0;
}

void addLine(std::string &text, const std::string &line)
{
    text += "\n• " + line;
}

}  // namespace

std::uint32_t studentRights(const std::vector<AccessEntry> &entries, bool hasList)
{
    // A missing list differs from an empty one: without a list everything is allowed, while an
    // empty list runs through the loop and allows nothing.
    if (!hasList)
        return rights::All;
    std::uint32_t allowed = 0;
    std::uint32_t denied = 0;
    for (const AccessEntry &entry : entries) {
        if (!entry.forStudents || entry.inheritOnly)
            continue;
        // Each right is settled by the first entry that mentions it. Denying 0x2 and then allowing
        // 0x6 leaves 0x4 allowed; allowing 0x6 first leaves 0x6, because the later denial is
        // masked by what is already allowed. Generic rights must be mapped before this, or their
        // bits would not meet the specific ones.
        const std::uint32_t mask = mapGeneric(entry.mask);
        if (entry.allows)
            allowed |= mask & ~denied;
        else
            denied |= mask & ~allowed;
    }
    return allowed;
}

Verdict checkFolder(const FolderFacts &facts)
{
    using namespace rights;
    Verdict verdict;
    std::string problems;
    std::string notes;
    const std::string &folder = facts.path;
    // Without the folder nothing else can be judged, so this returns early with ok and notes both
    // false.
    if (!facts.present) {
        verdict.text = "Рабочей папки «" + folder
            + "» нет. Установите программу заново или создайте папку и положите в неё файл вопросов rainbow.bmp и "
              "пустой журнал temp.txt.";
        return verdict;
    }

    // The bank's faults form one chain and only the first is reported, since a missing file makes
    // the later questions pointless.
    if (!facts.bank.present)
        addLine(problems,
                "Файла вопросов rainbow.bmp нет: тест не начнётся. Загрузите вопросы («Загрузить вопросы…»).");
    else if (!facts.bank.readable)
        addLine(problems, "Файл вопросов rainbow.bmp не открывается для чтения.");
    else if (studentsCannot(facts.bank.students, ReadData))
        addLine(problems,
                "Ученики не могут прочитать файл вопросов rainbow.bmp: тест не начнётся. Им нужно право (R).");

    if (!facts.log.present) {
        addLine(problems, "Журнала результатов temp.txt нет: результаты не сохранятся. Создайте пустой файл temp.txt.");
    } else {
        if (!facts.log.readable)
            addLine(problems, "Журнал результатов temp.txt не открывается для чтения: результатов не прочитать.");
        // Checked apart from the teacher's reading above, so both faults can be listed. Either
        // right is enough here; the problem arises only when students have neither.
        if (studentsCannot(facts.log.students, AppendData | WriteData))
            addLine(problems,
                    "Ученики не могут дописать в журнал temp.txt: результаты не сохранятся. Им нужно право "
                    "(AD) — дописывание.");
    }
    if (studentsCannot(facts.students, ReadData))
        addLine(problems, "Ученики не могут открыть рабочую папку. Им нужно право (RX) на папку.");

    // Wider than the lab's rights: each is a way for one student to spoil
    // another's test or result.
    const bool folderOpen =
        studentsMay(facts.students, WriteData | AppendData | DeleteChild | Delete | WriteDac | WriteOwner);
    const bool bankOpen =
        facts.bank.present && studentsMay(facts.bank.students, WriteData | AppendData | Delete | WriteDac);
    // AppendData is left out, unlike for the bank, because adding to the log is what students are
    // meant to do.
    const bool logOpen = facts.log.present && studentsMay(facts.log.students, WriteData | Delete | WriteDac);
    // The log holds the whole class's names and marks: students only add to it.
    const bool logReadable = facts.log.present && studentsMay(facts.log.students, ReadData);
    // When the folder and each file that exists are open, one general note replaces the separate
    // ones. A missing file does not stand in the way of this, as it has no rights to report.
    if (folderOpen && (bankOpen || !facts.bank.present) && (logOpen || !facts.log.present)) {
        addLine(notes,
                "Права для класса не заданы: каждый пользователь может изменить, заменить или удалить файл "
                "вопросов и журнал. Так бывает после установки без пункта «Права для класса» (/NORIGHTS) и в "
                "папке, распакованной из архива. Задать права: установить программу заново с этим пунктом.");
    } else {
        if (folderOpen)
            addLine(notes,
                    "Ученики могут создавать, удалять и переименовывать файлы в рабочей папке: например, "
                    "подменить файл вопросов или журнал. По правам для класса у них только (RX).");
        if (bankOpen)
            addLine(notes,
                    "Ученики могут изменить файл вопросов rainbow.bmp: следующему ученику достанутся чужие "
                    "вопросы. По правам для класса у них только (R).");
        if (logOpen)
            addLine(notes,
                    "Ученики могут переписать или удалить журнал temp.txt, а не только дописать в него. По "
                    "правам для класса у них только (AD,RA,S).");
        else if (logReadable)
            addLine(notes,
                    "Ученики могут прочитать журнал temp.txt: фамилии и оценки всего класса. По правам для класса "
                    "у них только (AD,RA,S) — дописывание. Задать: icacls temp.txt /grant:r "
                    "*S-1-5-32-545:(AD,RA,S)");
    }
    // Unknown rights were passed over by the checks above, so they are named here. A missing file
    // counts as known, having been reported as a problem already.
    std::string unread;
    for (const auto &[name, known] : {std::pair{"папку", bool(facts.students)},
                                      std::pair{"rainbow.bmp", !facts.bank.present || facts.bank.students},
                                      std::pair{"temp.txt", !facts.log.present || facts.log.students}}) {
        if (!known)
            unread += std::string(unread.empty() ? "" : ", ") + name;
    }
    if (!unread.empty())
        addLine(notes, "Не удалось прочитать права на " + unread + ": что могут ученики, не проверено. Посмотреть права: "
                           "icacls «имя».");
    if (!facts.teacherCanWrite)
        addLine(notes,
                "У вас нет права создавать файлы в рабочей папке: заменить файл вопросов вы не сможете. Нужно "
                "войти в систему как член группы «Преподаватели тестирования» или администратор.");

    // Only problems decide ok; notes change the text and the notes flag but never fail the
    // verdict.
    verdict.ok = problems.empty();
    verdict.notes = !notes.empty();
    if (verdict.ok)
        verdict.text = "Всё в порядке: ученики могут проходить тест и сохранять результаты.\nРабочая папка: " + folder;
    else
        verdict.text = "Не всё готово к тесту в рабочей папке " + folder + ":" + problems;
    if (!notes.empty())
        verdict.text += (verdict.ok ? "\n\nОбратите внимание:" : "\n\nКроме того:") + notes;
    return verdict;
}

std::string resultsFileName(std::string_view date, int number)
{
    std::string name = "Результаты " + std::string(date);
    if (number > 1)
        name += " (" + std::to_string(number) + ")";
    return name + ".xlsx";
}

std::string bankReport(std::string_view out, std::string_view err, int maxLines)
{
    static constexpr std::string_view ToolName = "tester-bank: ";
    std::vector<std::string_view> lines;
    // Collects views into out and err, not copies, which stay valid because the report is built
    // before returning. Blank lines and a trailing carriage return are dropped, and with onlyTools
    // set so are lines that lack the tool's name.
    auto collect = [&](std::string_view text, bool onlyTools) {
        while (!text.empty()) {
            const std::size_t end = text.find('\n');
            std::string_view line = text.substr(0, end);
            text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
            if (!line.empty() && line.back() == '\r')
                line.remove_suffix(1);
            // The dry run's listing of the chosen questions is the only output without the tool's name.
            const bool tools = line.substr(0, ToolName.size()) == ToolName;
            if (tools)
                line.remove_prefix(ToolName.size());
            if (!line.empty() && (tools || !onlyTools))
                lines.push_back(line);
        }
    };
    // The error text goes first and whole, so that its lines are the last to be cut off by the
    // limit.
    collect(err, false);
    collect(out, true);
    std::string report;
    // One line is kept back for the count of the rest. With a limit of 24, 24 lines are all shown,
    // while 30 give 23 lines and a remark that 7 more follow.
    const int shown = int(lines.size()) > maxLines ? maxLines - 1 : int(lines.size());
    for (int i = 0; i < shown; ++i)
        report += std::string(lines[i]) + '\n';
    if (shown < int(lines.size()))
        report += "… и ещё строк: " + std::to_string(lines.size() - shown) + '\n';
    return report;
}

std::string quoteArgument(std::string_view argument)
{
    if (!argument.empty() && argument.find_first_of(" \t\n\v\"") == std::string_view::npos)
        return std::string(argument);
    std::string quoted = "\"";
    std::size_t backslashes = 0;
    for (const char c : argument) {
        // Backslashes are held back until the next character shows whether they must be doubled;
        // before anything but a quote they are written as they came.
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        // Backslashes before a quote are doubled, and the quote escaped.
        quoted.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
        backslashes = 0;
        quoted += c;
    }
    // Before the closing quote too.
    quoted.append(backslashes * 2, '\\');
    return quoted + '"';
}

}  // namespace teacher
