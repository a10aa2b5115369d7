#include "Shell.h"

#include "Controls.h"
#include "Form.h"
#include "IoError.h"

#include <vector>

namespace {

Shell *theShell = nullptr;
constexpr wchar_t AppClass[] = L"TesterApplication";
constexpr wchar_t InfoClass[] = L"TesterInformation";
constexpr int OkId = IDOK;
// How long after a box closes the window manager's offers of the focus to
// another window are refused (see Shell::m_boxClosedOver).
constexpr UINT_PTR HandBackTimer = 1;
constexpr UINT HandBackMilliseconds = 1000;

// The system's box sizes its text label to the text's measure, so the last
// glyph's ink may touch the label's edge or be cut by it: the label and the
// box are widened by the room the program keeps beyond its own labels' text,
// the buttons kept in the middle.
void widenTextLabel(HWND box)
{
    HWND label = nullptr;
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        wchar_t cls[16] = {};
        GetClassNameW(child, cls, 16);
        const LONG type = GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK;
        if (lstrcmpiW(cls, L"STATIC") == 0 && type != SS_ICON && GetWindowTextLengthW(child) > 0)
            label = child;
    }
    if (!label)
        return;
    std::wstring text(std::size_t(GetWindowTextLengthW(label)) + 1, L'\0');
    text.resize(std::size_t(GetWindowTextW(label, text.data(), int(text.size()))));
    RECT labelRect;
    GetWindowRect(label, &labelRect);
    MapWindowPoints(nullptr, box, reinterpret_cast<POINT *>(&labelRect), 2);
    int room = 0;
    const SIZE size = staticTextSize(label, text, labelRect.right - labelRect.left, &room);
    const int wider = size.cx + room - (labelRect.right - labelRect.left);
    if (wider <= 0)
        return;
    SetWindowPos(label, nullptr, 0, 0, labelRect.right - labelRect.left + wider, labelRect.bottom - labelRect.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        wchar_t cls[16] = {};
        GetClassNameW(child, cls, 16);
        if (lstrcmpiW(cls, L"BUTTON") != 0)
            continue;
        RECT r;
        GetWindowRect(child, &r);
        MapWindowPoints(nullptr, box, reinterpret_cast<POINT *>(&r), 2);
        SetWindowPos(child, nullptr, r.left + wider / 2, r.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    RECT outer;
    GetWindowRect(box, &outer);
    SetWindowPos(box, nullptr, 0, 0, outer.right - outer.left + wider, outer.bottom - outer.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Gives the box about to be shown its text's room and centres it on the
// screen: the system would centre it on its owner.
HHOOK centreHook = nullptr;
LRESULT CALLBACK centreOnScreen(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_ACTIVATE) {
        HWND box = reinterpret_cast<HWND>(wParam);
        widenTextLabel(box);
        SendMessageW(box, WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
        RECT r;
        GetWindowRect(box, &r);
        const int w = r.right - r.left, h = r.bottom - r.top;
        SetWindowPos(box, nullptr, (GetSystemMetrics(SM_CXSCREEN) - w) / 2, (GetSystemMetrics(SM_CYSCREEN) - h) / 2, 0,
                     0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        UnhookWindowsHookEx(centreHook);
        centreHook = nullptr;
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

struct InfoBoxState
{
    bool closed = false;
};

LRESULT CALLBACK infoBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto *state = reinterpret_cast<InfoBoxState *>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    switch (message) {
    case WM_NCCREATE:
        SetWindowLongPtrW(hwnd, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW *>(lParam)->lpCreateParams));
        break;
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE)
            Shell::instance()->focusEntered(hwnd);
        break;
    case WM_COMMAND:
        // "OK", Enter (the default button) and Esc (the cancel button) close the box.
        if (LOWORD(wParam) == OkId || LOWORD(wParam) == IDCANCEL) {
            state->closed = true;
            return 0;
        }
        break;
    case WM_CLOSE:
        state->closed = true;
        return 0;
    case WM_CTLCOLORSTATIC:
        SetBkColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_BTNFACE));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

void registerClasses(WNDPROC appWindowProc)
{
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpfnWndProc = appWindowProc;
    wc.hIcon = LoadIconW(wc.hInstance, L"MAINICON");
    wc.hIconSm = static_cast<HICON>(LoadImageW(wc.hInstance, L"MAINICON", IMAGE_ICON, 16, 16, 0));
    wc.lpszClassName = AppClass;
    RegisterClassExW(&wc);

    wc.lpfnWndProc = infoBoxProc;
    wc.hIcon = nullptr;
    wc.hIconSm = nullptr;
    wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    wc.lpszClassName = InfoClass;
    RegisterClassExW(&wc);
}

}  // namespace

Shell::Shell(std::wstring title)
    : m_title(std::move(title))
{
    theShell = this;
    registerClasses(appWindowProc);
    // The application window: no size, never seen itself, but its caption and
    // icon are the program's one task-bar entry; the forms it owns have none.
    m_appWindow = CreateWindowExW(0, AppClass, m_title.c_str(),
                                  WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPSIBLINGS,
                                  GetSystemMetrics(SM_CXSCREEN) / 2, GetSystemMetrics(SM_CYSCREEN) / 2, 0, 0, nullptr,
                                  nullptr, GetModuleHandleW(nullptr), nullptr);
    Form::setShellLinks({m_appWindow, [this](HWND window) { focusEntered(window); },
                         [this](Form *form) { closeWindow(form); }, [this](HWND window) { windowDestroyed(window); },
                         [this](const std::function<void()> &action) { run(action); },
                         [this](HWND window, UINT hitTest) { return refusesActivation(window, hitTest); }});
}

Shell::~Shell()
{
    DestroyWindow(m_appWindow);
    Form::setShellLinks({});
    theShell = nullptr;
}

Shell *Shell::instance()
{
    return theShell;
}

LRESULT CALLBACK Shell::appWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    Shell *shell = theShell;
    switch (message) {
    case WM_ACTIVATE:
        // The task-bar entry was chosen: the window used last takes the focus.
        if (LOWORD(wParam) != WA_INACTIVE && shell && shell->m_lastActiveForm
            && IsWindowVisible(shell->m_lastActiveForm) && !IsIconic(hwnd)) {
            SetActiveWindow(shell->m_lastActiveForm);
            return 0;
        }
        break;
    case WM_MOUSEACTIVATE:
        if (shell && shell->refusesActivation(hwnd, LOWORD(lParam)))
            return MA_NOACTIVATE;
        break;
    case WM_TIMER:
        if (wParam == HandBackTimer && shell) {
            shell->endBoxHandBack();
            return 0;
        }
        break;
    case WM_SYSCOMMAND:
        // Closing the task-bar entry closes the main window.
        if ((wParam & 0xFFF0) == SC_CLOSE && shell && shell->m_mainWindow) {
            shell->closeWindow(shell->m_mainWindow);
            return 0;
        }
        break;
    case WM_CLOSE:
        if (shell && shell->m_mainWindow) {
            shell->closeWindow(shell->m_mainWindow);
            return 0;
        }
        break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

void Shell::addWindow(Form *form, const std::string &name)
{
    if (!m_mainWindow)
        m_mainWindow = form;
    m_forms[form->handle()] = form;
    m_names[form->handle()] = name;
}

void Shell::setActivationHandler(Form *form, std::function<void()> handler)
{
    m_activation[form->handle()] = std::move(handler);
}

void Shell::focusEntered(HWND window)
{
    if (m_forms.count(window))
        m_lastActiveForm = window;
    if (!m_bookkeeping.focusEntered(window))
        return;
    // For a debugger or the tests (Wine prints it with WINEDEBUG=+debugstr).
    if (const auto name = m_names.find(window); name != m_names.end())
        OutputDebugStringA(("tester.activation: activate " + name->second + "\n").c_str());
    const auto found = m_activation.find(window);
    if (found != m_activation.end())
        run(found->second);
}

bool Shell::refusesActivation(HWND window, UINT hitTest)
{
    HWND beneath = m_boxClosedOver;
    if (!beneath)
        return false;
    // Wine offers the window manager's focus as a click on the window's
    // menu, which no window of the program has; a real click has another
    // hit-test code. A window manager may offer it to the same window again
    // before it hears that the focus went elsewhere, so every such offer to
    // another window is refused until the hand-back ends.
    if (hitTest == HTMENU && window != beneath && m_forms.count(window) && IsWindowVisible(beneath)
        && IsWindowEnabled(beneath))
        return true;
    // The focus offered to the window beneath (or to the task-bar entry,
    // which passes it there) or a real click: the hand-back is over.
    endBoxHandBack();
    return false;
}

void Shell::armBoxHandBack(HWND beneath)
{
    m_boxClosedOver = beneath;
    // The window manager answers a box's going at once; a user who switches
    // windows a moment later means it.
    SetTimer(m_appWindow, HandBackTimer, HandBackMilliseconds, nullptr);
}

void Shell::endBoxHandBack()
{
    if (m_boxClosedOver)
        KillTimer(m_appWindow, HandBackTimer);
    m_boxClosedOver = nullptr;
}

void Shell::windowDestroyed(HWND window)
{
    m_bookkeeping.windowDestroyed(window);
    m_forms.erase(window);
    if (m_lastActiveForm == window)
        m_lastActiveForm = nullptr;
    if (m_boxClosedOver == window)
        endBoxHandBack();
}

void Shell::showModeless(Form *form)
{
    HWND hwnd = form->handle();
    endBoxHandBack();
    if (IsIconic(m_appWindow))
        ShowWindow(m_appWindow, SW_RESTORE);
    ShowWindow(hwnd, IsWindowVisible(hwnd) ? SW_SHOW : SW_SHOWNORMAL);
    SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetForegroundWindow(hwnd);
    SetActiveWindow(hwnd);
    // The window system may report the activation later (a window manager
    // under Wine does): the rule is applied now, the late report finds it done.
    focusEntered(hwnd);
}

HWND Shell::boxOwner() const
{
    HWND active = GetActiveWindow();
    if (m_forms.count(active))
        return active;
    if (m_lastActiveForm && IsWindowVisible(m_lastActiveForm))
        return m_lastActiveForm;
    return m_mainWindow ? m_mainWindow->handle() : m_appWindow;
}

std::vector<HWND> Shell::disableWindows(HWND except)
{
    std::vector<HWND> disabled;
    for (const auto &[other, form] : m_forms) {
        if (other != except && IsWindowVisible(other) && IsWindowEnabled(other)) {
            EnableWindow(other, FALSE);
            disabled.push_back(other);
        }
    }
    return disabled;
}

void Shell::enableAgain(const std::vector<HWND> &windows)
{
    for (HWND window : windows)
        EnableWindow(window, TRUE);
}

int Shell::showModal(Form *form)
{
    HWND hwnd = form->handle();
    HWND activeBefore = GetActiveWindow();
    endBoxHandBack();
    m_bookkeeping.modalShowingBegins(hwnd);
    const std::vector<HWND> disabled = disableWindows(hwnd);
    ShowWindow(hwnd, SW_SHOWNORMAL);
    SetForegroundWindow(hwnd);
    SetActiveWindow(hwnd);
    m_lastActiveForm = hwnd;
    if (const auto found = m_activation.find(hwnd); found != m_activation.end())
        run(found->second);

    int &result = m_modalResult[hwnd];
    result = 0;
    while (result == 0) {
        if (!dispatchOne()) {
            result = 2;  // the quit request ends the showing as a cancel
            break;
        }
    }
    const int modalResult = result;
    m_modalResult.erase(hwnd);

    const bool wasActive = GetForegroundWindow() == hwnd;
    enableAgain(disabled);
    // The record is restored before the window goes: hiding it hands the
    // activation on at once, and that must fire nothing.
    m_bookkeeping.modalShowingEnds();
    ShowWindow(hwnd, SW_HIDE);
    if (wasActive && activeBefore && IsWindowVisible(activeBefore))
        SetActiveWindow(activeBefore);
    return modalResult;
}

void Shell::closeWindow(Form *form)
{
    HWND hwnd = form->handle();
    if (const auto modal = m_modalResult.find(hwnd); modal != m_modalResult.end()) {
        modal->second = 2;
        return;
    }
    // The active window of the system, not of this program alone: when
    // another program has the focus, closing takes nothing from it.
    const bool wasActive = GetForegroundWindow() == hwnd;
    ShowWindow(hwnd, SW_HIDE);
    if (form == m_mainWindow) {
        m_quit = true;
        PostQuitMessage(0);
        return;
    }
    // Activation passes to the program's other visible window.
    if (wasActive) {
        for (const auto &[other, f] : m_forms) {
            if (other != hwnd && IsWindowVisible(other) && IsWindowEnabled(other)) {
                SetActiveWindow(other);
                break;
            }
        }
    }
}

void Shell::run(const std::function<void()> &action)
{
    try {
        action();
    } catch (const IoError &error) {
        showErrorBox(error.message());
    } catch (const std::exception &error) {
        showErrorBox(error.what());
    }
}

void Shell::restoreActivation(HWND window, HWND focus)
{
    if (!window || !IsWindow(window) || !IsWindowVisible(window))
        return;
    SetActiveWindow(window);
    // Only a control of that window: a box shown while a window was being
    // activated finds the focus still in the window the activation came from,
    // and setting it there would activate that window instead.
    if (focus && IsChild(window, focus) && IsWindowVisible(focus))
        SetFocus(focus);
}

void Shell::showErrorBox(const std::string &windows1251Message)
{
    const std::wstring text = wideText(errorBoxText(windows1251Message));
    HWND focus = GetFocus();
    // A system box owned by the active window, which gets the focus back when
    // it closes; every window of the program is disabled while it is up.
    HWND owner = boxOwner();
    endBoxHandBack();
    const std::vector<HWND> disabled = disableWindows(owner);
    centreHook = SetWindowsHookExW(WH_CBT, centreOnScreen, nullptr, GetCurrentThreadId());
    MessageBoxW(owner, text.c_str(), m_title.c_str(), MB_OK | MB_ICONERROR | MB_APPLMODAL);
    if (centreHook) {
        UnhookWindowsHookEx(centreHook);
        centreHook = nullptr;
    }
    enableAgain(disabled);
    restoreActivation(owner, focus);
    armBoxHandBack(owner);
}

void Shell::showInformation(const std::wstring &text)
{
    HWND owner = boxOwner();
    HWND focus = GetFocus();

    // Text in the system's message font, wrapped at half the screen's width.
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    HFONT font = CreateFontIndirectW(&metrics.lfMessageFont);
    const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    const DWORD exStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT;  // no icon in the caption
    InfoBoxState state;
    HWND box = CreateWindowExW(exStyle, InfoClass, m_title.c_str(), style, 0, 0, 0, 0, owner, nullptr,
                               GetModuleHandleW(nullptr), &state);
    HWND label = CreateWindowExW(0, L"STATIC", text.c_str(), WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, 0, 0, 0, 0,
                                 box, nullptr, GetModuleHandleW(nullptr), nullptr);
    HWND ok = CreateWindowExW(0, L"BUTTON", L"OK", WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 0, 0, 0,
                              box, reinterpret_cast<HMENU>(INT_PTR(OkId)), GetModuleHandleW(nullptr), nullptr);
    SendMessageW(label, WM_SETFONT, WPARAM(font), FALSE);
    SendMessageW(ok, WM_SETFONT, WPARAM(font), FALSE);
    SendMessageW(box, WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);

    // The box is sized from its text as the label draws it, with room for
    // the last glyph's ink; the button grows with the font.
    int room = 0;
    const SIZE textSize = staticTextSize(label, text, GetSystemMetrics(SM_CXSCREEN) / 2, &room);
    const SIZE okSize = staticTextSize(label, L"OK", GetSystemMetrics(SM_CXSCREEN));
    const int dpi = windowDpi(owner);
    const int margin = scaled(12, dpi), gap = scaled(12, dpi);
    const int buttonWidth = std::max<int>(scaled(75, dpi), 4 * okSize.cx),
              buttonHeight = std::max<int>(scaled(25, dpi), 2 * okSize.cy);
    const int textWidth = textSize.cx + room, textHeight = textSize.cy;
    const int clientWidth = std::max(textWidth, buttonWidth) + 2 * margin;
    const int clientHeight = margin + textHeight + gap + buttonHeight + margin;
    RECT outer{0, 0, clientWidth, clientHeight};
    AdjustWindowRectEx(&outer, style, FALSE, exStyle);
    const int w = outer.right - outer.left, h = outer.bottom - outer.top;
    SetWindowPos(box, nullptr, (GetSystemMetrics(SM_CXSCREEN) - w) / 2, (GetSystemMetrics(SM_CYSCREEN) - h) / 2, w, h,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    SetWindowPos(label, nullptr, margin, margin, textWidth, textHeight, SWP_NOZORDER | SWP_NOACTIVATE);
    SetWindowPos(ok, nullptr, (clientWidth - buttonWidth) / 2, margin + textHeight + gap, buttonWidth, buttonHeight,
                 SWP_NOZORDER | SWP_NOACTIVATE);

    // A modal window of the program: it takes part in the activation rule.
    endBoxHandBack();
    m_bookkeeping.modalShowingBegins(box);
    const std::vector<HWND> disabled = disableWindows(box);
    ShowWindow(box, SW_SHOWNORMAL);
    SetForegroundWindow(box);
    SetFocus(ok);
    while (!state.closed && dispatchOne()) { }
    enableAgain(disabled);
    // The record comes back before the box goes, which hands the activation
    // back to the window beneath: that must fire nothing.
    m_bookkeeping.modalShowingEnds();
    DestroyWindow(box);
    DeleteObject(font);
    restoreActivation(owner, focus);
    armBoxHandBack(owner);
}

bool Shell::dispatchOne()
{
    MSG msg;
    const BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    if (got == 0 || got == -1) {
        m_quit = true;
        PostQuitMessage(0);  // for the loops outside this one
        return false;
    }
    // The user's own key or click: what the focus does next is the user's.
    switch (msg.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
    case WM_NCMBUTTONDOWN:
        endBoxHandBack();
        break;
    }
    // Tab, arrows, Enter on a focused button and Esc, as in a dialog.
    HWND root = GetAncestor(msg.hwnd, GA_ROOT);
    if (root && (GetWindowLongW(root, GWL_EXSTYLE) & WS_EX_CONTROLPARENT) && IsDialogMessageW(root, &msg))
        return true;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
    return true;
}

void Shell::exec()
{
    while (!m_quit && dispatchOne()) { }
}
