/*
 * Runs the question editor's main window on plain Win32 controls over one BankDocument, which
 * holds the questions, their problems and the undo history. The constructor builds the menu, keys
 * and controls from the Layout table, and exec pumps messages into handle and command. An edit
 * goes from a field through fieldEdited into the document, and showState then redraws whatever
 * depends on it: budget, problems, preview, menu and title. Code that fills controls itself sets
 * m_showing, so that the change is not taken for typing. Files come in through openFile and go out
 * through writeBank or exportAs; m_path and m_isBank decide whether Save can write in place.
 */
#include "EditorWindow.h"

#include "BankFiles.h"
#include "ChooseQuestions.h"
#include "Controls.h"
#include "EditorFiles.h"
#include "QuestionPreview.h"
#include "QuizFormats.h"
#include "ToolFiles.h"
#include "Utf.h"
#include "WorkingFolder.h"

#include <commctrl.h>
#include <commdlg.h>
#include <shellapi.h>

#include <algorithm>
#include <vector>

extern const Catalogue EditorRussianCatalogue;

namespace {

constexpr wchar_t WindowClass[] = L"TesterQuestionEditor";
constexpr UINT_PTR FieldKeys = 1;
constexpr UINT_PTR StatusTimer = 1;

// The controls' identifiers, in tab order; the menu's commands after them.
enum Id : int {
    IdListLabel = 100,
    IdList,
    IdQuestionLabel,
    IdQuestion,  // the five fields follow in the bank's order
    IdRightLabel,
    IdRight,
    IdOther1Label,
    IdOther1,
    IdOther2Label,
    IdOther2,
    IdOther3Label,
    IdOther3,
    IdBudget,
    IdProblemsLabel,
    IdProblems,
    IdPreview,
    IdRightBoxLabel,
    IdRightBox,
    IdRightBoxArrows,
    IdPreviewBox,
    IdUp,
    IdDown,
    IdSave,

