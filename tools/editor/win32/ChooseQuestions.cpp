/*
 * Shows the questions in a modal window with check boxes and returns the checked ones.
 * chooseQuestions builds the window and runs its own message loop; chooserProc and that loop share
 * one Chooser on the stack, where the procedure sets done and taken and the loop stops at done.
 * After each change in the list recount reads the boxes back, which updates the count and allows
 * the Take button only at exactly the bank's number.
 */
#include "ChooseQuestions.h"

#include "Controls.h"
#include "EditorWindow.h"
#include "Utf.h"

#include <commctrl.h>

#include <algorithm>
#include <string>

extern const Catalogue EditorRussianCatalogue;

namespace {

constexpr wchar_t ChooserClass[] = L"TesterQuestionChooser";
// The buttons use the standard ids because dialog key handling sends IDOK for Enter and IDCANCEL
// for Escape.
enum Id : int { IdAbout = 100, IdSummary, IdListLabel, IdList, IdCount, IdTake = IDOK, IdCancel = IDCANCEL };

// Windows' wchar_t is one UTF-16 unit, so the units can be copied across one by one.
std::wstring wide(std::string_view utf8)
{
    const std::u16string text = utf::toUtf16(utf::toUtf32(utf8));
    return std::wstring(text.begin(), text.end());
}

// Lives on the stack of chooseQuestions and is reached from the window through a raw pointer, so
// the window has to be destroyed before that function returns.
struct Chooser
{
    const BankDocument::Choice *choice = nullptr;
    HWND hwnd = nullptr;
    bool done = false;
    bool taken = false;
    std::vector<bool> checked;

    void recount()
    {
        HWND list = GetDlgItem(hwnd, IdList);
        int count = 0;
        for (std::size_t i = 0; i < checked.size(); ++i) {
            // The list control holds the true state; checked is only a copy of it, with item i
            // standing for question i of the choice.
            checked[i] = ListView_GetCheckState(list, int(i)) != 0;
            count += checked[i];
        }
        const std::wstring text = wide(ChooseQuestions::tr("Checked: %1 of %2")
                                           .arg(std::to_string(count), std::to_string(BankDocument::Questions)));
        SetDlgItemTextW(hwnd, IdCount, text.c_str());
        // Both too few and too many disable the button: with a bank of 34, neither 33 nor 35 can
        // be taken.
        EnableWindow(GetDlgItem(hwnd, IdTake), count == BankDocument::Questions);
    }
};

LRESULT CALLBACK chooserProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The pointer passed to CreateWindowExW is stored at this message. Windows sends some messages
    // earlier, and for those the pointer is still null, hence the tests below.
    if (message == WM_NCCREATE)
        SetWindowLongPtrW(hwnd, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW *>(lParam)->lpCreateParams));
    auto *chooser = reinterpret_cast<Chooser *>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    switch (message) {
    case WM_COMMAND:
        // Enter can send this id even while the button is disabled, so its state is checked here
        // as well.
        if (LOWORD(wParam) == IdTake && chooser && IsWindowEnabled(GetDlgItem(hwnd, IdTake))) {
            chooser->taken = true;
            chooser->done = true;
        } else if (LOWORD(wParam) == IdCancel && chooser) {
            chooser->done = true;
        }
        return 0;
    case WM_NOTIFY: {
        const auto *header = reinterpret_cast<const NMHDR *>(lParam);
        // This notice also comes when the selection or focus moves; counting again then gives the
        // same result.
        if (chooser && header->idFrom == IdList && header->code == LVN_ITEMCHANGED)
            chooser->recount();
        return 0;
    }
    case WM_CLOSE:
        if (chooser)
            chooser->done = true;
        // Returning here keeps DefWindowProcW from destroying the window, whose list is still read
        // after the loop ends.
        return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

}  // namespace

Message ChooseQuestions::tr(const char *source)
{
    // A text the catalogue lacks is shown as it stands in the source.
    return findTranslation(&EditorRussianCatalogue, nullptr, toolLanguage(), source).value_or(Message(source));
}

