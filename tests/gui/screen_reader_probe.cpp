// Asks each window of Tester for its accessible object, as a screen reader
// does when a window comes to the front: WM_GETOBJECT to every window of the
// program's class. Prints how many it asked; exits 1 when it found none.
#include <windows.h>

#include <cstdio>
#include <cwchar>

namespace {

BOOL CALLBACK askWindow(HWND hwnd, LPARAM asked)
{
    wchar_t windowClass[32] = {};
    GetClassNameW(hwnd, windowClass, 32);
    if (std::wcscmp(windowClass, L"TesterForm") == 0) {
        DWORD_PTR result = 0;
        SendMessageTimeoutW(hwnd, WM_GETOBJECT, 0, LPARAM(OBJID_CLIENT), SMTO_ABORTIFHUNG, 5000, &result);
        ++*reinterpret_cast<int *>(asked);
    }
    return TRUE;
}

}  // namespace

int main()
{
    int asked = 0;
    EnumWindows(askWindow, reinterpret_cast<LPARAM>(&asked));
    std::printf("asked %d windows\n", asked);
    return asked > 0 ? 0 : 1;
}
