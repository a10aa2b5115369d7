/*
 * Turns a command line into one report: a table, CSV or summary on standard output, or a picture
 * or workbook made by a function the edition supplies. run checks the options before it touches a
 * log, expands folders into files, reads the logs into one list of entries, then joins
 * look-alikes, narrows to a group, keeps one result per student and hands the list to a writer.
 * The joining has to come before the other two, which compare names and groups. The entries only
 * refer to their names and groups, so the texts collected beside them must live until the report
 * is out. An entry's source is the index of its log in the list of logs, so that list must keep
 * its order once reading starts.
 */
#include "ResultsCommand.h"

#include "CommandLine.h"
#include "ResultsClass.h"
#include "ResultsText.h"
#include "ToolFiles.h"
#include "ToolOutput.h"

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace ResultsCommand {

namespace {

// Both languages are printed whole, whatever language the messages use, so a change to an option
// has to be made in both halves as well as in the parser's table in run.
const char Help[] =
    "Использование: tester-results [ВЫВОД] [--grades П3,П4,П5] [--best | --last]\n"
    "                      [--group ГРУППА] ЖУРНАЛ|ПАПКА...\n"
    "\n"
    "Читает журналы результатов программы Tester (файлы temp.txt: Windows-1251,\n"
    "строки через CR LF, по шесть строк на каждый пройденный тест) и выводит их.\n"
    "Несколько журналов (например, с каждого компьютера класса) или папка с\n"
    "ними (все файлы *.txt в ней и во вложенных папках) читаются как один класс.\n"
    "Журналы открываются только для чтения и никогда не изменяются.\n"
    "\n"
    "Вывод (не более одного):\n"
    "  (без ключа)       таблица в UTF-8: номер, студент, группа, билет,\n"
    "                    число правильных ответов, процент\n"
    "  --csv             то же в CSV для программ: UTF-8, запятые, строка\n"
    "                    заголовков, кавычки по RFC 4180, записи через CR LF\n"
    "  --csv=excel       то же в CSV для электронной таблицы (Excel, LibreOffice\n"
    "                    с русскими настройками открывают его двойным щелчком):\n"
    "                    UTF-8 с меткой BOM, точки с запятой, поля с ; , \" в\n"
    "                    кавычках; перед текстом, начинающимся с =, +, - или @,\n"
    "                    и перед группой вроде 0412 стоит невидимый знак U+2060:\n"
    "                    формула не выполняется, нули не теряются\n"
    "  --xlsx ФАЙЛ       книга Excel: лист всех тестов, лист на каждую группу,\n"
    "                    лист \"Сводка\" с показателями групп (формулами) и\n"
    "                    лист \"Диаграмма\"; готова к печати\n"
    "  --summary         по каждой группе и по всем вместе: число тестов,\n"
    "                    средний и медианный процент, низший и высший\n"
    "  --plot ФАЙЛ       гистограмма процентов по столбцам в 10 пунктов\n"
    "                    (0-9, 10-19, ..., 90-100; 100 входит в последний)\n"
    "                    в ФАЙЛ: PNG или SVG, по расширению; при нескольких\n"
    "                    группах - по гистограмме на группу, рядом\n"
    "Отбор и дополнения:\n"
    "  --grades 50,70,85 оценки по пятибалльной шкале: от 50 % - 3, от 70 % - 4,\n"
    "                    от 85 % - 5, ниже 50 % - 2; столбец оценки и число\n"
    "                    оценок каждого вида по группам\n"
    "  --best, --last    из пересдач студента в группе оставить лучший или\n"
    "                    последний результат (имена сравниваются без пробелов\n"
    "                    по краям и без учёта регистра) и показать число попыток\n"
    "  --group ГРУППА    только эта группа\n"
    "  -h, --help        эта справка\n"
    "\n"
    "Группа или фамилия, отличающаяся от другой только латинскими буквами,\n"
    "похожими на русские (например, TC21 и ТС21), считается вместе со своим\n"
    "русским двойником; об этом сообщается с номерами строк. Сообщается и о\n"
    "фамилии или группе, где среди русских букв есть такие латинские (Кoзлов\n"
    "с латинской o), даже без двойника: она не совпадёт со списком группы.\n"
    "\n"
    "Что не удалось прочитать как блок (текст до первого блока, оборванный блок,\n"
    "блок, приклеенный к концу предыдущей строки, неверная строка блока), журнал\n"
    "с концами строк LF, в UTF-8 или в UTF-16, пустые фамилия и группа - обо всём\n"
    "этом сообщается в стандартный поток ошибок с именем файла и номером строки;\n"
    "всё, что прочитано, выводится.\n"
    "\n"
    "Код выхода: 0 - вывод сделан (пусть и с предупреждениями), 1 - журнал не\n"
    "прочитать или вывод (файл, стандартный вывод) не записать, 2 - неверная\n"
    "командная строка.\n"
    "\n"
    "Usage: tester-results [OUTPUT] [--grades P3,P4,P5] [--best | --last]\n"
    "                      [--group GROUP] LOG|FOLDER...\n"
    "\n"
    "Reads the Tester program's results logs (the files temp.txt: Windows-1251,\n"
    "CR LF line ends, six lines for each finished test) and prints them. Several\n"
    "logs (one from each computer of a lab, say) or a folder of them (every *.txt\n"
    "file in it and in its subfolders) are read as one class. The logs are opened\n"
    "for reading only and are never changed.\n"
    "\n"
    "Output (at most one):\n"
    "  (no option)       a UTF-8 table: number, student, group, ticket,\n"
    "                    right answers, percentage\n"
    "  --csv             the same as CSV for programs: UTF-8, commas, a header\n"
    "                    row, quoting as RFC 4180 says, CR LF record ends\n"
    "  --csv=excel       the same as CSV for a spreadsheet (Excel or LibreOffice\n"
    "                    in a Russian locale open it with a double click): UTF-8\n"
    "                    with a byte-order mark, semicolons, a field with ; , \"\n"
    "                    in quotes; an invisible U+2060 stands before a text that\n"
    "                    starts with =, +, - or @ and before a group such as\n"
    "                    0412: no formula runs, no zero is lost\n"
    "  --xlsx FILE       an Excel workbook: a sheet of all tests, a sheet per\n"
    "                    group, a \"Сводка\" (summary) sheet with the groups'\n"
    "                    figures (formulas) and a \"Диаграмма\" (chart) sheet;\n"
    "                    ready to print\n"
    "  --summary         per group and for all groups together: the number of\n"
    "                    tests, the mean and median percentage, the lowest and\n"
    "                    the highest\n"
    "  --plot FILE       a histogram of the percentages in 10-point bins\n"
    "                    (0-9, 10-19, ..., 90-100; 100 falls in the last one)\n"
    "                    written to FILE: PNG or SVG, by the name; with several\n"
    "                    groups, one histogram per group side by side\n"
    "Choosing and adding:\n"
    "  --grades 50,70,85 grades on the five-point scale: from 50 % a 3, from\n"
    "                    70 % a 4, from 85 % a 5, below 50 % a 2; a grade column\n"
    "                    and the count of each grade per group\n"
    "  --best, --last    of a student's retakes in a group keep the best or the\n"
    "                    last result (names compared after trimming and case\n"
    "                    folding) and show the number of attempts\n"
    "  --group GROUP     only this group\n"
    "  -h, --help        this help\n"
    "\n"
    "A group or name that differs from another only by Latin letters that look\n"
    "like Cyrillic ones (TC21 and ТС21, say) is counted with its Cyrillic twin;\n"
    "this is reported with the line numbers. So is a name or group of Cyrillic\n"
    "letters with such Latin ones among them (Кoзлов with a Latin o), twin or\n"
    "none: it will not match the class list.\n"
    "\n"
    "What cannot be read as a block (text before the first block, a block cut\n"
    "short, a block glued to the end of the line before it, a wrong block line),\n"
    "a log with LF line ends, in UTF-8 or in UTF-16, and empty names and groups\n"
    "are reported on standard error with the file name and line number;\n"
    "everything that was read is printed.\n"
    "\n"
    "Exit status: 0 when the output was made (warnings allowed), 1 if a log\n"
    "cannot be read or the output (a file, standard output) cannot be written,\n"
    "2 if the command line is wrong.\n";

// Returns 2, the status for a wrong command line, so that a caller can report and leave in one
// return statement. The message comes without the program's name or a line end; both are added
// here.
int usageError(std::string_view message)
{
    writeErr("tester-results: " + std::string(message) + "\n" + Results::tr("Try 'tester-results --help'.") + "\n");
    return 2;
}

// The extension in lower case and without its dot: "a/Plot.PNG" gives "png". A name without an
// extension, or one ending in a bare dot, gives an empty string, which matches none of the
// suffixes the callers ask for.
std::string extensionOf(const std::string &path)
{
    std::string extension = ToolFiles::utf8Path(ToolFiles::nativePath(path).extension());
    // Only A to Z are changed, by arithmetic and not by tolower, so the result doesn't depend on
    // the locale run sets, and the bytes of other UTF-8 letters stay as they are.
    for (char &c : extension)
        c = char(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
    return extension.empty() ? extension : extension.substr(1);
}

using ToolFiles::canonical;
using ToolFiles::isDirectory;

// "50,70,85": three whole percentages, each above the one before.
bool parseGrades(const std::string &text, std::vector<int> &thresholds)
{
    // Starting from one empty part means there is a part more than there are commas: "50,70,"
    // gives three, the last empty and refused below, and an empty text gives one.
    std::vector<std::string> parts(1);
    for (const char c : text) {
        if (c == ',')
            parts.emplace_back();
        else
            parts.back() += c;
    }
    if (parts.size() != 3)
        return false;
    // The old contents go before the parts are checked, so after a false the vector may be empty
    // or hold only the first values; the caller must not use it then.
    thresholds.clear();
    for (const std::string &part : parts) {
        const std::size_t first = part.find_first_not_of(" \t\n\v\f\r");
        if (first == std::string::npos)
            return false;
        // Blanks are cut only at the ends, so " 70 " passes while "7 0" fails the digit check
        // below.
        const std::string digits = part.substr(first, part.find_last_not_of(" \t\n\v\f\r") + 1 - first);
        std::size_t at = digits[0] == '+' || digits[0] == '-' ? 1 : 0;
        // A sign needs at least one digit after it. At most nine digits keep std::stoi from
        // throwing: 999999999 still fits a 32-bit int. Leading zeros count towards the nine.
        if (at == digits.size() || digits.size() - at > 9)
            return false;
        for (std::size_t i = at; i < digits.size(); ++i) {
            if (digits[i] < '0' || digits[i] > '9')
                return false;
        }
        const int value = std::stoi(digits);
        // The bounds 0 and 100 are allowed, equal neighbours are not: 50,50,85 stops at the second
        // 50. The report can thus rely on strictly rising thresholds.
        if (value < 0 || value > 100 || (!thresholds.empty() && value <= thresholds.back()))
            return false;
        thresholds.push_back(value);
    }
    return true;
}

// A folder stands for the logs in it and its subfolders, in the order of their paths.
std::vector<std::string> logsIn(const std::string &folder)
{
    std::vector<std::string> found;
    std::error_code ec;
    // The forms that take an error code are used here and in the loop, so a file system failure
    // ends the walk instead of throwing. A folder that cannot be opened gives an empty list, which
    // run reports as a failure. Links to folders are not entered, so a link back to a parent
    // cannot make the walk endless.
    fs::recursive_directory_iterator it(ToolFiles::nativePath(folder), fs::directory_options::skip_permission_denied,
                                        ec);
    for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        // An error code of its own: the loop stops when ec is set, and one entry whose type cannot
        // be read should only be passed over.
        std::error_code fileError;
        if (!it->is_regular_file(fileError))
            continue;
        const fs::path &path = it->path();
        if (extensionOf(ToolFiles::utf8Path(path)) != "txt")
            continue;
        found.push_back(ToolFiles::utf8Path(path));
    }
    // The file system promises no order, yet the order decides which result --last keeps and how
    // the entries follow each other. The comparison is by bytes, not by number: "pc10/temp.txt"
    // comes before "pc2/temp.txt".
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}

// Reads one log a piece at a time; false with the reason on failure.
bool readLog(const std::string &path, int source, std::vector<ResultEntry> &entries,
             std::vector<std::shared_ptr<const ResultTexts>> &texts, std::string &error)
{
    // Cleared so that a failure which sets no errno, or an empty path that is never opened, is
    // reported as ENOENT and not with a code left by an earlier call.
    errno = 0;
    std::FILE *log = path.empty() ? nullptr : ToolFiles::openFile(ToolFiles::nativePath(path), "rb");
    if (!log) {
        error = ToolMessage::cannotOpen(path, ToolFiles::reason(errno ? errno : ENOENT));
        return false;
    }
    // A piece at a time: a long log is never held whole.
    ResultsLogStream stream;
    std::error_code ec;
    // The size is only a hint for reserving room: if it cannot be had, the log is read all the
    // same. Dividing by 100 and not 120 errs on the high side, so a log of 120,000 bytes, about
    // 1,000 blocks, asks for 1,200. The cap of 16,777,216 keeps a huge file from asking for room
    // in proportion.
    const auto size = fs::file_size(ToolFiles::nativePath(path), ec);
    // A block takes some 120 bytes.
    if (!ec)
        stream.reserve(std::size_t(std::min<std::uintmax_t>(size / 100, 1 << 24)));
    std::vector<char> piece(1 << 16);
    for (;;) {
        const std::size_t got = std::fread(piece.data(), 1, piece.size(), log);
        if (got > 0)
            stream.feed(std::string_view(piece.data(), got));
        // A short read means the end or an error, and only ferror tells which. A log of exactly
        // 65,536 bytes fills the first piece and ends with a second read of 0 bytes.
        if (got < piece.size()) {
            if (std::ferror(log)) {
                // Taken before fclose, which may change errno.
                const int code = errno;
                std::fclose(log);
                error = ToolMessage::cannotRead(path, ToolFiles::reason(code));
                return false;
            }
            break;
        }
    }
    std::fclose(log);
    // Only after the last piece, and only if every read succeeded: a failed log returns above and
    // adds nothing to entries or texts.
    LogReading reading = stream.finish();
    // These go out as each log is read, under the path as it was given or found. Even a warning
    // doesn't make the reading fail.
    for (const ReadingNote &note : reading.notes) {
        writeErr(path + ":" + std::to_string(note.line) + ": "
                 + (note.kind == ReadingNote::Warning ? Results::tr("warning") : Results::tr("note")) + ": " + note.text
                 + "\n");
    }
    // The index of the log in run's list; the look-alike notes carry it back, and run uses it to
    // name the file.
    for (ResultEntry &e : reading.entries)
        e.source = source;
    // The first log with entries hands over its whole vector, so the usual single log is not
    // copied entry by entry. Later ones are appended, which keeps the entries in the order the
    // logs were read.
    if (entries.empty())
        entries = std::move(reading.entries);
    else
        entries.insert(entries.end(), reading.entries.begin(), reading.entries.end());
    // Moving the pointer leaves the characters where they are, so the names and groups in the
    // entries just added stay valid for as long as the caller keeps texts.
    texts.push_back(std::move(reading.texts));
    return true;
}

}  // namespace

void writeErr(std::string_view text)
{
    writeText(stderr, text);
}

// The counterpart of usageError for a log that cannot be read or an output that cannot be written:
// it returns 1.
int fail(std::string_view message)
{
    writeErr("tester-results: " + std::string(message) + "\n");
    return 1;
}

// False if the text could not be written; the caller has to turn that into an exit status.
bool writeOut(std::string_view text)
{
    return writeText(stdout, text);
}

// Both sides are made canonical, so two spellings of one file, such as "temp.txt" and
// "./temp.txt", match. A path without a canonical form is in no list; without that check it would
// equal a log that has none either.
bool isOneOfTheLogs(const std::string &path, const std::vector<std::string> &logs)
{
    const std::string target = canonical(path);
    if (target.empty())
        return false;
    return std::any_of(logs.begin(), logs.end(), [&](const std::string &log) { return canonical(log) == target; });
}

// Returns the exit status. The edition's handOver, picture and workbook may each be empty, which
// is why they are tested before use; whatever the one called returns becomes the status.
int run(int argc, char *argv[], const Edition &edition)
{
    // The user's locale: the system's wording of the rarer reasons a file
    // cannot be opened (ToolFiles::reason gives the common ones in English).
    std::setlocale(LC_ALL, "");
    setToolLanguage(userToolLanguage());
    // Skips the program's name; with argc 0 the range is simply empty.
    std::vector<std::string> arguments(argv + std::min(argc, 1), argv + argc);

    // "--csv=excel" is taken apart here: --csv takes no value otherwise.
    bool excelCsv = false;
    // Kept for later and not reported at once, so that an error of the parser or a --help
    // elsewhere on the line comes first. Being optional, it tells "--csv=" with nothing after it,
    // which is refused, from a line without a bad form.
    std::optional<std::string> badCsvForm;
    // Stops at "--": what follows is the names of logs, and a file called "--csv=excel" must stay
    // as it is.
    for (std::size_t i = 0; i < arguments.size() && arguments[i] != "--"; ++i) {
        if (arguments[i].starts_with("--csv=")) {
            const std::string form = arguments[i].substr(6);
            if (form == "excel")
                excelCsv = true;
            else
                badCsvForm = form;
            arguments[i] = "--csv";
        }
    }

    CommandLine parser({
        {{"csv"}, false},
        {{"summary"}, false},
        {{"plot"}, true},
        {{"xlsx"}, true},
        {{"grades"}, true},
        {{"best"}, false},
        {{"last"}, false},
        {{"group"}, true},
        {{"h", "help"}, false},
    });
    const bool parsed = parser.parse(arguments);
    const bool drawing = parsed && parser.isSet("plot");
    // Comes before all the checks below, which are left to whoever takes the command over. It gets
    // the untouched argv, not arguments, where "--csv=excel" has already become "--csv". A line
    // that did not parse is never handed over.
    if (edition.handOver && (drawing || (parsed && parser.isSet("xlsx"))))
        return edition.handOver(argv);

    if (!parsed)
        return usageError(parser.errorText());
    // Before the checks that follow, so that help can be had without a log or beside options that
    // contradict each other.
    if (parser.isSet("help"))
        return writeOut(Help) ? 0 : fail(Results::tr("cannot write to standard output"));
    if (badCsvForm)
        return usageError(Results::tr("unknown CSV form '%1': give --csv or --csv=excel").arg(*badCsvForm));
    // Counts the kinds of output asked for, not the times each was given, so a repeated --csv is
    // still one.
    if (int(parser.isSet("csv")) + int(parser.isSet("summary")) + int(drawing) + int(parser.isSet("xlsx")) > 1)
        return usageError(Results::tr("give at most one of --csv, --xlsx, --summary and --plot"));
    for (const char *once : {"plot", "xlsx", "grades", "group"}) {
        if (parser.values(once).size() > 1)
            return usageError(Results::tr("give --%1 once").arg(once));
    }
    if (parser.isSet("best") && parser.isSet("last"))
        return usageError(Results::tr("give --best or --last, not both"));
    ReportColumns columns;
    // Without --grades the thresholds stay empty.
    if (parser.isSet("grades") && !parseGrades(parser.value("grades"), columns.grades))
        return usageError(Results::tr("--grades takes three whole percentages, each above the one before, "
                                      "as 50,70,85: %1")
                              .arg(parser.value("grades")));
    const std::vector<std::string> &given = parser.positionalArguments();
    if (given.empty())
        return usageError(Results::tr("no log given"));

    std::string plotPath;
    bool svg = false;
    // Refused before any log is read, as are the wrong suffixes below, so a long reading is not
    // spent on an output that cannot be made.
    if (drawing && !edition.picture)
        return usageError(
            Results::tr("this edition draws no picture: the workbook (--xlsx) has the chart "
                        "of the percentages"));
    if (drawing) {
        plotPath = parser.value("plot");
        const std::string suffix = extensionOf(plotPath);
        if (suffix != "png" && suffix != "svg")
            return usageError(Results::tr("the picture's name must end in .png or .svg: %1").arg(plotPath));
        svg = suffix == "svg";
    }
    const bool workbook = edition.workbook && parser.isSet("xlsx");
    if (workbook && extensionOf(parser.value("xlsx")) != "xlsx")
        return usageError(Results::tr("the workbook's name must end in .xlsx: %1").arg(parser.value("xlsx")));

    // Every log is found and opened before any is read: a class is read
    // whole or not at all.
    std::vector<std::string> logs;
    // Grows in step with logs and may hold empty strings, for logs without a canonical form.
    std::vector<std::string> canonicalLogs;
    for (const std::string &path : given) {
        std::vector<std::string> here{path};
        if (isDirectory(path)) {
            here = logsIn(path);
            if (here.empty())
                return fail(Results::tr("%1 is a folder with no logs (*.txt) in it").arg(path));
        }
        for (const std::string &log : here) {
            const std::string real = canonical(log);
            // A log read twice would count its tests twice, as when both a folder "lab" and
            // "lab/temp.txt" are given. A log without a canonical form is not compared, or two
            // different ones would pass for the same; it stays in the list, and opening it gives
            // the reason if it fails.
            if (!real.empty() && std::find(canonicalLogs.begin(), canonicalLogs.end(), real) != canonicalLogs.end()) {
                writeErr("tester-results: "
                         + Results::tr("warning: %1 is given more than once; it is read once").arg(log) + "\n");
                continue;
            }
            canonicalLogs.push_back(real);
            logs.push_back(log);
        }
    }

    std::vector<ResultEntry> entries;
    std::vector<std::shared_ptr<const ResultTexts>> texts;  // what the entries' names and groups are
    for (std::size_t source = 0; source < logs.size(); ++source) {
        std::string error;
        // One unreadable log ends the run with no report, since figures for part of a class could
        // pass for the whole. Notes already written for earlier logs remain.
        if (!readLog(logs[source], int(source), entries, texts, error))
            return fail(error);
    }

    // Done on all entries, before a group is chosen and retakes are dropped. Otherwise a student
    // entered once in "TC21" with Latin letters and once in its Cyrillic twin would keep two
    // results. The warnings therefore cover the other groups too, even with --group.
    for (const ClassNote &note : joinLookAlikes(entries))
        writeErr(logs[std::size_t(note.source)] + ":" + std::to_string(note.line) + ": " + Results::tr("warning") + ": "
                 + note.text + "\n");
    if (parser.isSet("group")) {
        const std::string group = parser.value("group");
        std::vector<ResultEntry> chosen = onlyGroup(entries, group);
        // An empty choice is a failure and not an empty report, so that a mistyped group is
        // noticed. The message lists each label once, in byte order, to choose from.
        if (chosen.empty()) {
            std::vector<std::string> known;
            for (const ResultEntry &e : entries) {
                const std::string label = groupLabel(e.group);
                if (std::find(known.begin(), known.end(), label) == known.end())
                    known.push_back(label);
            }
            std::sort(known.begin(), known.end());
            std::string list;
            for (const std::string &k : known)
                list += (list.empty() ? "" : ", ") + k;
            return fail(known.empty()
                            ? Results::tr("no tests of the group \"%1\": the logs hold no tests").arg(group)
                            : Results::tr("no tests of the group \"%1\"; the groups are: %2").arg(group, list));
        }
        entries = std::move(chosen);
    }
    // The two exclude each other by now. The attempts column is shown only here, since
    // keepOneResult is what counts the attempts.
    if (parser.isSet("best") || parser.isSet("last")) {
        keepOneResult(entries, parser.isSet("best") ? Retakes::Best : Retakes::Last);
        columns.attempts = true;
    }

    if (drawing)
        return edition.picture({entries, logs, plotPath, columns, svg, argc, argv});
    if (workbook)
        return edition.workbook({entries, logs, parser.value("xlsx"), columns, false, argc, argv});

    // The report functions are given no way to learn of a failed write, so the sink remembers it.
    // After the first failure the later pieces are dropped, which keeps a report with a hole in it
    // from being written, and the status becomes 1 below.
    bool written = true;
    const ReportSink sink = [&](std::string_view piece) {
        if (written && !writeText(stdout, piece))
            written = false;
    };
    if (parser.isSet("csv"))
        resultsCsv(entries, columns, excelCsv ? CsvForm::Excel : CsvForm::Rfc4180, sink);
    else if (parser.isSet("summary"))
        sink(resultsSummary(entries, columns));
    else
        resultsTable(entries, columns, sink);
    if (!written)
        return fail(Results::tr("cannot write to standard output"));
    return 0;
}

}  // namespace ResultsCommand
