// Stands in for a command of the system's (icacls.exe, net.exe) while the
// installers' tests run them under Wine, which keeps no rights and no groups:
// appends its command line, as one line of UTF-8, to the file that
// TESTER_COMMAND_LOG names, and exits with 5 ("access denied", as icacls
// does) when the line holds the text of TESTER_COMMAND_FAIL, else with 0.
// `net localgroup NAME` (is there such a group?) answers 2 unless a line
// before added NAME, as net does.

#include <string>

#include <windows.h>

namespace {

std::wstring variable(const wchar_t *name)
{
    wchar_t value[32768];
    const DWORD length = GetEnvironmentVariableW(name, value, 32768);
    return length > 0 && length < 32768 ? std::wstring(value, length) : std::wstring();
}

std::string utf8(const std::wstring &text)
{
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(std::size_t(size > 0 ? size : 0), '\0');
    if (size > 0)
        WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), bytes.data(), size, nullptr, nullptr);
    return bytes;
}

}  // namespace

int main()
{
    const std::wstring line = GetCommandLineW();
    const std::wstring logName = variable(L"TESTER_COMMAND_LOG");
    std::string earlier;
    if (!logName.empty()) {
        const HANDLE log = CreateFileW(logName.c_str(), FILE_READ_DATA | FILE_APPEND_DATA, FILE_SHARE_READ, nullptr,
                                       OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (log == INVALID_HANDLE_VALUE)
            return 3;
        char buffer[65536];
        DWORD got = 0;
        while (ReadFile(log, buffer, sizeof buffer, &got, nullptr) && got > 0)
            earlier.append(buffer, got);
        const std::string bytes = utf8(line) + "\n";
        DWORD written = 0;
        WriteFile(log, bytes.data(), DWORD(bytes.size()), &written, nullptr);
        CloseHandle(log);
    }
    const std::wstring fail = variable(L"TESTER_COMMAND_FAIL");
    if (!fail.empty() && line.find(fail) != std::wstring::npos)
        return 5;
    // "net localgroup NAME" alone asks whether the group is there.
    const std::size_t group = line.find(L"localgroup ");
    if (group != std::wstring::npos && line.find(L"/add") == std::wstring::npos) {
        const std::string name = utf8(line.substr(group + 11));
        return earlier.find(name + " /add") != std::string::npos ? 0 : 2;
    }
    return 0;
}
