// tester-teacher: the teacher's tools on Windows, for a teacher who never
// opens a console. One verb for each Start-menu entry the installer adds:
//   tester-teacher /results         «Результаты тестирования (Excel)»
//   tester-teacher /import [FILE]   «Загрузить вопросы…» (a file dropped on the entry comes as FILE)
//   tester-teacher /check           «Проверить папку класса»
// The work itself is done by the console tools beside it (tester-results.exe,
// tester-bank.exe), run without a window, their output shown in a box.
//
// The working folder is the current folder when it holds the bank or the log
// (the entries' shortcuts start there, as the program's own does), else the
// one the installer recorded, else this program's folder (the zip edition
// keeps everything in one folder).

#include "LabFolders.h"
#include "TeacherTools.h"

#include "Utf.h"
#include "WorkingFolder.h"

#include <windows.h>

#include <aclapi.h>
#include <commdlg.h>
#include <knownfolders.h>
#include <shellapi.h>
#include <shlobj.h>

#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

const wchar_t ResultsTitle[] = L"Результаты тестирования";
const wchar_t ImportTitle[] = L"Загрузка вопросов";
const wchar_t CheckTitle[] = L"Проверка папки класса";
const wchar_t UsageTitle[] = L"Инструменты преподавателя";

std::wstring wide(std::string_view utf8)
{
    if (utf8.empty())
        return {};
    const int size = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
    std::wstring out(size, L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), out.data(), size);
    return out;
}

std::string utf8(const std::wstring &text)
{
    return utf::toUtf8(std::u16string_view(reinterpret_cast<const char16_t *>(text.data()), text.size()));
}

// The working folder's two files, as paths under `folder`.
std::wstring bankIn(const std::wstring &folder)
{
    return folder + L"\\" + wide(QuestionFileName);
}
std::wstring logIn(const std::wstring &folder)
{
    return folder + L"\\" + wide(ResultsLogName);
}

int box(const wchar_t *title, const std::wstring &text, UINT type)
{
    return MessageBoxW(nullptr, text.c_str(), title, type | MB_SETFOREGROUND);
}

bool exists(const std::wstring &path)
{
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool isFolder(const std::wstring &path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::wstring workFolder()
{
    return labfolders::workFolder(labfolders::programFolder());
}

struct ToolRun
{
    bool started = false;
    DWORD status = 0;
    std::string out;
    std::string err;
};

std::string readAll(HANDLE pipe)
{
    std::string data;
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(pipe, buffer, sizeof buffer, &got, nullptr) && got > 0)
        data.append(buffer, got);
    return data;
}

// Runs one of the console tools beside this program, with no window, and
// collects what it prints (UTF-8) and its exit status.
ToolRun runTool(const std::wstring &exe, const std::vector<std::string> &arguments)
{
    ToolRun run;
    std::string line = teacher::quoteArgument(utf8(exe));
    for (const std::string &argument : arguments)
        line += ' ' + teacher::quoteArgument(argument);
    std::wstring commandLine = wide(line);

    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    HANDLE outRead, outWrite, errRead, errWrite;
    if (!CreatePipe(&outRead, &outWrite, &inherited, 0))
        return run;
    if (!CreatePipe(&errRead, &errWrite, &inherited, 0)) {
        CloseHandle(outRead);
        CloseHandle(outWrite);
        return run;
    }
    // Only the child's ends are handed down.
    SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(errRead, HANDLE_FLAG_INHERIT, 0);
    HANDLE nul =
        CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited, OPEN_EXISTING, 0, nullptr);

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = nul;
    startup.hStdOutput = outWrite;
    startup.hStdError = errWrite;
    PROCESS_INFORMATION process{};
    run.started = CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                                 nullptr, &startup, &process);
    CloseHandle(outWrite);
    CloseHandle(errWrite);
    if (nul != INVALID_HANDLE_VALUE)
        CloseHandle(nul);
    if (run.started) {
        // Both pipes at once, so that neither fills while the other is read.
        std::thread errors([&] { run.err = readAll(errRead); });
        run.out = readAll(outRead);
        errors.join();
        WaitForSingleObject(process.hProcess, INFINITE);
        GetExitCodeProcess(process.hProcess, &run.status);
        CloseHandle(process.hProcess);
        CloseHandle(process.hThread);
    }
    CloseHandle(outRead);
    CloseHandle(errRead);
    return run;
}

