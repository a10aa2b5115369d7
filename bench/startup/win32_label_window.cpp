// The floor for a Win32 window with text: one window of the start window's
// size with one static label showing the start window's instruction text, in
// the font and at the place the start window shows it.
#include <windows.h>

namespace {

LRESULT CALLBACK windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DESTROY)
        PostQuitMessage(0);
    if (message == WM_CTLCOLORSTATIC)
        return reinterpret_cast<LRESULT>(GetStockObject(WHITE_BRUSH));
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show)
{
    WNDCLASSW wc{};
    wc.lpfnWndProc = windowProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = L"Label";
    RegisterClassW(&wc);
    HWND window = CreateWindowExW(0, L"Label", L"Label", WS_OVERLAPPEDWINDOW, 25, 31, 728, 478, nullptr, nullptr,
                                  instance, nullptr);
    HWND label = CreateWindowExW(0, L"STATIC",
                                 L"Компьютерный тест по предмету Транспортные ИС.\r\n"
                                 L"В тесте 36 заданий.\r\n"
                                 L"Таймер времени отключен.\r\n"
                                 L"Для начала работы:\r\n"
                                 L"1) Введите в соответствующие поля Фамилию.И.О. и номер группы.\r\n"
                                 L"2) Нажмите кнопку \"Старт\".",
                                 WS_CHILD | WS_VISIBLE | SS_LEFT, 18, 17, 680, 150, window, nullptr, instance, nullptr);
    HFONT font = CreateFontW(-20, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, RUSSIAN_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, L"MS Sans Serif");
    SendMessageW(label, WM_SETFONT, WPARAM(font), FALSE);
    ShowWindow(window, show);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    DeleteObject(font);
    return 0;
}
