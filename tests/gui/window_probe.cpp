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
//   window_probe layout CLASS prints the client area of the window of class
//                             CLASS and a line per visible control in it: its
//                             class, rectangle in client coordinates, and
//                             the size its text takes in its own font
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

// "CLASS x0 y0 x1 y1 textWidth textHeight": what a test needs to tell a
// control cut by the window's edge, by another control, or its text by its
// own edge. A font is no handle another program can use, so the text is
// measured in the font the window's controls are given, the system's message
// font at the window's resolution, as DrawText measures a label's ('&' marks
// taken out).
struct Measure
{
    HWND window;
    HFONT font;
};

int layout(const wchar_t *windowClass)
{
    // In the window's own pixels: Wine 10 gives a program unaware of DPI
    // rectangles scaled down to 96 dpi.
    SetThreadDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
    HWND window = FindWindowW(windowClass, nullptr);
    if (!window) {
        std::puts("no window of that class");
        return 1;
    }
    RECT client{};
    GetClientRect(window, &client);
    std::printf("client %ld %ld\n", client.right, client.bottom);
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, GetDpiForWindow(window));
    Measure measure{window, CreateFontIndirectW(&metrics.lfMessageFont)};
    EnumChildWindows(
        window,
        [](HWND control, LPARAM context) -> BOOL {
            const Measure &m = *reinterpret_cast<const Measure *>(context);
            if (GetParent(control) != m.window || !IsWindowVisible(control))
                return TRUE;
            wchar_t controlClass[64] = {};
            GetClassNameW(control, controlClass, 64);
            RECT r{};
            GetWindowRect(control, &r);
            MapWindowPoints(nullptr, m.window, reinterpret_cast<POINT *>(&r), 2);
            wchar_t text[512] = {};
            GetWindowTextW(control, text, 512);
            SIZE size{};
            if (text[0]) {
                HDC dc = GetDC(nullptr);
                HGDIOBJ old = SelectObject(dc, m.font);
                RECT measured{0, 0, 0, 0};
                DrawTextW(dc, text, -1, &measured, DT_CALCRECT | DT_SINGLELINE);
                size = {measured.right, measured.bottom};
                SelectObject(dc, old);
                ReleaseDC(nullptr, dc);
            }
            std::printf("%ls %ld %ld %ld %ld %ld %ld\n", controlClass, r.left, r.top, r.right, r.bottom, size.cx,
                        size.cy);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&measure));
    DeleteObject(measure.font);
    return 0;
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
    if (argc == 3 && std::wcscmp(argv[1], L"layout") == 0)
        return layout(argv[2]);
    if (argc == 2 && std::wcscmp(argv[1], L"caption") == 0) {
        std::printf("caption %d\n", GetSystemMetricsForDpi(SM_CYCAPTION, 96));
        return 0;
    }
    std::fputs(
        "usage: window_probe ask | window_probe dpi HOOK.dll | window_probe caption | window_probe layout "
        "CLASS\n",
        stderr);
    return 2;
}