// The tool beside this program, or nothing after saying it is missing.
std::wstring toolBeside(const wchar_t *name, const wchar_t *title)
{
    const std::wstring exe = labfolders::programFolder() + L"\\" + name;
    if (!exists(exe)) {
        box(title,
            L"Не найдена программа " + std::wstring(name) + L" в папке «" + labfolders::programFolder()
                + L"». Установите программу заново.",
            MB_OK | MB_ICONERROR);
        return {};
    }
    return exe;
}

std::wstring failureText(const ToolRun &run, const std::wstring &exe)
{
    if (!run.started)
        return L"Не удалось запустить " + exe + L" (код ошибки " + std::to_wstring(GetLastError()) + L").";
    std::string said = run.err.empty() ? run.out : run.err;
    if (said.size() > 3000)
        said = said.substr(0, 3000) + "\n…";
    return wide(said);
}

// «Результаты тестирования (Excel)»: a workbook of every log in the working
// folder, in Documents with the date in its name, opened at once.
int results()
{
    const std::wstring exe = toolBeside(L"tester-results.exe", ResultsTitle);
    if (exe.empty())
        return 1;
    // The logs in it are for tester-results to find, and to say if there are none.
    const std::wstring folder = workFolder();
    if (!isFolder(folder)) {
        box(ResultsTitle, L"Рабочей папки «" + folder + L"» нет.", MB_OK | MB_ICONERROR);
        return 1;
    }
    PWSTR documents = nullptr;
    if (FAILED(SHGetKnownFolderPath(FOLDERID_Documents, KF_FLAG_CREATE, nullptr, &documents))) {
        CoTaskMemFree(documents);
        box(ResultsTitle, L"Не удалось найти папку «Документы».", MB_OK | MB_ICONERROR);
        return 1;
    }
    const std::wstring target = documents;
    CoTaskMemFree(documents);

    SYSTEMTIME now;
    GetLocalTime(&now);
    wchar_t date[16];
    wsprintfW(date, L"%04u-%02u-%02u", now.wYear, now.wMonth, now.wDay);
    std::wstring book;
    for (int number = 1; book.empty() || exists(book); ++number)
        book = target + L"\\" + wide(teacher::resultsFileName(utf8(date), number));

    const ToolRun run = runTool(exe, {"--xlsx", utf8(book), utf8(folder)});
    if (!run.started || run.status != 0 || !exists(book)) {
        box(ResultsTitle, L"Книгу с результатами сделать не удалось.\n\n" + failureText(run, exe),
            MB_OK | MB_ICONERROR);
        return 1;
    }
    const auto opened =
        reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, L"open", book.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    if (opened <= 32) {
        box(ResultsTitle,
            L"Книга с результатами сохранена:\n" + book
                + L"\n\nОткрыть её не удалось: нет программы для файлов .xlsx (Excel, LibreOffice Calc).",
            MB_OK | MB_ICONWARNING);
    }
    return 0;
}

std::wstring chooseQuestionFile()
{
    wchar_t file[32768] = L"";
    // clang-format off
    const wchar_t filter[] =
        L"Файлы вопросов (*.txt, *.gift, *.aiken, *.xml, *.docx, *.odt, *.xlsx, *.ods, *.csv)\0"
        L"*.txt;*.gift;*.aiken;*.xml;*.docx;*.odt;*.xlsx;*.ods;*.csv\0"
        L"Все файлы (*.*)\0*.*\0";
    // clang-format on
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.lpstrFilter = filter;
    dialog.lpstrFile = file;
    dialog.nMaxFile = DWORD(std::size(file));
    dialog.lpstrTitle = L"Загрузить вопросы: Moodle XML, GIFT, Aiken, документ Word или LibreOffice, таблица";
    dialog.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_EXPLORER;
    return GetOpenFileNameW(&dialog) ? std::wstring(file) : std::wstring();
}