    CmdOpen = 200,
    CmdSave,
    CmdSaveAs,
    CmdExportAiken,
    CmdExportGift,
    CmdExportMoodle,
    CmdExportSource,
    CmdQuit,
    CmdUndo,
    CmdRedo,
    CmdFind,
    CmdFindNext,
    CmdMoveUp,
    CmdMoveDown,
};

// Indexed by the document's field number: 0 is the question, 1 the right answer, 2 to 4 the
// others. showState's fieldNames follows the same order, so the two must change together.
constexpr int FieldIds[BankDocument::Fields] = {IdQuestion, IdRight, IdOther1, IdOther2, IdOther3};

// Chooses the window class and styles in createControls and the way of sizing in layOut; a new
// kind needs a look at both.
enum class Kind { Label, List, Field, Readout, Preview, Spin, Arrows, Button };

// One row of the window's layout: pixels at 96 dpi in the client area, the
// text a catalogue source. Made in table order, which is the tab order and
// puts each label just before the control it names: the label's mnemonic
// moves there, and a screen reader says the label as the control's name.
struct Control
{
    Kind kind;
    int id;
    // Zero stands where layOut works the value out: a label's size from its text, the box's left
    // from the label before it, the Save button's left from the window's edge, and everything for
    // the arrows.
    int left, top, width, height;
    const char *text;
};

// clang-format off
const Control Layout[] = {
    {Kind::Label,   IdListLabel,      8,   8,   0,   0, "Q&uestions"},
    {Kind::List,    IdList,           8,  26, 300, 604, "Questions"},
    {Kind::Label,   IdQuestionLabel,  320,  8,   0,   0, "&Question"},
    {Kind::Field,   IdQuestion,       320, 26, 660,  66, nullptr},
    {Kind::Label,   IdRightLabel,     320, 98,   0,   0, "&Right answer"},
    {Kind::Field,   IdRight,          320, 116, 660, 40, nullptr},
    {Kind::Label,   IdOther1Label,    320, 162,  0,   0, "Other answer &1"},
    {Kind::Field,   IdOther1,         320, 180, 660, 40, nullptr},
    {Kind::Label,   IdOther2Label,    320, 226,  0,   0, "Other answer &2"},
    {Kind::Field,   IdOther2,         320, 244, 660, 40, nullptr},
    {Kind::Label,   IdOther3Label,    320, 290,  0,   0, "Other answer &3"},
    {Kind::Field,   IdOther3,         320, 308, 660, 40, nullptr},
    {Kind::Readout, IdBudget,         320, 356, 660,  20, nullptr},
    {Kind::Label,   IdProblemsLabel,  320, 384,  0,   0, "&Problems"},
    {Kind::List,    IdProblems,       320, 402, 250, 188, "Problems"},
    {Kind::Label,   IdPreviewBox,     590, 384,  0,   0, "As the student will see it"},
    {Kind::Preview, IdPreview,        590, 402, 390, 158, "As the student will see it"},
    {Kind::Label,   IdRightBoxLabel,  590, 566,  0,   0, "Right answer in &box"},
    {Kind::Spin,    IdRightBox,       0,   562, 48,  24, nullptr},  // placed after its label
    {Kind::Arrows,  IdRightBoxArrows, 0,   0,   0,   0, nullptr},
    {Kind::Button,  IdUp,             320, 602, 120, 28, "Move &up"},
    {Kind::Button,  IdDown,           446, 602, 120, 28, "Move &down"},
    {Kind::Button,  IdSave,           0,   602, 120, 28, "&Save"},  // at the right edge
};
// clang-format on
constexpr int ClientWidth = 988, ClientHeight = 638;

std::wstring wide(std::string_view utf8)
{
    const std::u16string text = utf::toUtf16(utf::toUtf32(utf8));
    return std::wstring(text.begin(), text.end());
}

std::string utf8(std::wstring_view text)
{
    return utf::toUtf8(std::u16string_view(reinterpret_cast<const char16_t *>(text.data()), text.size()));
}

std::wstring trw(const char *source)
{
    return wide(EditorWindow::tr(source));
}

std::wstring windowText(HWND hwnd)
{
    // One unit more than the reported length, for the terminator GetWindowTextW writes; the resize
    // then cuts the string to what was really copied, so an empty control gives an empty string.
    std::wstring text(std::size_t(GetWindowTextLengthW(hwnd)) + 1, L'\0');
    text.resize(std::size_t(GetWindowTextW(hwnd, text.data(), int(text.size()))));
    return text;
}

// UTF-16 units of the first `count` characters: the edit boxes count in them.
int utf16Length(std::u32string_view points)
{
    int units = 0;
    // Characters above U+FFFF take a surrogate pair. Three characters of which one is an emoji
    // make 4 units.
    for (const char32_t c : points)
        units += c > 0xFFFF ? 2 : 1;
    return units;
}

// 8600 as the user's language groups its digits: "8 600", "8,600".
std::wstring grouped(int number)
{
    // Starts as a comma so that there is a separator even if the locale call fails.
    wchar_t separator[8] = L",";
    GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_STHOUSAND, separator, int(std::size(separator)));
    std::wstring digits = std::to_wstring(number < 0 ? -number : number);
    // Works from the right, so an insertion never shifts a position still to come: 1234567 becomes
    // 1234,567 at 4 and then 1,234,567 at 1.
    for (int at = int(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(std::size_t(at), separator);
    return number < 0 ? L"-" + digits : digits;
}

// "Занято 7 912 из 8 600 байт, осталось 688".
std::wstring budgetText(int used, int budget)
{
    const Message base = EditorWindow::tr("Used %1 of %2 bytes").arg(utf8(grouped(used)), utf8(grouped(budget)));
    if (used <= budget)
        return wide(base + EditorWindow::tr(", %1 left").arg(utf8(grouped(budget - used))));
    return wide(base + EditorWindow::tr(", %1 too many").arg(utf8(grouped(used - budget))));
}

// The start of a question for the list: its first words, on one line.
std::wstring listText(int question, const std::u32string &text, bool problems)
{
    std::u32string start;
    for (const char32_t c : text) {
        const bool blank = c == U' ' || c == U'\t' || c == 0xA0;
        // Drops leading blanks and shrinks each run of blanks, tabs and no-break spaces to one
        // space.
        if (blank && (start.empty() || start.back() == U' '))
            continue;
        start += blank ? U' ' : c;
    }
    while (!start.empty() && start.back() == U' ')
        start.pop_back();
    constexpr std::size_t Shown = 60;
    // A text of 61 characters or more keeps its first 59 and an ellipsis, so no row shows more
    // than 60. The cut is made in whole characters, before the change to UTF-16, and cannot split
    // a surrogate pair.
    if (start.size() > Shown)
        start = start.substr(0, Shown - 1) + U'\u2026';
    // Questions count from 0 in the code and from 1 on the screen: question 0 reads "1. ...", with
    // the warning sign in front when it has problems.
    return (problems ? L"\u26A0 " : L"") + std::to_wstring(question + 1) + L". " + wide(utf::toUtf8(start));
}

// A Qt file filter ("Banks (*.bmp *.txt);;All files (*)") as the common
// dialogs take one: each name, then its patterns joined by ';', and "*" as "*.*".
std::wstring dialogFilter(const std::string &qt)
{
    std::wstring out;
    std::size_t from = 0;
    // The last part has no ";;" after it, so `end` becomes the string's length and `from` lands
    // two past it, which ends the loop.
    while (from <= qt.size()) {
        std::size_t end = qt.find(";;", from);
        if (end == std::string::npos)
            end = qt.size();
        const std::string part = qt.substr(from, end - from);
        const std::size_t open = part.rfind('('), close = part.rfind(')');
        if (open != std::string::npos && close != std::string::npos && close > open) {
            std::string patterns = part.substr(open + 1, close - open - 1);
            std::replace(patterns.begin(), patterns.end(), ' ', ';');
            if (patterns == "*")
                patterns = "*.*";
            // The dialogs want pairs of null-terminated strings: "Banks (*.bmp *.txt)", then
            // "*.bmp;*.txt". The nulls are added as single characters, since a literal "\0" would
            // add nothing.
            out += wide(part) + L'\0' + wide(patterns) + L'\0';
        }
        from = end + 2;
    }
    // The list ends with an empty string, so one more null follows the last pair. Callers must
    // pass c_str() of the whole string, whose embedded nulls are part of the data.
    return out + L'\0';
}

// A field takes no Tab (Tab moves on, as in a dialog) and no line break:
// the bank has one line per entry. Its own undo gives way to the bank's.
LRESULT CALLBACK fieldProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR)
{
    switch (message) {
    case WM_GETDLGCODE: {
        // A multi-line edit box asks for Tab and for all other keys. Both claims are taken back
        // for Tab, so IsDialogMessageW moves the focus instead of letting the box insert a tab.
        LRESULT code = DefSubclassProc(hwnd, message, wParam, lParam) & ~DLGC_WANTTAB;
        if (lParam) {
            const MSG *msg = reinterpret_cast<const MSG *>(lParam);
            if (msg->message == WM_KEYDOWN && msg->wParam == VK_TAB)
                code &= ~DLGC_WANTMESSAGE;
        }
        return code;
    }
    case WM_CHAR:
        // Stops a typed Enter. Pasted text does not come this way; its line breaks are dealt with
        // in fieldEdited.
        if (wParam == L'\r' || wParam == L'\n')
            return 0;
        break;
    case WM_UNDO:
    case EM_UNDO:
        // Undo from the box's own context menu goes to the document as well, which keeps one
        // history for both. The box's private undo would know nothing of moved questions or of
        // texts set by the program.
        SendMessageW(GetParent(hwnd), WM_COMMAND, MAKEWPARAM(CmdUndo, 0), 0);
        return TRUE;
    }
    return DefSubclassProc(hwnd, message, wParam, lParam);
}

// Where the editor keeps what it remembers: HKCU\Software\Tester\tester-editor.
constexpr wchar_t SettingsKey[] = L"Software\\Tester\\tester-editor";

std::wstring rememberedFolder()
{
    wchar_t value[4096];
    // Counted in bytes, not characters. A value too long for the buffer makes the call fail, and
    // the caller then falls back to another folder.
    DWORD size = sizeof value;
    if (RegGetValueW(HKEY_CURRENT_USER, SettingsKey, L"Folder", RRF_RT_REG_SZ, nullptr, value, &size) != ERROR_SUCCESS)
        return {};
    return value;
}

void rememberFolder(const std::wstring &file)
{
    const std::wstring folder = file.substr(0, file.find_last_of(L"\\/"));
    HKEY key = nullptr;
    // Opened for setting a value and nothing else. Failure is passed over in silence: losing the
    // remembered folder costs the user a few clicks in the next dialog.
    if (RegCreateKeyExW(HKEY_CURRENT_USER, SettingsKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr)
        != ERROR_SUCCESS)
        return;
    // REG_SZ data is measured in bytes and includes the terminator, hence the + 1.
    RegSetValueExW(key, L"Folder", 0, REG_SZ, reinterpret_cast<const BYTE *>(folder.c_str()),
                   DWORD((folder.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
}

std::wstring fileName(const std::wstring &path)
{
    const std::size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

std::wstring folderOf(const std::wstring &path)
{
    const std::size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

UINT findMessage()
{
    // Windows gives the same number for the same string, so registering once is enough. Zero means
    // that it failed, which handle checks so as not to take WM_NULL for a find request.
    static const UINT message = RegisterWindowMessageW(FINDMSGSTRINGW);
    return message;
}

}  // namespace

Message EditorWindow::tr(const char *source)
{
    // A source text with no translation is shown as it stands.
    return findTranslation(&EditorRussianCatalogue, nullptr, toolLanguage(), source).value_or(Message(source));
}

// m_document is built with m_measure's pointer, so m_measure has to be initialized first. The rest
// goes in a fixed order: window, DPI, controls, layout, and then the first question, because each
// step uses what the one before it made.
EditorWindow::EditorWindow()
    : m_measure(windowTextMeasure())
    , m_document(m_measure.get())
{
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = windowProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hIcon = LoadIconW(wc.hInstance, L"MAINICON");
    wc.hIconSm = static_cast<HICON>(LoadImageW(wc.hInstance, L"MAINICON", IMAGE_ICON, 16, 16, 0));
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    wc.lpszClassName = WindowClass;
    RegisterClassExW(&wc);

    // The menu, its keys shown as Windows shows them.
    auto add = [](HMENU menu, int id, const char *text, const wchar_t *keys) {
        // The tab sets the key's name in a column of its own. It is text alone; the key works
        // through the accelerator table below, so a changed shortcut must be changed in both.
        AppendMenuW(menu, MF_STRING, UINT_PTR(id), (trw(text) + (keys ? std::wstring(L"\t") + keys : L"")).c_str());
    };
    HMENU file = CreatePopupMenu();
    add(file, CmdOpen, "&Open...", L"Ctrl+O");
    add(file, CmdSave, "&Save", L"Ctrl+S");
    add(file, CmdSaveAs, "Save &as...", L"Ctrl+Shift+S");
    AppendMenuW(file, MF_SEPARATOR, 0, nullptr);
    add(file, CmdExportAiken, "Export to &Aiken...", nullptr);
    add(file, CmdExportGift, "Export to &GIFT...", nullptr);
    add(file, CmdExportMoodle, "Export to &Moodle XML...", nullptr);
    add(file, CmdExportSource, "Export as &text for tester-bank...", nullptr);
    AppendMenuW(file, MF_SEPARATOR, 0, nullptr);
    add(file, CmdQuit, "&Quit", L"Ctrl+Q");
    HMENU edit = CreatePopupMenu();
    add(edit, CmdUndo, "&Undo", L"Ctrl+Z");
    add(edit, CmdRedo, "&Redo", L"Ctrl+Y");
    AppendMenuW(edit, MF_SEPARATOR, 0, nullptr);
    add(edit, CmdFind, "&Find...", L"Ctrl+F");
    add(edit, CmdFindNext, "Find &next", L"F3");
    AppendMenuW(edit, MF_SEPARATOR, 0, nullptr);
    add(edit, CmdMoveUp, "Move question &up", L"Alt+Up");
    add(edit, CmdMoveDown, "Move question &down", L"Alt+Down");
    // The popups belong to this menu and the menu to the window, which destroys them all with
    // itself; that is why the destructor frees no menu.
    m_menu = CreateMenu();
    AppendMenuW(m_menu, MF_POPUP, reinterpret_cast<UINT_PTR>(file), trw("&File").c_str());
    AppendMenuW(m_menu, MF_POPUP, reinterpret_cast<UINT_PTR>(edit), trw("&Edit").c_str());

    // The Linux editor's keys, and Windows' Ctrl+Y for redo.
    ACCEL keys[] = {
        {FCONTROL | FVIRTKEY, 'O', CmdOpen},
        {FCONTROL | FVIRTKEY, 'S', CmdSave},
        {FCONTROL | FSHIFT | FVIRTKEY, 'S', CmdSaveAs},
        {FCONTROL | FVIRTKEY, 'Q', CmdQuit},
        {FCONTROL | FVIRTKEY, 'Z', CmdUndo},
        {FCONTROL | FVIRTKEY, 'Y', CmdRedo},
        {FCONTROL | FSHIFT | FVIRTKEY, 'Z', CmdRedo},
        {FCONTROL | FVIRTKEY, 'F', CmdFind},
        {FVIRTKEY, VK_F3, CmdFindNext},
        {FALT | FVIRTKEY, VK_UP, CmdMoveUp},
        {FALT | FVIRTKEY, VK_DOWN, CmdMoveDown},
    };
    m_keys = CreateAcceleratorTableW(keys, int(std::size(keys)));

    // Not resizable: the layout is a table, scaled to the monitor's DPI.
    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    // `this` travels through the creation parameters to windowProc, which sets m_hwnd during this
    // very call. The size of 100 by 100 is provisional: layOut sets the real one once the controls
    // and the status bar can be measured.
    m_hwnd = CreateWindowExW(WS_EX_CONTROLPARENT, WindowClass, trw("Question editor").c_str(), style, CW_USEDEFAULT,
                             CW_USEDEFAULT, 100, 100, nullptr, m_menu, GetModuleHandleW(nullptr), this);
    // Read from the real window, since the monitor it opens on decides the DPI.
    m_dpi = windowDpi(m_hwnd);
    createControls();
    layOut();
    m_preview = std::make_unique<QuestionPreview>();
    showList();
    SendMessageW(item(IdList), LB_SETCURSEL, 0, 0);
    showQuestion();
}

EditorWindow::~EditorWindow()
{
    m_preview.reset();
    // When the user closed the window, WM_DESTROY has already set m_hwnd to null and there is
    // nothing left to destroy. The font goes last, after the controls that draw with it.
    if (m_hwnd)
        DestroyWindow(m_hwnd);
    if (m_keys)
        DestroyAcceleratorTable(m_keys);
    if (m_font)
        DeleteObject(m_font);
}

void EditorWindow::createControls()
{
    HINSTANCE instance = GetModuleHandleW(nullptr);
    for (const Control &c : Layout) {
        const wchar_t *cls = L"STATIC";
        DWORD style = WS_CHILD | WS_VISIBLE;
        DWORD exStyle = 0;
        switch (c.kind) {
        case Kind::Label:
            style |= SS_LEFT;
            break;
        case Kind::Readout:
            // Without SS_NOPREFIX an ampersand in the text would be drawn as an underline under
            // the next letter.
            style |= SS_LEFT | SS_NOPREFIX;
            break;
        case Kind::List:
            cls = L"LISTBOX";
            // LBS_NOTIFY makes the list report selections and double clicks, which command depends
            // on. LBS_NOINTEGRALHEIGHT keeps the table's height instead of rounding it down to
            // whole rows.
            style |= WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT;
            exStyle |= WS_EX_CLIENTEDGE;
            break;
        case Kind::Field:
            cls = L"EDIT";
            style |= WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL;
            exStyle |= WS_EX_CLIENTEDGE;
            break;
        case Kind::Preview:
            // An owner-drawn static control asks its parent to paint it, which arrives as
            // WM_DRAWITEM in handle.
            style |= SS_OWNERDRAW;
            break;
        case Kind::Spin:
            cls = L"EDIT";
            style |= WS_TABSTOP | ES_NUMBER | ES_CENTER;
            exStyle |= WS_EX_CLIENTEDGE;
            break;
        case Kind::Arrows:
            cls = UPDOWN_CLASSW;
            // UDS_SETBUDDYINT makes the arrows write their position into the number box, and
            // UDS_AUTOBUDDY pairs them with the control made just before, so the box must stay
            // directly ahead of them in Layout.
            style |= UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS | UDS_AUTOBUDDY | UDS_NOTHOUSANDS;
            break;
        case Kind::Button:
            cls = L"BUTTON";
            style |= WS_TABSTOP | BS_PUSHBUTTON;
            break;
        }
        // A list's and the preview's text is for the screen reader only.
        const std::wstring text = c.text ? trw(c.text) : std::wstring();
        HWND hwnd = CreateWindowExW(exStyle, cls, text.c_str(), style, 0, 0, 10, 10, m_hwnd,
                                    reinterpret_cast<HMENU>(INT_PTR(c.id)), instance, nullptr);
        if (c.kind == Kind::Field)
            SetWindowSubclass(hwnd, fieldProc, FieldKeys, 0);
        if (c.kind == Kind::Arrows) {
            // The right answer can be previewed in places 1 to OptionCount; rightBox clamps to the
            // same range.
            SendMessageW(hwnd, UDM_SETRANGE32, 1, OptionCount);
            SendMessageW(hwnd, UDM_SETPOS32, 0, 1);
        }
    }
    // Made outside the table: the status bar places itself, so layOut treats it separately.
    m_status = CreateWindowExW(0, STATUSCLASSNAMEW, L"", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, m_hwnd, nullptr, instance,
                               nullptr);
}

// Sets the font, places the controls and sizes the window, all from m_dpi. It runs at the start
// and again at each DPI change, so it must work over controls that already have a size and a font.
void EditorWindow::layOut()
{
    // The system's message font at this DPI.
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    using ForDpi = BOOL(WINAPI *)(UINT, UINT, PVOID, UINT, UINT);
    // Looked up at run time because older Windows lacks the function; linking to it directly would
    // keep the program from starting there.
    static const auto forDpi = reinterpret_cast<ForDpi>(
        reinterpret_cast<void *>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "SystemParametersInfoForDpi")));
    if (forDpi) {
        forDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, UINT(m_dpi));
    } else {
        SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
        // The older call answers for the screen's DPI, so the height is scaled to the window's:
        // -12 at 96 dpi becomes -18 at 144.
        metrics.lfMessageFont.lfHeight = MulDiv(metrics.lfMessageFont.lfHeight, m_dpi, screenDpi());
    }
    HFONT font = CreateFontIndirectW(&metrics.lfMessageFont);
    for (const Control &c : Layout)
        SendMessageW(item(c.id), WM_SETFONT, WPARAM(font), FALSE);
    SendMessageW(m_status, WM_SETFONT, WPARAM(font), FALSE);
    // The old font may go only now that every control has been given the new one: a control keeps
    // the handle, not a copy.
    if (m_font)
        DeleteObject(m_font);
    m_font = font;

    int right = 0;  // where the last label ended, for the control after it
    for (const Control &c : Layout) {
        HWND hwnd = item(c.id);
        int x = px(c.left), y = px(c.top), w = px(c.width), h = px(c.height);
        if (c.kind == Kind::Label) {
            // Sized to its text, measured as the label draws it.
            int room = 0;
            // Translated labels differ in length, so the width comes from the text and not from
            // the table.
            const SIZE size = staticTextSize(hwnd, windowText(hwnd), px(ClientWidth), &room);
            w = size.cx + room;
            h = size.cy;
            // The number box comes right after its label in the table and takes its left edge from
            // this value.
            right = x + w;
        } else if (c.kind == Kind::Spin) {
            x = right + px(6);
        } else if (c.kind == Kind::Arrows) {
            // The arrows take their place from the box they are paired with, so there is no
            // position to set here.
            SendMessageW(hwnd, UDM_SETBUDDY, WPARAM(item(IdRightBox)), 0);
            continue;
        } else if (c.kind == Kind::Button) {
            // As wide as its text needs, at least as the table says.
            const SIZE size = staticTextSize(hwnd, windowText(hwnd), px(ClientWidth));
            // A longer translation widens the button beyond the table's 120 pixels, with 24 for
            // the margins.
            w = std::max(w, int(size.cx) + px(24));
            if (c.id == IdDown)
                x = px(446) + std::max(0, w - px(120));
            if (c.id == IdSave)
                x = px(ClientWidth - 8) - w;
        }
        SetWindowPos(hwnd, nullptr, x, y, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // The down button after the up button, whatever their texts' widths.
    RECT up{};
    GetWindowRect(item(IdUp), &up);
    // GetWindowRect answers in screen coordinates, while SetWindowPos wants a child's place in its
    // parent's client area.
    MapWindowPoints(nullptr, m_hwnd, reinterpret_cast<POINT *>(&up), 2);
    RECT down{};
    GetWindowRect(item(IdDown), &down);
    SetWindowPos(item(IdDown), nullptr, up.right + px(6), up.top, down.right - down.left, down.bottom - down.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    // Re-buddied at the new size.
    SendMessageW(item(IdRightBoxArrows), UDM_SETBUDDY, WPARAM(item(IdRightBox)), 0);

    // On WM_SIZE the status bar fits itself to its parent and ignores the numbers passed. It is
    // sent here to learn the bar's height at the new font, and again at the end to put the bar at
    // the bottom of the resized window.
    SendMessageW(m_status, WM_SIZE, 0, 0);
    RECT status{};
    GetWindowRect(m_status, &status);
    // Starts as the wanted client area, with the status bar below the table's 638 pixels; the call
    // that follows adds the frame, the caption and the menu.
    RECT outer{0, 0, px(ClientWidth), px(ClientHeight) + (status.bottom - status.top)};
    using AdjustForDpi = BOOL(WINAPI *)(LPRECT, DWORD, BOOL, DWORD, UINT);
    static const auto adjustForDpi = reinterpret_cast<AdjustForDpi>(
        reinterpret_cast<void *>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "AdjustWindowRectExForDpi")));
    const DWORD style = DWORD(GetWindowLongW(m_hwnd, GWL_STYLE)), exStyle = DWORD(GetWindowLongW(m_hwnd, GWL_EXSTYLE));
    if (adjustForDpi)
        adjustForDpi(&outer, style, TRUE, exStyle, UINT(m_dpi));
    else
        AdjustWindowRectEx(&outer, style, TRUE, exStyle);
    SetWindowPos(m_hwnd, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    SendMessageW(m_status, WM_SIZE, 0, 0);
}

void EditorWindow::show(int showCommand)
{
    // Only the minimized ways of starting are honoured. A shortcut set to start maximized opens
    // the window at its normal size, since the layout does not stretch.
    ShowWindow(m_hwnd,
               showCommand == SW_SHOWMINIMIZED || showCommand == SW_SHOWMINNOACTIVE ? showCommand : SW_SHOWNORMAL);
    UpdateWindow(m_hwnd);
    SetFocus(item(IdList));
}

int EditorWindow::exec()
{
    MSG msg;
    // Zero is WM_QUIT and -1 an error; comparing with > 0 ends the loop on both.
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        // The Find dialog is modeless and needs this loop for its Tab, Enter and Esc. Its keys
        // skip the accelerators, so Ctrl+Z typed there does not undo an edit of the bank.
        if (m_findDialog && (msg.hwnd == m_findDialog || IsChild(m_findDialog, msg.hwnd))) {
            if (IsDialogMessageW(m_findDialog, &msg))
                continue;
        } else if (m_hwnd && (msg.hwnd == m_hwnd || IsChild(m_hwnd, msg.hwnd))) {
            // Accelerators come first, because IsDialogMessageW would otherwise use up keys such
            // as Alt+Up itself. Whatever either of them handled must not be dispatched a second
            // time.
            if (TranslateAcceleratorW(m_hwnd, m_keys, &msg) || IsDialogMessageW(m_hwnd, &msg))
                continue;
        }
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return int(msg.wParam);
}

LRESULT CALLBACK EditorWindow::windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Keeps the object's pointer with the window. m_hwnd is set here and not from
    // CreateWindowExW's result, because handle needs it for messages that arrive before that call
    // returns.
    if (message == WM_NCCREATE) {
        auto *window = static_cast<EditorWindow *>(reinterpret_cast<CREATESTRUCTW *>(lParam)->lpCreateParams);
        window->m_hwnd = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(window));
    }
    auto *window = reinterpret_cast<EditorWindow *>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    // Some messages come before WM_NCCREATE, when no pointer is stored yet; Windows handles those.
    return window ? window->handle(message, wParam, lParam) : DefWindowProcW(hwnd, message, wParam, lParam);
}

LRESULT EditorWindow::handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == findMessage() && message != 0) {
        const auto *request = reinterpret_cast<const FINDREPLACEW *>(lParam);
        if (request->Flags & FR_DIALOGTERM) {
            // The dialog is closing by itself; forgetting its handle lets find open a new one and
            // stops exec from offering it messages.
            m_findDialog = nullptr;
        } else if ((request->Flags & FR_FINDNEXT) && request->lpstrFindWhat[0]) {
            // A new text is sought from the start of the question on show, the same text again
            // from just after the last match.
            const bool fresh = m_findText != request->lpstrFindWhat;
            m_findText = request->lpstrFindWhat;
            if (fresh)
                findFrom({m_question, 0, 0});
            else
                findNext();
        }
        return 0;
    }
    switch (message) {
    case WM_COMMAND:
        command(LOWORD(wParam), HIWORD(wParam));
        return 0;
    case WM_NOTIFY:
        break;
    case WM_DRAWITEM: {
        const auto *draw = reinterpret_cast<const DRAWITEMSTRUCT *>(lParam);
        // m_preview is made after the controls, so a paint request can come while there is none.
        if (draw->CtlID == IdPreview && m_preview)
            m_preview->draw(draw->hDC, draw->rcItem);
        return TRUE;
    }
    case WM_CTLCOLORSTATIC:
        // The readout turns red while the bank is over its budget. The background must be set
        // along with the text colour, and the brush returned, or the letters would stand on a
        // patch of another colour.
        if (reinterpret_cast<HWND>(lParam) == item(IdBudget) && m_overBudget) {
            HDC dc = reinterpret_cast<HDC>(wParam);
            SetTextColor(dc, RGB(0xB0, 0, 0));
            SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
            return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
        }
        break;
    case WM_TIMER:
        if (wParam == StatusTimer) {
            // Windows timers repeat until killed; this one is meant to clear the message once.
            KillTimer(m_hwnd, StatusTimer);
            SetWindowTextW(m_status, L"");
        }
        return 0;
    case WM_DPICHANGED: {
        m_dpi = HIWORD(wParam);
        const RECT *suggested = reinterpret_cast<const RECT *>(lParam);
        // Takes the suggested position but not the size, which layOut works out from the new DPI.
        SetWindowPos(m_hwnd, nullptr, suggested->left, suggested->top, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        layOut();
        showState();
        RedrawWindow(m_hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
        return 0;
    }
    case WM_CLOSE:
        // With unsaved changes the user may still cancel, or the save may fail; the window then
        // stays open.
        if (maySetAside())
            DestroyWindow(m_hwnd);
        return 0;
    case WM_DESTROY:
        // Cleared so that the destructor does not destroy the window twice and exec no longer
        // compares messages with it.
        m_hwnd = nullptr;
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(m_hwnd, message, wParam, lParam);
}

// Receives menu items, accelerators and the controls' own notifications alike. `code` tells the
// notifications apart, so controls that send several kinds check it, while menu commands ignore
// it.
void EditorWindow::command(int id, int code)
{
    for (int f = 0; f < BankDocument::Fields; ++f) {
        if (id == FieldIds[f]) {
            if (code == EN_CHANGE)
                fieldEdited(f);
            return;
        }
    }
    switch (id) {
    case IdList:
        if (code == LBN_SELCHANGE) {
            const int row = int(SendMessageW(item(IdList), LB_GETCURSEL, 0, 0));
            // Choosing the question already on show would needlessly seal the edit and refill the
            // fields.
            if (row >= 0 && row != m_question)
                chooseQuestion(row);
        }
        return;
    case IdProblems:
        if (code == LBN_DBLCLK)
            goToProblem();
        return;
    case IdRightBox:
        if (code == EN_CHANGE && !m_showing)
            showState();
        return;
    case IDOK:
        // Enter on a problem goes to its character.
        if (GetFocus() == item(IdProblems))
            goToProblem();
        return;
    case IdUp:
    case CmdMoveUp:
        moveQuestion(-1);
        return;
    case IdDown:
    case CmdMoveDown:
        moveQuestion(+1);
        return;
    case IdSave:
    case CmdSave:
        save();
        return;
    case CmdOpen:
        openDialog();
        return;
    case CmdSaveAs:
        saveAs();
        return;
    case CmdExportAiken:
        exportAs(QuizFormat::Aiken);
        return;
    case CmdExportGift:
        exportAs(QuizFormat::Gift);
        return;
    case CmdExportMoodle:
        exportAs(QuizFormat::MoodleXml);
        return;
    case CmdExportSource:
        exportAs(std::nullopt);
        return;
    case CmdQuit:
        // Goes by way of WM_CLOSE, so quitting asks about unsaved changes just as the close button
        // does.
        PostMessageW(m_hwnd, WM_CLOSE, 0, 0);
        return;
    case CmdUndo:
        undoOrRedo(true);
        return;
    case CmdRedo:
        undoOrRedo(false);
        return;
    case CmdFind:
        find();
        return;
    case CmdFindNext:
        findNext();
        return;
    }
}

void EditorWindow::setStatus(const std::wstring &text, bool forAWhile)
{
    SetWindowTextW(m_status, text.c_str());
    // An earlier message's timer would otherwise wipe the new text too soon. Without `forAWhile`
    // the text stays until the next message replaces it.
    KillTimer(m_hwnd, StatusTimer);
    if (forAWhile)
        SetTimer(m_hwnd, StatusTimer, 8000, nullptr);
}

// ---- Showing the bank

void EditorWindow::showListItem(int question)
{
    HWND list = item(IdList);
    // The row shows field 0, the question, but its warning sign covers all the fields, so an edit
    // to an answer can change it too.
    const std::wstring text = listText(question, m_document.characters(question, 0), m_document.hasProblems(question));
    const LRESULT selected = SendMessageW(list, LB_GETCURSEL, 0, 0);
    SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    // A list box cannot change a row's text in place, so the row is deleted and inserted again at
    // the same index. Deleting the selected row drops the selection, which is why it is set again;
    // drawing is off meanwhile to avoid flicker.
    SendMessageW(list, LB_DELETESTRING, WPARAM(question), 0);
    SendMessageW(list, LB_INSERTSTRING, WPARAM(question), reinterpret_cast<LPARAM>(text.c_str()));
    if (selected == question)
        SendMessageW(list, LB_SETCURSEL, WPARAM(question), 0);
    SendMessageW(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, nullptr, TRUE);
}

// Fills every row anew, for changes that may touch more than one question: opening a file, undo,
// redo and moves. Callers set m_question first, because the selection is taken from it.
void EditorWindow::showList()
{
    HWND list = item(IdList);
    const int top = int(SendMessageW(list, LB_GETTOPINDEX, 0, 0));
    SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    SendMessageW(list, LB_RESETCONTENT, 0, 0);
    for (int q = 0; q < BankDocument::Questions; ++q) {
        const std::wstring text = listText(q, m_document.characters(q, 0), m_document.hasProblems(q));
        SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
    SendMessageW(list, LB_SETCURSEL, WPARAM(m_question >= 0 ? m_question : 0), 0);
    // Comes after LB_SETCURSEL, which may scroll the list by itself; this restores the place where
    // the user had it.
    SendMessageW(list, LB_SETTOPINDEX, WPARAM(top), 0);
    SendMessageW(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, nullptr, TRUE);
}

// The one way to change the question on show: a click in the list, find, undo and moves all come
// through here. The selection is set only when it differs, as after a click the list has already
// moved it.
void EditorWindow::chooseQuestion(int question)
{
    m_document.sealEdit();
    m_question = question;
    if (int(SendMessageW(item(IdList), LB_GETCURSEL, 0, 0)) != question)
        SendMessageW(item(IdList), LB_SETCURSEL, WPARAM(question), 0);
    showQuestion();
}

void EditorWindow::showQuestion()
{
    m_showing = true;
    for (int f = 0; f < BankDocument::Fields; ++f) {
        HWND field = item(FieldIds[f]);
        const std::wstring text = wide(m_document.text(m_question, f));
        // Setting the same text again would send the caret back to the start and lose the scroll
        // position, so unchanged fields are left alone.
        if (windowText(field) != text)
            SetWindowTextW(field, text.c_str());
    }
    // Cleared before showState, so the flag covers only the filling of the fields and typing is
    // taken in again straight after.
    m_showing = false;
    showState();
}

int EditorWindow::rightBox() const
{
    BOOL failed = FALSE;
    // The arrows report failure when the box holds no number in their range, for instance while it
    // is empty during typing; the preview then uses place 1.
    const int box = int(SendMessageW(item(IdRightBoxArrows), UDM_GETPOS32, 0, reinterpret_cast<LPARAM>(&failed)));
    return failed ? 1 : std::clamp(box, 1, int(OptionCount));
}

// Refreshes everything that follows from the document and the chosen question, apart from the
// fields and the list of questions. Call it after a change to either; it changes nothing in the
// document, so calling it once too often does no harm.
void EditorWindow::showState()
{
    const int used = m_document.usedBytes();
    // Set before the text, because the repaint that follows reads it to choose the colour.
    m_overBudget = used > BankDocument::byteBudget();
    SetWindowTextW(item(IdBudget), budgetText(used, BankDocument::byteBudget()).c_str());

    HWND problems = item(IdProblems);
    SendMessageW(problems, WM_SETREDRAW, FALSE, 0);
    SendMessageW(problems, LB_RESETCONTENT, 0, 0);
    m_problemRows.clear();
    // m_problemRows runs parallel to the list box: row n of the one describes row n of the other.
    // Rows must therefore be added through addRow alone, and a row with no place to go to carries
    // no problem.
    auto addRow = [&](const std::wstring &text, std::optional<BankDocument::Problem> problem) {
        SendMessageW(problems, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
        m_problemRows.push_back(std::move(problem));
    };
    if (const auto budget = m_document.budgetProblem())
        addRow(wide(tr("The bank: %1").arg(*budget)), std::nullopt);
    for (const BankDocument::FileFault &fault : m_document.faults()) {
        // A fault that names no questions concerns the whole file and shows beside every question;
        // the others show only beside the questions they name.
        if (fault.questions.empty()
            || std::find(fault.questions.begin(), fault.questions.end(), m_question) != fault.questions.end())
            addRow(wide(tr("The file: %1").arg(fault.message)), std::nullopt);
    }
    const char *const fieldNames[BankDocument::Fields] = {"Question", "Right answer", "Other answer 1",
                                                          "Other answer 2", "Other answer 3"};
    for (const BankDocument::Problem &problem : m_document.problems(m_question))
        addRow(trw(fieldNames[problem.field]) + L": " + wide(problem.message), problem);
    if (m_problemRows.empty())
        addRow(trw("No problems"), std::nullopt);
    SendMessageW(problems, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(problems, nullptr, TRUE);

    std::array<std::string, LinesPerQuestion> entries;
    for (int f = 0; f < BankDocument::Fields; ++f)
        entries[std::size_t(f)] = m_document.windowsText(m_question, f);
    if (m_preview) {
        // The document counts questions from 0 and the preview is given the number the student
        // sees, hence the + 1.
        m_preview->show(entries, m_question + 1, rightBox());
        InvalidateRect(item(IdPreview), nullptr, FALSE);
    }

    EnableMenuItem(m_menu, CmdUndo, MF_BYCOMMAND | (m_document.canUndo() ? MF_ENABLED : MF_GRAYED));
    EnableMenuItem(m_menu, CmdRedo, MF_BYCOMMAND | (m_document.canRedo() ? MF_ENABLED : MF_GRAYED));
    // The first question cannot go up nor the last one down; the menu items and the buttons share
    // these two values and so cannot disagree.
    const bool up = m_question > 0, down = m_question + 1 < BankDocument::Questions;
    EnableMenuItem(m_menu, CmdMoveUp, MF_BYCOMMAND | (up ? MF_ENABLED : MF_GRAYED));
    EnableMenuItem(m_menu, CmdMoveDown, MF_BYCOMMAND | (down ? MF_ENABLED : MF_GRAYED));
    // A button that goes grey hands the focus on first, as Qt's does.
    for (const auto &[id, enabled] : {std::pair{IdUp, up}, std::pair{IdDown, down}}) {
        if (!enabled && GetFocus() == item(id))
            SendMessageW(m_hwnd, WM_NEXTDLGCTL, 0, FALSE);
        EnableWindow(item(id), enabled);
    }
    const std::wstring name = m_path.empty() ? trw("untitled") : fileName(m_path);
    // An asterisk marks unsaved work, as in "bank.bmp* — Question editor".
    SetWindowTextW(m_hwnd, (name + (unsaved() ? L"*" : L"") + L" \u2014 " + trw("Question editor")).c_str());
}

// ---- Editing

void EditorWindow::fieldEdited(int field)
{
    // The program is filling the field itself; taking that for an edit would write the text back
    // into the document.
    if (m_showing)
        return;
    HWND edit = item(FieldIds[field]);
    const std::wstring text = windowText(edit);
    const bool broken = m_document.setText(m_question, field, utf8(text));
    if (broken) {
        // One line per entry: the blank the model put for the break, with the caret kept.
        DWORD start = 0, end = 0;
        SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        m_showing = true;
        const std::wstring mended = wide(m_document.text(m_question, field));
        SetWindowTextW(edit, mended.c_str());
        // The caret moves back by as many units as the text lost. Pasting "ab\r\ncd" gives 6 units
        // and the mended "ab cd" has 5, so a caret at 6 goes to 5. The bounds keep it from falling
        // below 0 or past the end.
        const DWORD at =
            std::min<DWORD>(end - std::min<DWORD>(end, DWORD(text.size() - mended.size())), DWORD(mended.size()));
        SendMessageW(edit, EM_SETSEL, at, at);
        m_showing = false;
        if (!m_breakSaid) {
            // Said once for each opened file; openFile clears the flag.
            m_breakSaid = true;
            setStatus(trw("Each entry is one line: a line break became a blank."));
        }
    }
    showListItem(m_question);
    showState();
}

// Shows the question, then selects `length` characters from the position. The question must be
// chosen first, as that is what fills the field with the text being counted.
void EditorWindow::goTo(const BankDocument::Position &at, std::size_t length)
{
    chooseQuestion(at.question);
    HWND field = item(FieldIds[at.field]);
    // An edit box hides its selection while it lacks the focus, so the match would not be seen
    // otherwise.
    SetFocus(field);
    // The field counts UTF-16 units, the bank characters.
    const std::u32string &points = m_document.characters(at.question, at.field);
    // substr throws when its start lies past the end, so the index is held within the text.
    const std::size_t from = std::min(at.index, points.size());
    const int start = utf16Length(std::u32string_view(points).substr(0, from));
    const int end = start + utf16Length(std::u32string_view(points).substr(from, length));
    SendMessageW(field, EM_SETSEL, WPARAM(start), LPARAM(end));
    SendMessageW(field, EM_SCROLLCARET, 0, 0);
}

void EditorWindow::goToProblem()
{
    const int row = int(SendMessageW(item(IdProblems), LB_GETCURSEL, 0, 0));
    // The row "No problems" and those about the bank or the file as a whole lead nowhere.
    if (row < 0 || std::size_t(row) >= m_problemRows.size() || !m_problemRows[std::size_t(row)])
        return;
    const BankDocument::Problem &problem = *m_problemRows[std::size_t(row)];
    // goTo ends in showState, which clears m_problemRows and leaves `problem` dangling. Its values
    // are copied into the arguments here, and it must not be used after this call. A negative
    // index means the field as a whole: the caret goes to its start and nothing is selected.
    goTo({m_question, problem.field, problem.index < 0 ? 0 : std::size_t(problem.index)}, problem.index < 0 ? 0 : 1);
}

void EditorWindow::undoOrRedo(bool undo)
{
    const auto at = undo ? m_document.undo() : m_document.redo();
    // There was nothing to undo or redo.
    if (!at)
        return;
    // The document tells where the change took place, and the editor goes there so that the user
    // sees it. The number is set before showList, which selects by it.
    m_question = at->question;
    showList();
    chooseQuestion(at->question);
}

void EditorWindow::moveQuestion(int by)
{
    const int to = m_question + by;
    if (to < 0 || to >= BankDocument::Questions)
        return;
    HWND focus = GetFocus();
    m_document.moveQuestion(m_question, to);
    // The selection follows the question to its new place, so pressing the key again moves the
    // same question further.
    m_question = to;
    showList();
    chooseQuestion(to);
    // Lets a button be pressed several times in a row; at the end of the bank showState has
    // disabled it, and a disabled window must not take the focus.
    if (focus && IsWindowEnabled(focus))
        SetFocus(focus);
}

void EditorWindow::find()
{
    if (m_findDialog) {
        SetActiveWindow(m_findDialog);
        return;
    }
    // FindTextW returns at once, and the dialog goes on using this structure and the text buffer
    // until it closes. Both must outlive the call, hence static storage and a member.
    static FINDREPLACEW request{};
    request = {};
    request.lStructSize = sizeof request;
    request.hwndOwner = m_hwnd;
    request.Flags = FR_DOWN | FR_HIDEMATCHCASE | FR_HIDEWHOLEWORD | FR_HIDEUPDOWN;
    std::fill(m_findBuffer.begin(), m_findBuffer.end(), L'\0');
    // Offers the last text sought again, cut if need be so that at least one of the zeros just
    // written stays as its end.
    std::copy_n(m_findText.begin(), std::min(m_findText.size(), m_findBuffer.size() - 1), m_findBuffer.begin());
    request.lpstrFindWhat = m_findBuffer.data();
    request.wFindWhatLen = WORD(m_findBuffer.size());
    m_findDialog = FindTextW(&request);
}

void EditorWindow::findNext()
{
    if (m_findText.empty()) {
        find();
        return;
    }
    BankDocument::Position from = m_found;
    // One character on from the last match's start, not past its end, so overlapping matches are
    // found too: "aa" in "aaa" is met at 0 and then at 1.
    from.index += 1;
    findFrom(from);
}

// The next place of the text found, chosen in its field; or a word that there is none.
void EditorWindow::findFrom(const BankDocument::Position &from)
{
    // Turned into characters, the unit in which the document searches and goTo measures, so
    // needle.size() serves directly as the length to select.
    const std::u32string needle = utf::toUtf32(utf8(m_findText));
    const auto at = m_document.find(needle, from);
    if (!at) {
        setStatus(wide(tr("Not found: %1").arg(utf8(m_findText))));
        return;
    }
    // Kept only for a match; after a failed search the next one still starts from the last place
    // found.
    m_found = *at;
    goTo(*at, needle.size());
}

// ---- Files

void EditorWindow::sayRefused(const std::wstring &what, const std::wstring &why)
{
    const std::wstring text = why.empty() ? what : what + L"\n\n" + why;
    MessageBoxW(m_hwnd, text.c_str(), trw("Question editor").c_str(), MB_OK | MB_ICONWARNING);
}

bool EditorWindow::unsaved() const
{
    // What was read from another kind of file is no bank until saved as one.
    return m_document.modified() || (!m_path.empty() && !m_isBank);
}

// Returns true when the questions on hand may be dropped: nothing is unsaved, the user chose not
// to save, or the save succeeded. Callers must stop on false.
bool EditorWindow::maySetAside()
{
    if (!unsaved())
        return true;
    const std::wstring title = trw("Question editor"), text = trw("The questions have changes that are not saved.");
    const std::wstring saveText = trw("Save"), dropText = trw("Do not save"), cancelText = trw("Cancel");
    // The buttons carry the message box's own identifiers, so the answer is read in the same way
    // whichever of the two dialogs was shown.
    const TASKDIALOG_BUTTON buttons[] = {
        {IDYES, saveText.c_str()}, {IDNO, dropText.c_str()}, {IDCANCEL, cancelText.c_str()}};
    TASKDIALOGCONFIG config{};
    config.cbSize = sizeof config;
    config.hwndParent = m_hwnd;
    config.dwFlags = TDF_ALLOW_DIALOG_CANCELLATION | TDF_POSITION_RELATIVE_TO_WINDOW;
    config.pszWindowTitle = title.c_str();
    config.pszMainIcon = TD_WARNING_ICON;
    config.pszMainInstruction = text.c_str();
    config.cButtons = UINT(std::size(buttons));
    config.pButtons = buttons;
    config.nDefaultButton = IDYES;
    // Cancel is the starting answer, so nothing is dropped unless the user has chosen it.
    int answer = IDCANCEL;
    if (FAILED(TaskDialogIndirect(&config, &answer, nullptr, nullptr)))
        answer = MessageBoxW(m_hwnd, text.c_str(), title.c_str(), MB_YESNOCANCEL | MB_ICONWARNING);
    // A refused or cancelled save counts as no, which keeps the questions from being lost.
    if (answer == IDYES)
        return save();
    return answer == IDNO;
}

// Reads a file of any supported kind into the document and shows its first question. It does not
// ask about unsaved changes; openDialog does that before calling. m_path and m_isBank change only
// after a successful opening.
bool EditorWindow::openFile(const std::wstring &given)
{
    // A name given on the command line is taken from the folder it was given
    // in; Save replaces the file there, whatever folder a dialog leaves.
    std::wstring path(32768, L'\0');
    // The call returns the length without the terminator, 0 on failure, or the size it needs when
    // the buffer is too short; in the last two cases the name is used as given.
    path.resize(GetFullPathNameW(given.c_str(), DWORD(path.size()), path.data(), nullptr));
    if (path.empty() || path.size() >= 32768)
        path = given;
    std::string error;
    const std::optional<ImportSource> source = ImportSource::open(utf8(path), error);
    if (!source) {
        sayRefused(trw("The file cannot be opened."), wide(error));
        return false;
    }
    const std::string name = utf8(fileName(path));
    BankDocument::Reading reading = BankDocument::readingOf(*source, name);
    bool opened = false;
    std::optional<BankDocument::Choice> choice;
    switch (reading.kind) {
    case BankDocument::Reading::TooLarge:
        // Shifting by 20 bits turns bytes into MiB: 8388608 gives 8.
        reading.error = tr("The file is larger than %1 MiB.").arg(TextFileLimit >> 20);
        [[fallthrough]];
    case BankDocument::Reading::Failed:
        sayRefused(trw("The file cannot be opened."), wide(reading.error));
        return false;
    case BankDocument::Reading::Bank:
        opened = m_document.openBank(reading.bytes, name, error);
        break;
    case BankDocument::Reading::Source:
        opened = m_document.openSource(reading.bytes, name, error);
        break;
    case BankDocument::Reading::Import:
        // When the reading already holds the whole file, the import works from those bytes;
        // otherwise it reads from the opened source.
        opened = reading.whole ? openImported(ImportSource(reading.bytes), name, choice, error)
                               : openImported(*source, name, choice, error);
        break;
    }
    if (opened && choice) {
        const std::optional<std::vector<ImportedQuestion>> chosen = chooseQuestions(*choice, m_hwnd);
        // The teacher closed the chooser without choosing, so no message is needed.
        if (!chosen)
            return false;
        m_document.takeQuestions(*chosen, choice->summary);
    }
    if (!opened) {
        sayRefused(wide(tr("%1 cannot be opened.").arg(name)), wide(error));
        return false;
    }
    m_path = path;
    // Only a real bank may be written over by Save. Imported files leave this false, which makes
    // save ask for a name and unsaved report them as unsaved.
    m_isBank = reading.kind == BankDocument::Reading::Bank;
    m_breakSaid = false;
    m_question = 0;
    showList();
    chooseQuestion(0);
    SetFocus(item(IdList));
    // Faults matter more than notes, so they are announced first. These messages stay until
    // another replaces them, and an empty text clears what an earlier file left.
    if (!m_document.faults().empty())
        setStatus(trw("The file has problems: see the marked questions."), false);
    else if (!m_document.notes().empty())
        setStatus(wide(m_document.notes().back()), false);
    else
        setStatus(L"", false);
    rememberFolder(path);
    return true;
}

// Imports once as the file stands, and a second time with replacements if symbols need them and
// the user agrees. On No, the result of the first pass stands, be it success or failure.
bool EditorWindow::openImported(const ImportSource &source, const std::string &name,
                                std::optional<BankDocument::Choice> &choice, std::string &error)
{
    bool opened = m_document.openImport(source, name, choice, error);
    const int more = m_document.substitutable();
    if (more == 0)
        return opened;
    const std::wstring question =
        wide(tr("Questions of the file that hold symbols the test cannot show, such as ≤, ×, ² or →: %1. Replace the "
                "symbols by plain spellings (<=, x, ^2, ->)? Each replacement is listed in the notes.")
                 .arg(more));
    if (MessageBoxW(m_hwnd, question.c_str(), trw("Question editor").c_str(), MB_YESNO | MB_ICONQUESTION) == IDYES) {
        // The first pass may have left a choice made from the unreplaced texts; it must not
        // survive if the second pass sets none.
        choice.reset();
        opened = m_document.openImport(source, name, choice, error, true);
    }
    return opened;
}

void EditorWindow::openLabBank()
{
    const std::wstring bank = labFolder() + L"\\" + wide(QuestionFileName);
    // A bank that exists but cannot be opened leads to the dialog too, after openFile has told
    // why.
    if (GetFileAttributesW(bank.c_str()) != INVALID_FILE_ATTRIBUTES && openFile(bank))
        return;
    openDialog();
}

void EditorWindow::openDialog()
{
    if (!maySetAside())
        return;
    const std::wstring filter = dialogFilter(
        tr("Question banks and question files (*.bmp *.txt *.gift *.aiken *.xml *.docx *.odt *.xlsx *.ods *.csv);;"
           "All files (*)"));
    // The dialog structure holds bare pointers, so the title, the filter and the folder are kept
    // in named strings that live until the call is over.
    const std::wstring title = trw("Open questions");
    std::wstring folder = rememberedFolder();
    if (folder.empty())
        folder = labFolder();
    std::vector<wchar_t> file(32768, L'\0');
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = m_hwnd;
    dialog.lpstrFilter = filter.c_str();
    dialog.lpstrFile = file.data();
    dialog.nMaxFile = DWORD(file.size());
    dialog.lpstrInitialDir = folder.c_str();
    dialog.lpstrTitle = title.c_str();
    dialog.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_EXPLORER;
    if (GetOpenFileNameW(&dialog))
        openFile(file.data());
}

// Returns true when saving is refused, not when it may go on. It also tells the reason and takes
// the user to the first question in the way.
bool EditorWindow::sayWhyNotSaved()
{
    if (m_document.canSave())
        return false;
    std::string lines;
    if (const auto budget = m_document.budgetProblem())
        lines += *budget;
    std::string numbers;
    // Builds a list such as "3, 7", counted from 1 as in the list of questions.
    for (const int q : m_document.questionsBlockingSave())
        numbers += (numbers.empty() ? "" : ", ") + std::to_string(q + 1);
    if (!numbers.empty())
        lines += (lines.empty() ? "" : "\n") + tr("Questions to mend: %1.").arg(numbers);
    sayRefused(trw("The program could not read these questions as they are written, so they are not saved."),
               wide(lines));
    if (!m_document.questionsBlockingSave().empty())
        chooseQuestion(m_document.questionsBlockingSave().front());
    return true;
}

// Every save ends here. The checks come first, then the backup, then the replacement, so a refusal
// at any step leaves the old bank in place; the document is marked as saved only once the new file
// stands.
bool EditorWindow::writeBank(const std::wstring &path)
{
    if (sayWhyNotSaved())
        return false;
    const std::string target = utf8(path);
    const std::wstring notSaved = trw("The questions are not saved; your changes are kept here.");
    // A lab's bank that this teacher may not change: nothing is written.
    if (const std::optional<std::string> refusal = labRightsRefusal(target)) {
        sayRefused(notSaved, wide(*refusal));
        return false;
    }
    std::string error;
    // The bank replaced keeps its last state beside it.
    if (ToolFiles::exists(target)) {
        std::string old;
        if (BankFiles::read(target, old, error)) {
            // The old contents go to the bank's name with ".bak" added. If that copy cannot be
            // written, the save stops here, before the old bank is touched.
            const BankFiles::Replaced kept = BankFiles::replace(target + ".bak", old, error);
            if (kept != BankFiles::Replaced::Done) {
                sayRefused(notSaved, wide(BankFiles::replaceFailure(target + ".bak", kept, error)));
                return false;
            }
        }
    }
    // In place by ReplaceFile, which keeps the old bank's access list.
    if (!replaceKeepingRights(target, m_document.bankFile(), error)) {
        sayRefused(notSaved, wide(error));
        return false;
    }
    m_document.markSaved();
    // After Save as, later saves go to the new file, and what was imported has become a bank.
    m_path = path;
    m_isBank = true;
    setStatus(wide(tr("Saved: %1").arg(target)));
    showState();
    return true;
}

bool EditorWindow::save()
{
    // Refused before a file is asked for.
    if (sayWhyNotSaved())
        return false;
    // An imported text or quiz file must not be overwritten with a bank, so it is treated like a
    // file without a name.
    if (m_path.empty() || !m_isBank)
        return saveAs();
    return writeBank(m_path);
}

bool EditorWindow::saveAs()
{
    if (sayWhyNotSaved())
        return false;
    // Starts beside the open file, else in the folder last used, else in the lab's.
    std::wstring folder = m_path.empty() ? rememberedFolder() : folderOf(m_path);
    if (folder.empty())
        folder = labFolder();
    const std::wstring filter = dialogFilter(tr("Question banks (*.bmp)"));
    const std::wstring title = trw("Save the bank");
    std::vector<wchar_t> file(32768, L'\0');
    const std::wstring suggested = wide(QuestionFileName);
    std::copy(suggested.begin(), suggested.end(), file.begin());
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = m_hwnd;
    dialog.lpstrFilter = filter.c_str();
    dialog.lpstrFile = file.data();
    dialog.nMaxFile = DWORD(file.size());
    dialog.lpstrInitialDir = folder.c_str();
    dialog.lpstrTitle = title.c_str();
    dialog.lpstrDefExt = L"bmp";
    dialog.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_EXPLORER;
    if (!GetSaveFileNameW(&dialog))
        return false;
    std::wstring path = file.data();
    // The dialog adds its default extension only to some names, so the ending is checked here:
    // "math.txt" becomes "math.txt.bmp". The comparison ignores case, and "MATH.BMP" stays as it
    // is.
    if (path.size() < 4 || lstrcmpiW(path.c_str() + path.size() - 4, L".bmp") != 0)
        path += L".bmp";
    rememberFolder(path);
    return writeBank(path);
}

// Writes a copy in another format; no format means the text that tester-bank reads. m_path and the
// unsaved mark stay untouched, because an export does not stand in for saving the bank.
void EditorWindow::exportAs(std::optional<QuizFormat> format)
{
    std::wstring base = m_path.empty() ? L"questions" : fileName(m_path);
    // Only the last extension goes: "bank.v2.bmp" exported to GIFT is offered as
    // "bank.v2.gift.txt".
    if (!m_path.empty() && base.find(L'.') != std::wstring::npos)
        base = base.substr(0, base.rfind(L'.'));
    // An empty optional equals none of the formats, so the export for tester-bank falls through to
    // ".txt".
    const wchar_t *suffix = format == QuizFormat::Aiken ? L".aiken.txt"
        : format == QuizFormat::Gift                    ? L".gift.txt"
        : format == QuizFormat::MoodleXml               ? L".moodle.xml"
                                                        : L".txt";
    std::wstring folder = m_path.empty() ? rememberedFolder() : folderOf(m_path);
    const std::wstring filter = dialogFilter(format == QuizFormat::MoodleXml ? tr("Moodle XML (*.xml);;All files (*)")
                                                                             : tr("Text files (*.txt);;All files (*)"));
    const std::wstring title = trw("Export");
    std::vector<wchar_t> file(32768, L'\0');
    const std::wstring suggested = base + suffix;
    std::copy(suggested.begin(), suggested.end(), file.begin());
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = m_hwnd;
    dialog.lpstrFilter = filter.c_str();
    dialog.lpstrFile = file.data();
    dialog.nMaxFile = DWORD(file.size());
    // With no folder known, null leaves the choice of the starting folder to Windows.
    dialog.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
    dialog.lpstrTitle = title.c_str();
    dialog.Flags = OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_EXPLORER;
    if (!GetSaveFileNameW(&dialog))
        return;
    const std::string path = utf8(file.data());
    // The text is made only after a file has been chosen, so cancelling the dialog costs nothing.
    const std::string text = format ? m_document.exportText(*format) : m_document.sourceText();
    std::string error;
    const BankFiles::Replaced result = BankFiles::replace(path, text, error);
    if (result != BankFiles::Replaced::Done) {
        sayRefused(trw("The questions are not exported."), wide(BankFiles::replaceFailure(path, result, error)));
        return;
    }
    setStatus(wide(tr("Exported: %1").arg(path)));
}
