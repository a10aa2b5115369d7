// Runs inside Tester (window_probe dpi loads it there as a message hook): the
// first time the program's thread takes a message, it tells the start window
// that its monitor now has 144 dpi, with the rectangle Windows would suggest
// (the same top-left corner, the size scaled from the window's DPI).
#include <windows.h>

#include <cwchar>

namespace {

bool sent = false;

BOOL CALLBACK tell(HWND hwnd, LPARAM)
{
    wchar_t windowClass[32] = {};
    GetClassNameW(hwnd, windowClass, 32);
    if (std::wcscmp(windowClass, L"TesterForm") != 0 || !IsWindowVisible(hwnd)
        || GetWindowThreadProcessId(hwnd, nullptr) != GetCurrentThreadId())
        return TRUE;
    constexpr int NewDpi = 144;
    HDC screen = GetDC(nullptr);
    const int oldDpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    RECT r;
    GetWindowRect(hwnd, &r);
    RECT suggested{r.left, r.top, r.left + MulDiv(r.right - r.left, NewDpi, oldDpi),
                   r.top + MulDiv(r.bottom - r.top, NewDpi, oldDpi)};
    SendMessageW(hwnd, WM_DPICHANGED, MAKEWPARAM(NewDpi, NewDpi), reinterpret_cast<LPARAM>(&suggested));
    return TRUE;
}

}  // namespace

extern "C" __declspec(dllexport) LRESULT CALLBACK changeDpiHook(int code, WPARAM wParam, LPARAM lParam)
{
    if (code >= 0 && !sent) {
        sent = true;
        EnumWindows(tell, 0);
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}