// «Загрузить вопросы…»: what the bank tool makes of the file, then on «Да»
// the new bank in the working folder, the old one kept as rainbow.bmp.bak.
int importBank(std::wstring source)
{
    const std::wstring exe = toolBeside(L"tester-bank.exe", ImportTitle);
    if (exe.empty())
        return 1;
    if (source.empty())
        source = chooseQuestionFile();
    if (source.empty())
        return 0;
    // A name given on the command line is taken from the folder it was given in.
    std::wstring full(32768, L'\0');
    full.resize(GetFullPathNameW(source.c_str(), DWORD(full.size()), full.data(), nullptr));
    if (!full.empty() && full.size() < 32768)
        source = full;
    const std::wstring folder = workFolder();
    const std::wstring bank = bankIn(folder);
    // More suitable questions than the bank holds: the first 34 of them.
    const std::vector<std::string> pick = {"--first", "34"};

    std::vector<std::string> arguments = {"import", utf8(source), "--dry-run"};
    arguments.insert(arguments.end(), pick.begin(), pick.end());
    ToolRun preview = runTool(exe, arguments);
    // The tool names --substitute when replacing symbols the test cannot
    // show (≤ by <=, ² by ^2) would keep more questions: the teacher chooses.
    std::vector<std::string> substitute;
    const auto mentions = [](const ToolRun &run, std::string_view what) {
        return run.out.find(what) != std::string::npos || run.err.find(what) != std::string::npos;
    };
    if (preview.started && mentions(preview, "--substitute")) {
        std::vector<std::string> replacing = arguments;
        replacing.push_back("--substitute");
        ToolRun replaced = runTool(exe, replacing);
        const std::wstring offer =
            L"В вопросах файла «" + source
            + L"» есть знаки, которых окно теста не покажет (например, ≤, ×, ² или →).\n\n"
              L"Заменить их простыми написаниями (<=, x, ^2, ->)? Каждая замена будет названа в отчёте.";
        if (replaced.started && replaced.status == 0
            && box(ImportTitle, offer, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON1) == IDYES) {
            preview = std::move(replaced);
            substitute.push_back("--substitute");
        }
    }
    if (!preview.started || preview.status != 0) {
        const std::wstring said =
            preview.started ? wide(teacher::bankReport(preview.out, preview.err)) : failureText(preview, exe);
        box(ImportTitle, L"Из файла «" + source + L"» банк вопросов не получится; файл вопросов не заменён.\n\n" + said,
            MB_OK | MB_ICONERROR);
        return 1;
    }
    const std::wstring question = L"Файл «" + source + L"»:\n\n" + wide(teacher::bankReport(preview.out, preview.err))
        + L"\nЗаменить файл вопросов в папке «" + folder + L"»? Прежний останется рядом как " + wide(QuestionFileName)
        + L".bak.";
    if (box(ImportTitle, question, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON1) != IDYES)
        return 0;

    // Made beside the bank and put in its place by ReplaceFile, which keeps
    // the old bank's rights (the students' right to read it) on the new one.
    const std::wstring fresh = bank + L".new";
    arguments = {"import", utf8(source), utf8(fresh), "--force"};
    arguments.insert(arguments.end(), pick.begin(), pick.end());
    arguments.insert(arguments.end(), substitute.begin(), substitute.end());
    const ToolRun made = runTool(exe, arguments);
    if (!made.started || made.status != 0) {
        DeleteFileW(fresh.c_str());
        box(ImportTitle, L"Файл вопросов не заменён.\n\n" + failureText(made, exe), MB_OK | MB_ICONERROR);
        return 1;
    }
    const std::wstring backup = bank + L".bak";
    bool replaced;
    if (exists(bank)) {
        DeleteFileW(backup.c_str());
        replaced = ReplaceFileW(bank.c_str(), fresh.c_str(), backup.c_str(), REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr,
                                nullptr);
    } else {
        replaced = MoveFileExW(fresh.c_str(), bank.c_str(), MOVEFILE_REPLACE_EXISTING);
    }
    if (!replaced) {
        const DWORD error = GetLastError();
        DeleteFileW(fresh.c_str());
        box(ImportTitle,
            L"Файл вопросов не заменён: не удалось поставить новый на место «" + bank + L"» (код ошибки "
                + std::to_wstring(error) + L"). Нужно право изменять файлы рабочей папки.",
            MB_OK | MB_ICONERROR);
        return 1;
    }
    // The editor is one entry away for a teacher who wants to look over or
    // mend what was loaded; loading itself stays two clicks.
    box(ImportTitle,
        L"Файл вопросов заменён:\n" + bank + (exists(backup) ? L"\n\nПрежний сохранён как\n" + backup : L"")
            + L"\n\nПросмотреть и изменить все 34 вопроса можно в редакторе: «Редактор вопросов» в меню «Пуск»"
              L" (в папке из архива — tester-editor.exe).",
        MB_OK | MB_ICONINFORMATION);
    return 0;
}