std::optional<std::vector<ImportedQuestion>> chooseQuestions(const BankDocument::Choice &choice, HWND owner)
{
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = chooserProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    wc.lpszClassName = ChooserClass;
    // On later calls the class already exists and registering fails, which does no harm: the first
    // registration is still in use.
    RegisterClassExW(&wc);

    const int dpi = windowDpi(owner);
    // Sizes are written for 96 dpi and scaled: 40 becomes 60 at 144 dpi.
    const auto px = [dpi](int at96) { return MulDiv(at96, dpi, 96); };
    Chooser chooser;
    chooser.choice = &choice;
    chooser.checked.assign(choice.questions.size(), false);
    const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
    RECT outer{0, 0, px(720), px(520)};
    // Grows the wanted client area by the frame and caption. The left and top can become negative,
    // so the size is taken from the differences.
    AdjustWindowRectEx(&outer, style, FALSE, WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT);
    RECT at{};
    GetWindowRect(owner, &at);
    chooser.hwnd = CreateWindowExW(WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT, ChooserClass,
                                   wide(ChooseQuestions::tr("Choose the questions")).c_str(), style, at.left + px(40),
                                   at.top + px(40), outer.right - outer.left, outer.bottom - outer.top, owner, nullptr,
                                   instance, &chooser);
    HWND hwnd = chooser.hwnd;
    HFONT font = reinterpret_cast<HFONT>(SendMessageW(owner, WM_GETFONT, 0, 0));
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    // The height is scaled from the screen's dpi to the window's: -12 at 96 becomes -18 at 144.
    metrics.lfMessageFont.lfHeight = MulDiv(metrics.lfMessageFont.lfHeight, dpi, screenDpi());
    font = CreateFontIndirectW(&metrics.lfMessageFont);

    // A table as the main window's: in tab order, each label before its control.
    struct Row
    {
        const wchar_t *cls;
        int id;
        DWORD style;
        int left, top, width, height;
        std::wstring text;
    };
    const std::wstring about = wide(
        ChooseQuestions::tr("The file holds %1 questions the bank can take; the bank holds %2. Check the %2 to take.")
            .arg(std::to_string(choice.questions.size()), std::to_string(BankDocument::Questions)));
    const Row rows[] = {
        {L"STATIC", IdAbout, SS_LEFT | SS_NOPREFIX, 12, 10, 696, 36, about},
        {L"STATIC", IdSummary, SS_LEFT | SS_NOPREFIX, 12, 48, 696, 36, wide(choice.summary)},
        {L"STATIC", IdListLabel, SS_LEFT, 12, 88, 696, 18, wide(ChooseQuestions::tr("Questions to take"))},
        {WC_LISTVIEWW, IdList, WS_TABSTOP | LVS_REPORT | LVS_NOCOLUMNHEADER | LVS_SINGLESEL | LVS_SHOWSELALWAYS, 12,
         108, 696, 340, L""},
        {L"STATIC", IdCount, SS_LEFT | SS_NOPREFIX, 12, 456, 300, 18, L""},
        {L"BUTTON", IdTake, WS_TABSTOP | BS_DEFPUSHBUTTON, 444, 480, 140, 28, wide(ChooseQuestions::tr("Take these"))},
        {L"BUTTON", IdCancel, WS_TABSTOP | BS_PUSHBUTTON, 590, 480, 118, 28, wide(ChooseQuestions::tr("Cancel"))},
    };
    for (const Row &row : rows) {
        // For a child window the menu argument carries the control's id, which GetDlgItem and the
        // messages use later.
        HWND control =
            CreateWindowExW(row.id == IdList ? WS_EX_CLIENTEDGE : 0, row.cls, row.text.c_str(),
                            WS_CHILD | WS_VISIBLE | row.style, px(row.left), px(row.top), px(row.width), px(row.height),
                            hwnd, reinterpret_cast<HMENU>(INT_PTR(row.id)), instance, nullptr);
        SendMessageW(control, WM_SETFONT, WPARAM(font), FALSE);
    }
    HWND list = GetDlgItem(hwnd, IdList);
    // Has to come before the items are checked, since this style creates the box images that a
    // check state refers to.
    ListView_SetExtendedListViewStyle(list, LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
    LVCOLUMNW column{};
    column.mask = LVCF_WIDTH;
    column.cx = px(670);
    ListView_InsertColumn(list, 0, &column);
    for (std::size_t i = 0; i < choice.questions.size(); ++i) {
        std::wstring text = std::to_wstring(i + 1) + L". " + wide(utf::toUtf8(choice.questions[i].entries[0].points));
        // Each question is one row, so its line breaks become blanks.
        std::replace(text.begin(), text.end(), L'\n', L' ');
        LVITEMW entry{};
        entry.mask = LVIF_TEXT;
        entry.iItem = int(i);
        entry.pszText = text.data();
        // The control copies the text, so the local string may go at the end of the pass.
        ListView_InsertItem(list, &entry);
        ListView_SetCheckState(list, int(i), i < std::size_t(BankDocument::Questions));
    }
    ListView_SetItemState(list, 0, LVIS_FOCUSED | LVIS_SELECTED, LVIS_FOCUSED | LVIS_SELECTED);
    // Notices sent during filling counted a list that was still incomplete; this sets the final
    // count and the button.
    chooser.recount();

    // Disabling the owner makes the window modal, while the loop below still dispatches the
    // owner's other messages, such as painting.
    EnableWindow(owner, FALSE);
    ShowWindow(hwnd, SW_SHOW);
    SetFocus(list);
    MSG msg;
    while (!chooser.done && GetMessageW(&msg, nullptr, 0, 0) > 0) {
        if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) {
            chooser.done = true;
            continue;
        }
        if (IsDialogMessageW(hwnd, &msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    // This loop has consumed the quit message, so it is posted again for the application's main
    // loop.
    if (msg.message == WM_QUIT)
        PostQuitMessage(int(msg.wParam));
    // A last reading while the list still exists; checked is used after the window is gone.
    chooser.recount();
    // Enabled before the window is destroyed, or Windows could activate another program's window
    // instead of the owner.
    EnableWindow(owner, TRUE);
    DestroyWindow(hwnd);
    // Deleted only after the controls that draw with it are gone.
    DeleteObject(font);
    SetActiveWindow(owner);
    if (!chooser.taken)
        return std::nullopt;
    std::vector<ImportedQuestion> chosen;
    // Walking the choice from the start keeps the file's order, whatever order the boxes were
    // checked in.
    for (std::size_t i = 0; i < choice.questions.size(); ++i) {
        if (chooser.checked[i])
            chosen.push_back(choice.questions[i]);
    }
    return chosen;
}
