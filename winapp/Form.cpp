#include "Form.h"

#include "Cp1251.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>

#include <commctrl.h>
#include <initguid.h>
#include <oleacc.h>

namespace {

ShellLinks shell;  // set by the shell (Form::setShellLinks)

constexpr wchar_t FormClass[] = L"TesterForm";
constexpr UINT_PTR NoTabsInMemo = 1;
constexpr UINT_PTR AccessibleHook = 2;
constexpr UINT_PTR RadioFocusRing = 3;

// A memo takes Enter but not Tab, and entering it selects nothing: Tab moves
// on to the next control, as in the program's other windows.
LRESULT CALLBACK memoProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR)
{
    if (message == WM_GETDLGCODE) {
        LRESULT code = DefSubclassProc(hwnd, message, wParam, lParam);
        code &= ~(DLGC_WANTTAB | DLGC_HASSETSEL);
        if (lParam) {
            const MSG *msg = reinterpret_cast<const MSG *>(lParam);
            if (msg->message == WM_KEYDOWN && msg->wParam == VK_TAB)
                code &= ~DLGC_WANTMESSAGE;
        }
        return code;
    }
    return DefSubclassProc(hwnd, message, wParam, lParam);
}

// The controls' annotations for screen readers (names, descriptions), kept
// through the system's annotation service. That service is COM, and COM with
// oleacc costs the start window time and memory that only a screen reader
// needs: the annotations wait here until one of the program's windows is
// first asked for its accessible object (WM_GETOBJECT, sent by a screen
// reader and other accessibility clients), and are set before it answers.
// Where the service is missing, the controls simply keep none (Wine takes
// the calls and keeps nothing).
class Annotations
{
public:
    static Annotations &instance()
    {
        static Annotations annotations;
        return annotations;
    }

    void set(HWND hwnd, const MSAAPROPID &property, const std::wstring &text)
    {
        if (!m_started) {
            m_waiting.push_back({hwnd, property, text});
            return;
        }
        if (m_services)
            m_services->SetHwndPropStr(hwnd, OBJID_CLIENT, CHILDID_SELF, property, text.c_str());
    }

    // A window is asked for its accessible object: the service starts, and
    // every annotation so far is set, in the order the program made them.
    void asked()
    {
        if (m_started)
            return;
        m_started = true;
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        if (FAILED(CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER, IID_IAccPropServices,
                                    reinterpret_cast<void **>(&m_services))))
            m_services = nullptr;
        for (const Waiting &waiting : std::exchange(m_waiting, {})) {
            if (m_services && IsWindow(waiting.hwnd))
                m_services->SetHwndPropStr(waiting.hwnd, OBJID_CLIENT, CHILDID_SELF, waiting.property,
                                           waiting.text.c_str());
        }
    }

private:
    struct Waiting
    {
        HWND hwnd;
        MSAAPROPID property;
        std::wstring text;
    };
    bool m_started = false;
    IAccPropServices *m_services = nullptr;  // kept to the end of the process
    std::vector<Waiting> m_waiting;
};

// Every control of a form hears WM_GETOBJECT first here.
LRESULT CALLBACK accessibleProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR)
{
    if (message == WM_GETOBJECT)
        Annotations::instance().asked();
    return DefSubclassProc(hwnd, message, wParam, lParam);
}

void annotate(HWND hwnd, const MSAAPROPID &property, const std::wstring &text)
{
    Annotations::instance().set(hwnd, property, text);
}

// A radio button without a caption has no text for the system to draw its
// focus rectangle around: it gets a dotted one around the whole button while
// it has the focus. Drawn with a pen, not by inverting, so that drawing it
// again over a part the button has not repainted changes nothing.
void drawRadioFocusRing(HWND hwnd)
{
    if (GetFocus() != hwnd || (SendMessageW(hwnd, WM_QUERYUISTATE, 0, 0) & UISF_HIDEFOCUS))
        return;
    RECT r;
    GetClientRect(hwnd, &r);
    HDC dc = GetDC(hwnd);
    LOGBRUSH ink{BS_SOLID, GetSysColor(COLOR_WINDOWTEXT), 0};
    HPEN pen = ExtCreatePen(PS_COSMETIC | PS_ALTERNATE, 1, &ink, 0, nullptr);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
    Rectangle(dc, r.left, r.top, r.right, r.bottom);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(pen);
    ReleaseDC(hwnd, dc);
}

