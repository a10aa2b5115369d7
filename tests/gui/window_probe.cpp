// What the Wine scenarios do to Tester's windows from another program.
//   window_probe ask          asks each window for its accessible object, as
//                             a screen reader does when a window comes to the
//                             front (WM_GETOBJECT to every window of the
//                             program's class)
//   window_probe dpi HOOK.dll moves the start window to a monitor of 144 dpi,
//                             as far as the program can tell: the hook runs in
//                             the program and sends WM_DPICHANGED there
//   window_probe caption      prints the height of a window's caption at 96
//                             dpi (SM_CYCAPTION), which differs between
//                             Wine's versions as between Windows'
// Prints what it did; exits 1 when it found no window of the program.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <vector>

namespace {

// The program's windows (its one window class), the start window first.
std::vector<HWND> programWindows()
{
    std::vector<HWND> windows;
    EnumWindows(
        [](HWND hwnd, LPARAM found) -> BOOL {
            wchar_t windowClass[32] = {};
            GetClassNameW(hwnd, windowClass, 32);
            if (std::wcscmp(windowClass, L"TesterForm") == 0)
                reinterpret_cast<std::vector<HWND> *>(found)->push_back(hwnd);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&windows));
    return windows;
}

int ask()
{
    const std::vector<HWND> windows = programWindows();
    for (HWND hwnd : windows) {
        DWORD_PTR result = 0;
        SendMessageTimeoutW(hwnd, WM_GETOBJECT, 0, LPARAM(OBJID_CLIENT), SMTO_ABORTIFHUNG, 5000, &result);
    }
    std::printf("asked %d windows\n", int(windows.size()));
    return windows.empty() ? 1 : 0;
}

int changeDpi(const wchar_t *hookPath)
{
    const std::vector<HWND> windows = programWindows();
    if (windows.empty()) {
        std::puts("no window of the program");
        return 1;
    }
    HMODULE hook = LoadLibraryW(hookPath);
    const auto procedure =
        hook ? reinterpret_cast<HOOKPROC>(reinterpret_cast<void *>(GetProcAddress(hook, "changeDpiHook"))) : nullptr;
    if (!procedure) {
        std::puts("no hook");
        return 1;
    }
    const DWORD thread = GetWindowThreadProcessId(windows.front(), nullptr);
    HHOOK installed = SetWindowsHookExW(WH_GETMESSAGE, procedure, hook, thread);
    if (!installed) {
        std::printf("SetWindowsHookEx: error %lu\n", GetLastError());
        return 1;
    }
    // The hook runs when the program's thread next takes a message.
    PostMessageW(windows.front(), WM_NULL, 0, 0);
    Sleep(1500);
    UnhookWindowsHookEx(installed);
    std::puts("hooked");
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t *argv[])
{
    if (argc == 2 && std::wcscmp(argv[1], L"ask") == 0)
        return ask();
    if (argc == 3 && std::wcscmp(argv[1], L"dpi") == 0)
        return changeDpi(argv[2]);
    if (argc == 2 && std::wcscmp(argv[1], L"caption") == 0) {
        std::printf("caption %d\n", GetSystemMetricsForDpi(SM_CYCAPTION, 96));
        return 0;
    }
    std::fputs("usage: window_probe ask | window_probe dpi HOOK.dll | window_probe caption\n", stderr);
    return 2;
}