// The students' side of a file's or folder's rights: Users, Everyone,
// Authenticated Users and Interactive, which every student is in.
std::optional<std::uint32_t> studentRightsOf(const std::wstring &path)
{
    PACL list = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &list, nullptr,
                              &descriptor)
        != ERROR_SUCCESS)
        return std::nullopt;
    BYTE sids[4][SECURITY_MAX_SID_SIZE];
    const WELL_KNOWN_SID_TYPE kinds[4] = {WinBuiltinUsersSid, WinWorldSid, WinAuthenticatedUserSid, WinInteractiveSid};
    for (int i = 0; i < 4; ++i) {
        DWORD size = SECURITY_MAX_SID_SIZE;
        CreateWellKnownSid(kinds[i], nullptr, sids[i], &size);
    }
    std::vector<teacher::AccessEntry> entries;
    for (DWORD i = 0; list && i < list->AceCount; ++i) {
        ACE_HEADER *header = nullptr;
        if (!GetAce(list, i, reinterpret_cast<void **>(&header)))
            continue;
        if (header->AceType != ACCESS_ALLOWED_ACE_TYPE && header->AceType != ACCESS_DENIED_ACE_TYPE)
            continue;
        // Both kinds lay out their mask and SID alike.
        const auto *ace = reinterpret_cast<const ACCESS_ALLOWED_ACE *>(header);
        bool students = false;
        for (auto &sid : sids)
            students = students || EqualSid(const_cast<DWORD *>(&ace->SidStart), sid);
        entries.push_back({header->AceType == ACCESS_ALLOWED_ACE_TYPE, ace->Mask, students,
                           (header->AceFlags & INHERIT_ONLY_ACE) != 0});
    }
    const std::uint32_t result = teacher::studentRights(entries, list != nullptr);
    LocalFree(descriptor);
    return result;
}

bool opensForReading(const std::wstring &path)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(file);
    return true;
}

teacher::FileFacts fileFacts(const std::wstring &path)
{
    teacher::FileFacts facts;
    facts.present = exists(path) && !isFolder(path);
    if (facts.present) {
        facts.readable = opensForReading(path);
        facts.students = studentRightsOf(path);
    }
    return facts;
}

// Whether a file can be made in the folder: one is, and goes again at once.
bool canMakeFileIn(const std::wstring &folder)
{
    const std::wstring probe = folder + L"\\.tester-check-" + std::to_wstring(GetCurrentProcessId()) + L".tmp";
    HANDLE file = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                              FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    CloseHandle(file);
    return true;
}

// «Проверить папку класса»: can a student take a test and save the result
// there, and do the rights keep one student from spoiling another's.
int check()
{
    teacher::FolderFacts facts;
    const std::wstring folder = workFolder();
    facts.path = utf8(folder);
    facts.present = isFolder(folder);
    if (facts.present) {
        facts.students = studentRightsOf(folder);
        facts.teacherCanWrite = canMakeFileIn(folder);
        facts.bank = fileFacts(bankIn(folder));
        facts.log = fileFacts(logIn(folder));
    }
    const teacher::Verdict verdict = teacher::checkFolder(facts);
    box(CheckTitle, wide(verdict.text),
        MB_OK
            | (!verdict.ok         ? MB_ICONERROR
                   : verdict.notes ? MB_ICONWARNING
                                   : MB_ICONINFORMATION));
    return verdict.ok ? 0 : 1;
}

int usage()
{
    box(UsageTitle,
        L"Инструменты преподавателя программы «Тестирование по ТИС». Их пункты в меню «Пуск»:\n\n"
        L"«Результаты тестирования (Excel)» — tester-teacher /results\n"
        L"«Загрузить вопросы…» — tester-teacher /import [ФАЙЛ]\n"
        L"«Проверить папку класса» — tester-teacher /check\n\n"
        L"Файл вопросов (Moodle XML, GIFT, Aiken, документ Word или LibreOffice, таблица Excel, LibreOffice или "
        L"CSV, размеченный текст), перетащенный на tester-teacher.exe или на пункт "
        L"«Загрузить вопросы…», загружается так же.",
        MB_OK | MB_ICONINFORMATION);
    return 2;
}

bool isVerb(const wchar_t *argument, const wchar_t *verb)
{
    return CompareStringOrdinal(argument, -1, verb, -1, TRUE) == CSTR_EQUAL;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    // The file dialog and ShellExecute want COM in a single-threaded apartment.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    int count = 0;
    wchar_t **arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::wstring> args(arguments + std::min(count, 1), arguments + count);
    LocalFree(arguments);

    const std::wstring verb = args.empty() ? L"" : args.front();
    if (isVerb(verb.c_str(), L"/results") && args.size() == 1)
        return results();
    if (isVerb(verb.c_str(), L"/check") && args.size() == 1)
        return check();
    if (isVerb(verb.c_str(), L"/import") && args.size() <= 2)
        return importBank(args.size() == 2 ? args[1] : std::wstring());
    // A file dropped on the program itself.
    if (args.size() == 1 && !verb.empty() && verb.front() != L'/' && exists(verb))
        return importBank(verb);
    return usage();
}