LRESULT CALLBACK radioProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR)
{
    const LRESULT result = DefSubclassProc(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_KILLFOCUS:
        InvalidateRect(hwnd, nullptr, TRUE);  // the ring goes with the focus
        break;
    case WM_PAINT:
    case WM_SETFOCUS:
    case WM_UPDATEUISTATE:
    case WM_ENABLE:
    case BM_SETCHECK:
    case BM_SETSTATE:
    case WM_LBUTTONUP:
        drawRadioFocusRing(hwnd);
        break;
    }
    return result;
}

// The metrics of the font a control draws its text in.
TEXTMETRICW fontMetrics(HWND control)
{
    HDC dc = GetDC(control);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(control, WM_GETFONT, 0, 0)));
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    return metrics;
}

void registerClass()
{
    static bool registered = false;
    if (registered)
        return;
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = Form::windowProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hIcon = LoadIconW(wc.hInstance, L"MAINICON");
    wc.hIconSm = static_cast<HICON>(LoadImageW(wc.hInstance, L"MAINICON", IMAGE_ICON, 16, 16, 0));
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = FormClass;
    RegisterClassExW(&wc);
    registered = true;
}

}  // namespace

namespace {

// The column after the rightmost ink of `text` drawn as DrawText draws it
// with `flags` into `area`, the ink let run past the area's right edge: the
// system's measure of a text can fall short of what it draws.
LONG inkRightEdge(HDC reference, const std::wstring &text, RECT area, UINT flags)
{
    const int width = 2 * int(area.right) + 64, height = std::max<int>(1, area.bottom);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down rows
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void *bits = nullptr;
    HDC dc = CreateCompatibleDC(reference);
    HBITMAP bitmap = CreateDIBSection(reference, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    LONG right = 0;
    if (dc && bitmap && bits) {
        HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
        HGDIOBJ oldFont = SelectObject(dc, GetCurrentObject(reference, OBJ_FONT));
        RECT all{0, 0, width, height};
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        SetTextColor(dc, RGB(0, 0, 0));
        SetBkMode(dc, TRANSPARENT);
        DrawTextW(dc, text.c_str(), int(text.size()), &area, flags | DT_NOCLIP);
        GdiFlush();
        const auto *pixels = static_cast<const std::uint32_t *>(bits);
        for (int y = 0; y < height; ++y) {
            for (int x = width - 1; x >= right; --x) {
                if ((pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)] & 0xFFFFFFu) != 0xFFFFFFu) {
                    right = x + 1;
                    break;
                }
            }
        }
        SelectObject(dc, oldFont);
        SelectObject(dc, oldBitmap);
    }
    if (bitmap)
        DeleteObject(bitmap);
    if (dc)
        DeleteDC(dc);
    return right;
}

}  // namespace

SIZE staticTextSize(HWND label, const std::wstring &text, int wrapWidth, int *inkRoom)
{
    const LONG style = GetWindowLongW(label, GWL_STYLE);
    UINT flags = DT_EXPANDTABS | DT_WORDBREAK;
    flags |= (style & SS_TYPEMASK) == SS_CENTER ? DT_CENTER : (style & SS_TYPEMASK) == SS_RIGHT ? DT_RIGHT : DT_LEFT;
    if (style & SS_NOPREFIX)
        flags |= DT_NOPREFIX;
    HDC dc = GetDC(label);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(label, WM_GETFONT, 0, 0)));
    RECT r{0, 0, wrapWidth, 0};
    DrawTextW(dc, text.c_str(), int(text.size()), &r, flags | DT_CALCRECT);
    // As wide as the text's ink reaches when it is drawn at that width.
    r.right = std::max(r.right, inkRightEdge(dc, text, r, flags));
    if (inkRoom) {
        TEXTMETRICW metrics{};
        GetTextMetricsW(dc, &metrics);
        *inkRoom = std::max<int>(4, metrics.tmAveCharWidth + metrics.tmOverhang);
    }
    SelectObject(dc, old);
    ReleaseDC(label, dc);
    return {r.right - r.left, r.bottom - r.top};
}

