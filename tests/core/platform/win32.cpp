// The tests' platform parts on Windows.

#include "../Support.h"

#include <stdexcept>

#include <windows.h>

std::vector<std::string> otherThanRegularFileKinds()
{
    return {"null_device", "folder"};
}

fs::path makeOtherThanRegularFile(const ScratchFolder &dir, const std::string &kind)
{
    if (kind == "null_device")
        return "NUL";
    const fs::path path = dir.file("other");
    fs::create_directory(path);
    return path;
}

// Windows has no append-only attribute.
AppendOnlyGuard::AppendOnlyGuard(fs::path path)
    : m_path(std::move(path))
    , m_failure("no append-only attribute on Windows")
{
}

AppendOnlyGuard::~AppendOnlyGuard() = default;

int openFileCount()
{
    DWORD count = 0;
    GetProcessHandleCount(GetCurrentProcess(), &count);
    return int(count);
}

struct HelperProcess::Native
{
    PROCESS_INFORMATION process{};
    HANDLE input = nullptr;   // the helper's standard input
    HANDLE output = nullptr;  // its standard output
    std::string pending;
    int status = -1;
};

namespace {

fs::path ownFolder()
{
    std::wstring path(32768, L'\0');
    path.resize(GetModuleFileNameW(nullptr, path.data(), DWORD(path.size())));
    return fs::path(path).parent_path();
}

}  // namespace

HelperProcess::HelperProcess(const std::vector<std::string> &args)
    : m_native(new Native)
{
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE childIn = nullptr, childOut = nullptr;
    if (!CreatePipe(&childIn, &m_native->input, &inherit, 0) || !CreatePipe(&m_native->output, &childOut, &inherit, 0))
        throw std::runtime_error("CreatePipe");
    SetHandleInformation(m_native->input, HANDLE_FLAG_INHERIT, 0);
    SetHandleInformation(m_native->output, HANDLE_FLAG_INHERIT, 0);

    std::wstring command = L"\"" + (ownFolder() / "log_append_helper.exe").wstring() + L"\"";
    for (const std::string &arg : args)
        command += L" \"" + fs::path(std::u8string(arg.begin(), arg.end())).wstring() + L"\"";

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = childIn;
    startup.hStdOutput = childOut;
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    const BOOL started = CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                                        &m_native->process);
    CloseHandle(childIn);
    CloseHandle(childOut);
    if (!started)
        throw std::runtime_error("cannot start the log helper");
}

HelperProcess::~HelperProcess()
{
    wait();
    if (m_native->output)
        CloseHandle(m_native->output);
    delete m_native;
}

std::string HelperProcess::readLine()
{
    std::string &pending = m_native->pending;
    for (;;) {
        if (const auto end = pending.find('\n'); end != std::string::npos) {
            std::string line = pending.substr(0, end);
            pending.erase(0, end + 1);
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            return line;
        }
        char buffer[256];
        DWORD got = 0;
        if (!ReadFile(m_native->output, buffer, sizeof buffer, &got, nullptr) || got == 0) {
            std::string rest;
            rest.swap(pending);
            return rest;
        }
        pending.append(buffer, got);
    }
}

void HelperProcess::closeInput()
{
    if (m_native->input)
        CloseHandle(m_native->input);
    m_native->input = nullptr;
}

int HelperProcess::wait()
{
    closeInput();
    if (m_native->process.hProcess) {
        WaitForSingleObject(m_native->process.hProcess, INFINITE);
        DWORD code = 0;
        GetExitCodeProcess(m_native->process.hProcess, &code);
        m_native->status = int(code);
        CloseHandle(m_native->process.hProcess);
        CloseHandle(m_native->process.hThread);
        m_native->process = {};
    }
    return m_native->status;
}