int screenDpi()
{
    static const int dpi = [] {
        HDC screen = GetDC(nullptr);
        const int value = GetDeviceCaps(screen, LOGPIXELSY);
        ReleaseDC(nullptr, screen);
        return value > 0 ? value : 96;
    }();
    return dpi;
}

int windowDpi(HWND window)
{
    // Windows 10 1607 and later; older ones have one DPI for every monitor.
    using GetDpiForWindowFunction = UINT(WINAPI *)(HWND);
    static const auto getDpiForWindow = reinterpret_cast<GetDpiForWindowFunction>(
        reinterpret_cast<void *>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    const int dpi = getDpiForWindow && window ? int(getDpiForWindow(window)) : 0;
    return dpi > 0 ? dpi : screenDpi();
}

int scaled(int pixelsAt96, int dpi)
{
    return MulDiv(pixelsAt96, dpi, 96);
}

std::wstring wideText(const std::string &windows1251)
{
    const std::u16string text = fromWindows1251(windows1251);
    return std::wstring(text.begin(), text.end());
}

std::string windows1251Text(const std::wstring &text)
{
    return toWindows1251(std::u16string(text.begin(), text.end()));
}

void Form::setShellLinks(ShellLinks links)
{
    shell = std::move(links);
}

Form::Form(const wchar_t *caption, RECT outer, const ControlSpec *controls, int count)
{
    registerClass();
    // Owned by the application window: that one bears the task-bar entry.
    m_dpi = screenDpi();
    m_controls = controls;
    m_count = count;
    m_hwnd = CreateWindowExW(WS_EX_CONTROLPARENT, FormClass, caption, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                             px(outer.left), px(outer.top), px(outer.right - outer.left), px(outer.bottom - outer.top),
                             shell.owner, nullptr, GetModuleHandleW(nullptr), this);
    for (int i = 0; i < count; ++i)
        createControl(controls[i], 100 + i);
    // A window placed on a monitor of another resolution than the system's
    // takes that monitor's.
    if (const int dpi = windowDpi(m_hwnd); dpi != m_dpi) {
        RECT r;
        GetWindowRect(m_hwnd, &r);
        const RECT resized{r.left, r.top, r.left + MulDiv(r.right - r.left, dpi, m_dpi),
                           r.top + MulDiv(r.bottom - r.top, dpi, m_dpi)};
        changeDpi(dpi, resized);
    }
    // The focused control shows its focus rectangle from the start, not only
    // once a key has been pressed.
    SendMessageW(m_hwnd, WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
}

Form::~Form()
{
    if (m_hwnd)
        DestroyWindow(m_hwnd);
    for (const auto &[name, font] : m_fonts)
        DeleteObject(font);
    for (const auto &[colour, brush] : m_brushes)
        DeleteObject(brush);
}

HFONT Form::font(const FontSpec &spec)
{
    const std::wstring key =
        std::wstring(spec.face) + L"/" + std::to_wstring(px(spec.height)) + (spec.bold ? L"b" : L"");
    HFONT &font = m_fonts[key];
    if (!font) {
        // A negative height asks for the character height. Russian: where the
        // face has no Cyrillic, Windows takes the nearest face that has.
        font = CreateFontW(-px(spec.height), 0, 0, 0, spec.bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE,
                           RUSSIAN_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                           DEFAULT_PITCH | (spec.face == SerifFace ? FF_ROMAN : FF_SWISS), spec.face);
    }
    return font;
}

HBRUSH Form::brush(COLORREF colour)
{
    HBRUSH &brush = m_brushes[colour];
    if (!brush)
        brush = CreateSolidBrush(colour);
    return brush;
}

void Form::createControl(const ControlSpec &spec, int id)
{
    const wchar_t *windowClass = L"STATIC";
    // Siblings clip each other: the radio buttons stand on the group's panel.
    DWORD style = WS_CHILD | WS_CLIPSIBLINGS;
    DWORD exStyle = 0;
    const int width = px(spec.width), height = px(spec.height);
    switch (spec.kind) {
    case ControlKind::Label:
        style |= SS_LEFT | SS_NOPREFIX;
        break;
    case ControlKind::CounterLabel:
        style |= SS_CENTER | SS_NOPREFIX;
        break;
    case ControlKind::Memo:
        windowClass = L"EDIT";
        style |= ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL | (spec.readOnly ? ES_READONLY : 0);
        exStyle |= WS_EX_CLIENTEDGE;
        break;
    case ControlKind::Edit:
        windowClass = L"EDIT";
        style |= ES_AUTOHSCROLL | (spec.readOnly ? ES_READONLY : 0);
        exStyle |= WS_EX_CLIENTEDGE;
        break;
    case ControlKind::Button:
        windowClass = L"BUTTON";
        style |= BS_PUSHBUTTON;
        break;
    case ControlKind::GroupBox:
        // A filled panel: a frame control would leave its inside unpainted.
        style |= SS_LEFT;
        break;
    case ControlKind::Radio:
        windowClass = L"BUTTON";
        style |= BS_AUTORADIOBUTTON;
        break;
    }
    if (spec.tabStop)
        style |= WS_TABSTOP;
    if (spec.firstOfGroup)
        style |= WS_GROUP;
    if (spec.visible)
        style |= WS_VISIBLE;

    HWND hwnd = CreateWindowExW(exStyle, windowClass, spec.text, style, px(spec.left), px(spec.top), width, height,
                                m_hwnd, reinterpret_cast<HMENU>(INT_PTR(id)), GetModuleHandleW(nullptr), nullptr);
    SendMessageW(hwnd, WM_SETFONT, WPARAM(font(spec.font)), FALSE);
    SetWindowSubclass(hwnd, accessibleProc, AccessibleHook, 0);
    if (spec.kind == ControlKind::Label) {
        // Sized to its text, as a label is, measured as the label draws it.
        const SIZE size = staticTextSize(hwnd, spec.text, std::numeric_limits<short>::max());
        SetWindowPos(hwnd, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (spec.kind == ControlKind::Memo)
        SetWindowSubclass(hwnd, memoProc, NoTabsInMemo, 0);
    if (spec.kind == ControlKind::Radio && !*spec.text)
        SetWindowSubclass(hwnd, radioProc, RadioFocusRing, 0);
    if (spec.background != SystemColour)
        m_backgrounds[hwnd] = spec.background;
    m_byName[spec.name] = hwnd;
}

void Form::enableAutoScroll()
{
    m_autoScroll = true;
    m_extent = {};
    for (const auto &[name, hwnd] : m_byName) {
        RECT r;
        GetWindowRect(hwnd, &r);
        MapWindowPoints(nullptr, m_hwnd, reinterpret_cast<POINT *>(&r), 2);
        m_extent.cx = std::max<LONG>(m_extent.cx, r.right);
        m_extent.cy = std::max<LONG>(m_extent.cy, r.bottom);
    }
    updateScrollBars();
}

int Form::px(int pixelsAt96) const
{
    return scaled(pixelsAt96, m_dpi);
}

void Form::changeDpi(int dpi, const RECT &outer)
{
    m_dpi = dpi;
    // The controls are placed anew from the layout, unscrolled.
    if (m_autoScroll) {
        scroll(SB_HORZ, SB_TOP);
        scroll(SB_VERT, SB_TOP);
    }
    SetWindowPos(m_hwnd, nullptr, outer.left, outer.top, outer.right - outer.left, outer.bottom - outer.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    for (int i = 0; i < m_count; ++i) {
        const ControlSpec &spec = m_controls[i];
        HWND hwnd = m_byName[spec.name];
        SendMessageW(hwnd, WM_SETFONT, WPARAM(font(spec.font)), FALSE);
        SIZE size{px(spec.width), px(spec.height)};
        if (spec.kind == ControlKind::Label)
            size = staticTextSize(hwnd, spec.text, std::numeric_limits<short>::max());
        SetWindowPos(hwnd, nullptr, px(spec.left), px(spec.top), size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (m_toolTips)
        SendMessageW(m_toolTips, TTM_SETMAXTIPWIDTH, 0, px(1080));
    if (m_autoScroll)
        enableAutoScroll();
    RedrawWindow(m_hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void Form::updateScrollBars()
{
    RECT client;
    GetClientRect(m_hwnd, &client);
    const int sizes[2] = {int(m_extent.cx), int(m_extent.cy)};
    const int pages[2] = {int(client.right), int(client.bottom)};
    for (int bar : {SB_HORZ, SB_VERT}) {
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        info.fMask = SIF_RANGE | SIF_PAGE | SIF_DISABLENOSCROLL;
        info.nMin = 0;
        info.nMax = sizes[bar] - 1;
        info.nPage = UINT(std::max(pages[bar], 0));
        // A bar shows only while the controls do not fit.
        ShowScrollBar(m_hwnd, bar, pages[bar] < sizes[bar]);
        SetScrollInfo(m_hwnd, bar, &info, TRUE);
    }
    // Scrolled back where the window has grown.
    scroll(SB_HORZ, SB_ENDSCROLL);
    scroll(SB_VERT, SB_ENDSCROLL);
}

void Form::scroll(int bar, WPARAM request)
{
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    GetScrollInfo(m_hwnd, bar, &info);
    int position = info.nPos;
    switch (LOWORD(request)) {
    case SB_LINEUP:
        position -= px(16);
        break;
    case SB_LINEDOWN:
        position += px(16);
        break;
    case SB_PAGEUP:
        position -= int(info.nPage);
        break;
    case SB_PAGEDOWN:
        position += int(info.nPage);
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        position = info.nTrackPos;
        break;
    case SB_TOP:
        position = info.nMin;
        break;
    case SB_BOTTOM:
        position = info.nMax;
        break;
    }
    const int largest = std::max(0, info.nMax - int(info.nPage) + 1);
    position = std::clamp(position, 0, largest);
    LONG &scrolled = bar == SB_HORZ ? m_scrolled.x : m_scrolled.y;
    const int delta = int(scrolled) - position;
    if (delta == 0)
        return;
    scrolled = position;
    info.fMask = SIF_POS;
    info.nPos = position;
    SetScrollInfo(m_hwnd, bar, &info, TRUE);
    ScrollWindowEx(m_hwnd, bar == SB_HORZ ? delta : 0, bar == SB_VERT ? delta : 0, nullptr, nullptr, nullptr, nullptr,
                   SW_SCROLLCHILDREN | SW_INVALIDATE | SW_ERASE);
}

HWND Form::control(const std::wstring &name) const
{
    const auto found = m_byName.find(name);
    return found == m_byName.end() ? nullptr : found->second;
}

std::wstring Form::text(const std::wstring &name) const
{
    HWND hwnd = control(name);
    std::wstring text(std::size_t(GetWindowTextLengthW(hwnd)) + 1, L'\0');
    text.resize(std::size_t(GetWindowTextW(hwnd, text.data(), int(text.size()))));
    return text;
}

void Form::setText(const std::wstring &name, const std::wstring &text)
{
    SetWindowTextW(control(name), text.c_str());
}

void Form::setVisible(const std::wstring &name, bool visible)
{
    ShowWindow(control(name), visible ? SW_SHOWNA : SW_HIDE);
}

void Form::setBackground(const std::wstring &name, COLORREF colour)
{
    HWND hwnd = control(name);
    m_backgrounds[hwnd] = colour;
    InvalidateRect(hwnd, nullptr, TRUE);
}

bool Form::isChecked(const std::wstring &name) const
{
    return SendMessageW(control(name), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void Form::check(const std::wstring &name)
{
    HWND target = control(name);
    // Marking one radio button clears the others of its group.
    for (HWND sibling = GetWindow(m_hwnd, GW_CHILD); sibling; sibling = GetWindow(sibling, GW_HWNDNEXT)) {
        wchar_t cls[16] = {};
        GetClassNameW(sibling, cls, 16);
        if (lstrcmpiW(cls, L"BUTTON") == 0 && (GetWindowLongW(sibling, GWL_STYLE) & 0xF) == BS_AUTORADIOBUTTON)
            SendMessageW(sibling, BM_SETCHECK, sibling == target ? BST_CHECKED : BST_UNCHECKED, 0);
    }
}

void Form::setAccessibleName(const std::wstring &name, const std::wstring &spoken)
{
    annotate(control(name), PROPID_ACC_NAME, spoken);
}

void Form::setAccessibleDescription(const std::wstring &name, const std::wstring &spoken)
{
    annotate(control(name), PROPID_ACC_DESCRIPTION, spoken);
}

void Form::setToolTip(const std::wstring &name, const std::wstring &tip)
{
    HWND hwnd = control(name);
    if (!m_toolTips) {
        INITCOMMONCONTROLSEX classes{sizeof classes, ICC_WIN95_CLASSES};
        InitCommonControlsEx(&classes);
        m_toolTips = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                                     CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, m_hwnd, nullptr,
                                     GetModuleHandleW(nullptr), nullptr);
        // A long text wraps at about the width of the window's boxes.
        SendMessageW(m_toolTips, TTM_SETMAXTIPWIDTH, 0, px(1080));
        // The tip sizes itself from its text as DrawText measures it, which
        // can be narrower than the text is drawn (under Wine by a few pixels,
        // and the last letter touches or loses the edge): an average
        // character of room on the right keeps the text whole.
        RECT margin{};
        SendMessageW(m_toolTips, TTM_GETMARGIN, 0, reinterpret_cast<LPARAM>(&margin));
        margin.right += fontMetrics(m_toolTips).tmAveCharWidth;
        SendMessageW(m_toolTips, TTM_SETMARGIN, 0, reinterpret_cast<LPARAM>(&margin));
    }
    const bool known = m_tips.count(hwnd) != 0;
    std::wstring &text = m_tips[hwnd];
    text = tip;
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = m_hwnd;
    tool.uId = reinterpret_cast<UINT_PTR>(hwnd);
    tool.lpszText = text.data();
    SendMessageW(m_toolTips, known ? TTM_UPDATETIPTEXTW : TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

void Form::setMemoText(const std::wstring &name, const std::wstring &text)
{
    HWND hwnd = control(name);
    // Laid out at the full width first; the bar, once shown, narrows the text.
    ShowScrollBar(hwnd, SB_VERT, FALSE);
    SetWindowTextW(hwnd, text.c_str());
    RECT area{};
    SendMessageW(hwnd, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&area));
    const TEXTMETRICW metrics = fontMetrics(hwnd);
    const LONG shown = metrics.tmHeight > 0 ? (area.bottom - area.top) / metrics.tmHeight : 0;
    const LRESULT lines = SendMessageW(hwnd, EM_GETLINECOUNT, 0, 0);
    if (lines > shown) {
        ShowScrollBar(hwnd, SB_VERT, TRUE);
        SendMessageW(hwnd, EM_SCROLL, SB_TOP, 0);  // the question's first lines
    }
}

void Form::onClick(const std::wstring &name, std::function<void()> action)
{
    m_clicks[GetDlgCtrlID(control(name))] = std::move(action);
}

LRESULT CALLBACK Form::windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        auto *form = static_cast<Form *>(reinterpret_cast<CREATESTRUCTW *>(lParam)->lpCreateParams);
        form->m_hwnd = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
    }
    auto *form = reinterpret_cast<Form *>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    return form ? form->handle(message, wParam, lParam) : DefWindowProcW(hwnd, message, wParam, lParam);
}

LRESULT Form::handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE) {
            HWND focus = GetFocus();
            if (focus && IsChild(m_hwnd, focus))
                m_lastFocus = focus;
            break;
        }
        shell.activated(m_hwnd);
        // The focus goes back to its control, or at first to the first in tab order.
        if (!IsIconic(m_hwnd)) {
            HWND focus = m_lastFocus && IsWindowVisible(m_lastFocus) && IsWindowEnabled(m_lastFocus)
                ? m_lastFocus
                : GetNextDlgTabItem(m_hwnd, nullptr, FALSE);
            if (focus && GetActiveWindow() == m_hwnd)
                SetFocus(focus);
        }
        return 0;
    case WM_CLOSE:
        shell.closeAsked(this);
        return 0;
    case WM_SIZE:
        if (m_autoScroll)
            updateScrollBars();
        break;
    case WM_HSCROLL:
    case WM_VSCROLL:
        if (m_autoScroll) {
            scroll(message == WM_HSCROLL ? SB_HORZ : SB_VERT, wParam);
            return 0;
        }
        break;
    case WM_MOUSEACTIVATE:
        // Closed from outside while inactive (Wine asks as a click on the
        // close button would): the window goes without taking the focus.
        if (LOWORD(lParam) == HTCLOSE)
            return MA_NOACTIVATE;
        if (shell.activationRefused && shell.activationRefused(m_hwnd, LOWORD(lParam)))
            return MA_NOACTIVATE;
        break;
    case WM_SYSCOMMAND:
        // Minimising a window minimises the program, as its task-bar entry does.
        if ((wParam & 0xFFF0) == SC_MINIMIZE) {
            ShowWindow(shell.owner, SW_MINIMIZE);
            return 0;
        }
        break;
    case WM_COMMAND:
        // Enter: the dialog manager asks for IDOK unless the focused button
        // was reached by Tab. Enter presses the focused button however it got there.
        if (LOWORD(wParam) == IDOK && HIWORD(wParam) == BN_CLICKED) {
            HWND focus = GetFocus();
            const auto found = m_clicks.find(GetDlgCtrlID(focus));
            if (focus && IsChild(m_hwnd, focus) && found != m_clicks.end() && IsWindowVisible(focus)) {
                const auto action = found->second;
                shell.runAction(action);
            }
            return 0;
        }
        if (HIWORD(wParam) == BN_CLICKED) {
            const auto found = m_clicks.find(LOWORD(wParam));
            if (found != m_clicks.end()) {
                const auto action = found->second;  // the action may change the table
                shell.runAction(action);
                return 0;
            }
        }
        break;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORBTN: {
        const auto found = m_backgrounds.find(reinterpret_cast<HWND>(lParam));
        if (found != m_backgrounds.end()) {
            HDC dc = reinterpret_cast<HDC>(wParam);
            SetBkColor(dc, found->second);
            SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
            return reinterpret_cast<LRESULT>(brush(found->second));
        }
        // Read-only edits ask as static controls do: they keep the window colour.
        if (message == WM_CTLCOLORSTATIC) {
            wchar_t cls[16] = {};
            GetClassNameW(reinterpret_cast<HWND>(lParam), cls, 16);
            HDC dc = reinterpret_cast<HDC>(wParam);
            if (lstrcmpiW(cls, L"EDIT") == 0) {
                SetBkColor(dc, GetSysColor(COLOR_WINDOW));
                return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
            }
            SetBkColor(dc, White);
            return reinterpret_cast<LRESULT>(brush(White));
        }
        break;
    }
    case WM_GETOBJECT:
        Annotations::instance().asked();
        break;
    case WM_DPICHANGED:
        // Moved to a monitor of another resolution (or its scale changed):
        // the layout at the new one, in the rectangle the system suggests.
        changeDpi(HIWORD(wParam), *reinterpret_cast<const RECT *>(lParam));
        return 0;
    case WM_DESTROY:
        shell.destroyed(m_hwnd);
        break;
    }
    return DefWindowProcW(m_hwnd, message, wParam, lParam);
}
